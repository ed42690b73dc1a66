// Reference records for formatting and their workforms.
#include "database/model/VLDBRecord.h"

#include <strings.h>

#include "database/model/TDBMDefinition.h"

TDBM_IMPLEMENT_CLASS(VLDBRecord, TDBMObject)
TDBM_IMPLEMENT_CLASS(CVLWorkform, TDBMObject)

namespace {
// Getters answer out-of-range requests with a reference to this one string, so a caller's
// reference stays valid after the call. It is built on first use.
const CStyledString &EmptyStyled() {
    static const CStyledString empty;
    return empty;
}
} // namespace

const CStyledString &VLDBRecord::GetExtraText(int index) const {
    if (index >= 0 && index < kPeriodicalForms)
        return fPeriodicalForms[static_cast<size_t>(index)];
    if (index == -1)
        return fExtraText;
    return EmptyStyled();
}

void VLDBRecord::SetExtraText(const CStyledString &text, int index) {
    if (index >= 0 && index < kPeriodicalForms)
        fPeriodicalForms[static_cast<size_t>(index)] = text;
    else if (index == -1)
        fExtraText = text;
}

// Field numbers and 0 come back unchanged; 0 then reads as the empty string in GetField. The
// result need not be a field number: the page range and citation number codes return themselves,
// and an unknown code such as 100 returns 255.
int VLDBRecord::ResolveFieldCode(int code) const {
    // The list order is the priority. 0 can mean "all empty" because field numbers start at 1.
    auto firstFilled = [this](std::initializer_list<int> fields) {
        for (int f : fields)
            if (!GetField(f).IsEmpty())
                return f;
        return 0;
    };
    if (code >= 0 && code <= kFields)
        return code;
    switch (code) {
    case kCodePageRange:
    case kCodeCitationNumber:
        return code;
    // Authors are tried before titles: with 13 filled and 4, 14 and 24 empty the answer is 13, and
    // once 14 is filled it is 14. With nothing filled it is title field 3, not an author field.
    case kCodeAnyAuthorTitle: {
        int f = firstFilled({4, 14, 24});
        if (f)
            return f;
        f = firstFilled({3, 13, 23});
        return f ? f : 3;
    }
    case kCodeAnyDate: {
        int f = firstFilled({5, 28});
        return f ? f : 5;
    }
    case kCodeAnyTitle: {
        int f = firstFilled({3, 13, 23});
        return f ? f : 3;
    }
    case kCodeAnyAuthor: {
        int f = firstFilled({4, 14, 24});
        return f ? f : 4;
    }
    default:
        return kCodeAnyAuthor;
    }
}

// Not const, because the page range is assembled in fPageRange. A reference returned for "+" shows
// the new content after the next "+" call on this record.
const CStyledString &VLDBRecord::GetFieldByCode(int code) {
    if (code >= 0 && code <= kFields)
        return GetField(code);
    int field = ResolveFieldCode(code);
    if (field == kCodePageRange) {
        const CStyledString &start = GetField(9);
        const CStyledString &end = GetField(10);
        fPageRange = start;
        // An end page with the same text as the start is dropped, so 12 and 12 give "12", while 12
        // and 15 give "12-15". The text alone is compared, not the runs.
        if (!end.IsEmpty() && end.GetText() != start.GetText()) {
            CStyleRun plain;
            fPageRange.AppendStyled("-", 1, plain);
            fPageRange += end;
        }
        return fPageRange;
    }
    // Tests the code passed in, not the resolved field, since an unknown code also resolves to
    // 255. The citation number stays 251, which GetField answers with the empty string.
    if (code == kCodeCitationNumber || code == kCodeAnyAuthor || code == kCodeAnyTitle ||
        code == kCodeAnyDate || code == kCodeAnyAuthorTitle)
        return GetField(field);
    return EmptyStyled();
}

const CStyledString &VLDBRecord::GetField(int field) const {
    if (field < 1 || field > kFields)
        return EmptyStyled();
    return fFields[static_cast<size_t>(field - 1)];
}

const CStyleRunArray &VLDBRecord::GetSavedRuns(int field) const {
    static const CStyleRunArray none;
    if (field < 1 || field > kFields)
        return none;
    return fSavedRuns[static_cast<size_t>(field - 1)];
}

// An empty face or a size of 0 means "not set". Runs filled once count as set, so later defaults
// do not replace earlier ones until SyncFieldStyles has put the saved runs back.
void VLDBRecord::ApplyDefaults(CStyledString &s) const {
    for (int i = 0; i < s.GetRunCount(); ++i) {
        CStyleRun &r = s.GetRuns()[i];
        if (r.face[0] == 0 && !fDefaultFace.empty())
            r.SetFace(fDefaultFace);
        if (r.size == 0)
            r.size = fDefaultSize;
    }
}

void VLDBRecord::SetField(const CStyledString &text, int field) {
    if (field < 1 || field > kFields)
        return;
    CStyledString &f = fFields[static_cast<size_t>(field - 1)];
    f = text;
    // The saved runs are taken from the argument before the defaults go in; SyncFieldStyles relies
    // on them holding the text's own formatting.
    fSavedRuns[static_cast<size_t>(field - 1)].Copy(text.GetRuns());
    ApplyDefaults(f);
}

void VLDBRecord::SetFontDefaults(const char *face, int16_t size) {
    fDefaultFace = face ? std::string(face).substr(0, kMaxFaceChars) : std::string();
    fDefaultSize = size;
    for (CStyledString &f : fFields)
        ApplyDefaults(f);
}

void VLDBRecord::SyncFieldStyles() {
    fDefaultFace.clear();
    fDefaultSize = 0;
    for (size_t i = 0; i < fFields.size(); ++i) {
        // Non-empty saved runs overwrite the field's runs, which removes filled-in defaults. Where
        // nothing was saved, the field's current runs become the saved ones.
        if (!fSavedRuns[i].IsEmpty())
            fFields[i].GetRuns().Copy(fSavedRuns[i]);
        else
            fSavedRuns[i].Copy(fFields[i].GetRuns());
    }
}

void VLDBRecord::FillFieldWithFallback(int index, int fallback) {
    // Both numbers are range-checked, so index 4 is simply skipped. If neither form has text,
    // field 11 takes the extra text even when that is empty, which clears the field.
    for (int form : {index, fallback}) {
        if (form >= 0 && form < kPeriodicalForms && !fPeriodicalForms[static_cast<size_t>(form)].IsEmpty()) {
            SetField(fPeriodicalForms[static_cast<size_t>(form)], 11);
            return;
        }
    }
    SetField(fExtraText, 11);
}

// ---- workforms ----

int CVLWorkform::HasField(int field) const {
    return fRefTypeDef && fRefTypeDef->HasField(field);
}

std::string &CVLWorkform::GetFieldLabel(std::string &out, int field) const {
    const TDBMFieldDefType *fd = fRefTypeDef ? fRefTypeDef->GetField(field) : nullptr;
    if (!fd) {
        out.clear();
        return out;
    }
    return fd->GetLabelText(field, 1, out, 1);
}

void CVLWorkform::GetFieldLabels(std::vector<std::string> &labels) const {
    for (int f = 1; f <= 37; ++f) {
        if (!HasField(f))
            continue;
        std::string label;
        labels.push_back(GetFieldLabel(label, f));
    }
}

std::string &CVLWorkform::GetName(std::string &out) const {
    out = fRefTypeDef ? fRefTypeDef->GetLabel() : std::string();
    return out;
}

// Index and type number are the same, so slot 0 stays a default workform. With a null definition
// the workforms keep their numbers but have empty names and no fields.
CVLWorkformServer::CVLWorkformServer(const TDBMDatabaseDef *def) {
    for (int i = 1; i <= 35; ++i)
        fWorkforms[static_cast<size_t>(i)] =
            CVLWorkform(static_cast<int16_t>(i), def ? def->GetRefType(i) : nullptr);
}

// Positions are not type numbers: types 1 to 32 land at 0 to 31, and 34 and 35 at 32 and 33,
// because 33 is skipped.
void CVLWorkformServer::GetRefTypeNames(std::vector<std::string> &names) const {
    names.assign(34, std::string());
    size_t slot = 0;
    for (int i = 1; i <= 35; ++i) {
        if (i == kGenericType)
            continue;
        fWorkforms[static_cast<size_t>(i)].GetName(names[slot++]);
    }
}

int CVLWorkformServer::FindRefType(const std::string &name) const {
    for (int i = 1; i <= 35; ++i) {
        if (i == kGenericType)
            continue;
        std::string n;
        fWorkforms[static_cast<size_t>(i)].GetName(n);
        if (n.size() == name.size() && strcasecmp(n.c_str(), name.c_str()) == 0)
            return i;
    }
    return -1;
}

// The pointer leads into the server's own array, so it must not be deleted or used after the
// server is gone.
CVLWorkform *CVLWorkformServer::GetWorkform(int refType) {
    if (refType < 1 || refType > 35)
        refType = kGenericType;
    return &fWorkforms[static_cast<size_t>(refType)];
}

std::string CVLWorkformServer::GetRefTypeName(int refType) {
    std::string name;
    return GetWorkform(refType)->GetName(name);
}
