// COstrelCapDoc: the filter document over one filter model. Every change goes
// through the model's editing operations (CapModelEdit.h), marks the document
// modified and sends its update hint; opening normalises the filter, saving
// runs the checks and keeps filters with the maker flag from being overwritten.
#include <sys/stat.h>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "CapParseOptions.h"
#include "OstrelDoc.h"
#include "OstrelHiddenChars.h"
#include "OstrelStrings.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "VlSettings.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_types.h"

namespace {

constexpr unsigned kAnsiCodePage = 1252;
const char kUserInfoKey[] = "Software\\Orvid Kestrelwood\\Vellicor 11.0 User Info";
const char kUserNameValue[] = "User Name";

// The user's name from the settings, in the filter's code page; false when unset.
bool ReadUserName(std::string &name) {
    vl::settings::Key key;
    if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, kUserInfoKey, key) != vl::settings::kOk)
        return false;
    std::u16string wide;
    if (key.GetString(kUserNameValue, wide) != vl::settings::kOk)
        return false;
    return vl::os::WideToNarrow(kAnsiCodePage, wide, name);
}

// The only character of a literal run that makes it a blank-line separator.
bool IsBlankLineRun(const CCapCharRun &run, int &returns) {
    if (run.fSets.size() != 1 || run.fSets[0].fKind != CCapCharSet::kLiteral || run.fSets[0].fChars.IsEmpty())
        return false;
    std::string_view chars = run.fSets[0].fChars.View();
    if (chars.find_first_not_of('\r') != std::string_view::npos)
        return false;
    returns = static_cast<int>(chars.size());
    return true;
}

// Whether two existing paths name the same file.
bool SameFile(const std::string &a, const std::string &b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool IsReadOnlyFilterFile(const std::string &path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

COstrelCapDoc::COstrelCapDoc() : fService(std::make_unique<CCapService>()) {}

COstrelCapDoc::~COstrelCapDoc() {
    fService->Clear();
}

void COstrelCapDoc::SetModifiedFlag(BOOL modified) {
    COstrelDoc::SetModifiedFlag(modified);
    fService->SetModified(modified != FALSE);
}

bool COstrelCapDoc::IsNew() const {
    return fService->fProperties.fStampCreation != 0;
}

// ---- opening and saving ----

BOOL COstrelCapDoc::OnNewDocument() {
    if (!COstrelDoc::OnNewDocument())
        return FALSE;
    fService->Clear();
    fService->AddDatabase();
    fService->fDatabases.back()->AddRefType(*fService);
    fService->fDatabases.back()->fRefTypes.back()->fRefType = 1;
    AddCommonTag(*fService);
    fService->fProperties.fStampCreation = 1;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL COstrelCapDoc::OnOpenDocument(const std::string &path) {
    if (!COstrelDoc::OnOpenDocument(path))
        return FALSE;
    fLastError = fService->Load(path);
    if (fLastError != 0) {
        OstrelMessageBox(FormatOstrelString(kStrLoadError, {path, std::to_string(fLastError)}),
                         MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Every window expects at least one database, reference type and common tag.
    if (fService->fDatabases.empty())
        fService->AddDatabase();
    for (auto &db : fService->fDatabases) {
        if (db->fRefTypes.empty()) {
            db->AddRefType(*fService);
            db->fRefTypes.back()->fRefType = 1;
        }
        for (auto &type : db->fRefTypes)
            if (type->fRefType == 0)
                type->fRefType = 1;
    }
    if (fService->fCommonTags.empty())
        AddCommonTag(*fService);
    fService->fProperties.fStampCreation = 0;
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool COstrelCapDoc::CheckBeforeSave() {
    SendHint(kHintCanSave);
    if (fService->fServiceName.empty()) {
        OstrelMessageBox(OstrelString(kStrNeedServiceName), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (fService->fRefFormat.fSeparator.IsEmpty() || fService->fTagFormat.IsEmpty())
        return OstrelMessageBox(OstrelString(kStrNeedFormats), MB_YESNO | MB_ICONQUESTION) == IDYES;
    return true;
}

BOOL COstrelCapDoc::DoFileSave() {
    const std::string &path = GetPathName();
    if (path.empty() || !vl::os::IsRegularFile(path))
        return DoSave({});
    int message = 0;
    if (IsReadOnlyFilterFile(path))
        message = kStrReadOnlyFilter;
    else if (!IsEditable())
        message = kStrMakerFilter;
    if (message) {
        OstrelMessageBox(OstrelString(message), MB_OK | MB_ICONEXCLAMATION);
        return DoSave({});
    }
    return DoSave(path);
}

BOOL COstrelCapDoc::DoSave(const std::string &path, BOOL replace) {
    if (!CheckBeforeSave())
        return FALSE;
    bool wasModified = IsModified() != FALSE;
    std::string target = path;
    if (target.empty()) {
        SetModifiedFlag();
        UiFileRequest req;
        req.kind = UiFileRequest::Save;
        req.title = "Save As";
        req.fileName = GetPathName().empty() ? GetTitle() : GetPathName();
        req.defaultExt = ".cap";
        req.filter = "VL Import Filters (*.cap)|*.cap||";
        UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (!answer.ok || answer.paths.empty()) {
            SetModifiedFlag(wasModified);
            return FALSE;
        }
        target = answer.paths.front();
    }
    // Save only protects the maker's filter by turning into Save As; Save As
    // must not then write over that same file, nor over any other maker's filter.
    bool ownMakerFile = !IsEditable() && SameFile(target, GetPathName());
    if (ownMakerFile || IsMakerFilterFile(target)) {
        OstrelMessageBox(OstrelString(kStrMakerFilterReplace), MB_OK | MB_ICONEXCLAMATION);
        SetModifiedFlag(wasModified);
        return FALSE;
    }
    if (!OnSaveDocument(target)) {
        SetModifiedFlag(wasModified);
        return FALSE;
    }
    if (replace)
        SetPathName(target, FALSE);
    return TRUE;
}

bool COstrelCapDoc::IsMakerFilterFile(const std::string &path) {
    if (!vl::os::IsRegularFile(path))
        return false;
    CCapService other;
    return other.Load(path) == 0 && other.fProperties.fReadOnly != 0;
}

BOOL COstrelCapDoc::OnSaveDocument(const std::string &path) {
    std::string user;
    if (ReadUserName(user)) {
        if (IsNew())
            fService->fProperties.fCreatedBy = user;
        fService->fProperties.fModifiedBy = user;
    }
    int32_t maker = fService->fProperties.fReadOnly;
    fService->fProperties.fReadOnly = 0;
    fLastError = fService->Save(path, IsNew());
    if (fLastError != 0) {
        fService->fProperties.fReadOnly = maker;
        OstrelMessageBox(FormatOstrelString(kStrSaveError, {std::to_string(fLastError)}),
                         MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    SendHint(kHintFileSave);
    fService->fProperties.fStampCreation = 0;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// ---- filter ----

bool COstrelCapDoc::IsEditable() {
    return fService->fProperties.fReadOnly == 0;
}

void COstrelCapDoc::GetServiceName(std::string &name, std::string &description) {
    name = fService->fServiceName;
    description = fService->fProperties.fDescription;
}

void COstrelCapDoc::SetServiceName(const std::string &name, const std::string &description) {
    SetName(*fService, name);
    fService->fProperties.fDescription = description;
    SetModifiedFlag();
}

void COstrelCapDoc::GetCreated(std::string &name, int64_t &time, int &version, int &revision) {
    const CCapProperties &p = fService->fProperties;
    name = p.fCreatedBy;
    time = p.fCreated;
    version = p.fCreatedPlatform;
    revision = p.fCreatedVersion;
}

void COstrelCapDoc::GetModified(std::string &name, int64_t &time, int &version, int &revision) {
    const CCapProperties &p = fService->fProperties;
    name = p.fModifiedBy;
    time = p.fModified;
    version = p.fModifiedPlatform;
    revision = p.fModifiedVersion;
}

void COstrelCapDoc::GetReferenceSeparator(int &kind, std::string &text) {
    const CCapRefFormat &f = fService->fRefFormat;
    int returns = 0;
    if (f.fSeparatorIsTag)
        kind = f.fSeparatorBegins ? 3 : 4;
    else if (IsBlankLineRun(f.fSeparator, returns))
        kind = 2;
    else
        kind = f.fSeparatorBegins ? 0 : 1;
    text = PatternToText(f.fSeparator);
}

void COstrelCapDoc::SetReferenceSeparator(int kind, const std::string &text) {
    CCapRefFormat &f = fService->fRefFormat;
    f.fSeparatorIsTag = kind == 3 || kind == 4;
    f.fSeparatorBegins = kind == 0 || kind == 3;
    TextToPattern(text, f.fSeparator);
    SetModifiedFlag();
}

int COstrelCapDoc::GetBlankLineCount() {
    int returns = 0;
    return IsBlankLineRun(fService->fRefFormat.fSeparator, returns) ? returns - 1 : 1;
}

void COstrelCapDoc::GetTagFormat(std::string &text) {
    text = PatternToText(fService->fTagFormat);
}

void COstrelCapDoc::SetTagFormat(const std::string &text) {
    TextToPattern(text, fService->fTagFormat);
    SetModifiedFlag();
}

bool COstrelCapDoc::GetContainsAnsi() {
    return fService->fTextStyle.fAnsi != 0;
}

void COstrelCapDoc::SetContainsAnsi(bool ansi) {
    fService->fTextStyle.fAnsi = ansi ? 1 : 0;
    SetModifiedFlag();
}

CCapTextAttribute *COstrelCapDoc::Attribute(int style) const {
    return style >= 0 && style < CCapTextStyle::kStyles ? &fService->fTextStyle.fAttributes[style] : nullptr;
}

void COstrelCapDoc::GetStyleSequences(int style, std::string &start, std::string &stop) {
    COstrelDoc::GetStyleSequences(style, start, stop);
    if (const CCapTextAttribute *a = Attribute(style)) {
        start = DisplayText(std::string(a->fStart.View()));
        stop = DisplayText(std::string(a->fStop.View()));
    }
}

void COstrelCapDoc::SetStyleSequences(int style, const std::string &start, const std::string &stop) {
    if (CCapTextAttribute *a = Attribute(style)) {
        a->fStart = StoredBuffer(start);
        a->fStop = StoredBuffer(stop);
        SetModifiedFlag();
    }
}

// ---- databases ----

CCapDatabase *COstrelCapDoc::Database(int database) const {
    if (database < 1 || database > fService->DatabaseCount())
        return nullptr;
    return fService->fDatabases[static_cast<size_t>(database - 1)].get();
}

int COstrelCapDoc::GetDatabaseCount() {
    return fService->DatabaseCount();
}

void COstrelCapDoc::AddDatabase() {
    fService->AddDatabase();
    COstrelDoc::AddDatabase();
}

void COstrelCapDoc::RemoveDatabase(int database) {
    if (!Database(database))
        return;
    ::RemoveDatabase(*fService, database - 1);
    SetModifiedFlag();
}

void COstrelCapDoc::GetDatabase(int database, std::string &identifier, std::string &description) {
    COstrelDoc::GetDatabase(database, identifier, description);
    if (const CCapDatabase *db = Database(database)) {
        identifier = PatternToText(db->fIdentifier);
        description = db->fName;
    }
}

void COstrelCapDoc::CopyDatabase(int database, COstrelDoc *target) {
    const CCapDatabase *source = Database(database);
    auto *to = dynamic_cast<COstrelCapDoc *>(target);
    if (!source || !to || !to->fService->AddDatabase())
        return;
    fLastError = CopyFrom(*to->fService->fDatabases.back(), *source, *to->fService);
    COstrelDoc::CopyDatabase(database, target);
}

void COstrelCapDoc::SetDatabaseIdentifier(int database, const std::string &text) {
    if (CCapDatabase *db = Database(database)) {
        TextToPattern(text, db->fIdentifier);
        COstrelDoc::SetDatabaseIdentifier(database, text);
    }
}

void COstrelCapDoc::SetDatabaseDescription(int database, const std::string &text) {
    if (CCapDatabase *db = Database(database)) {
        db->fName = text;
        COstrelDoc::SetDatabaseDescription(database, text);
    }
}

int COstrelCapDoc::GetDefaultDatabase() {
    return fService->fDefaultDatabase + 1;
}

void COstrelCapDoc::SetDefaultDatabase(int database) {
    fService->fDefaultDatabase = static_cast<int16_t>(database - 1);
    SetModifiedFlag();
}

// ---- reference types ----

CCapRefTypeDefinition *COstrelCapDoc::RefType(int database, int refType) const {
    return fService->GetRefType(database - 1, refType - 1);
}

int COstrelCapDoc::GetRefTypeCount(int database) {
    const CCapDatabase *db = Database(database);
    return db ? db->RefTypeCount() : 0;
}

void COstrelCapDoc::AddRefType(int database) {
    CCapDatabase *db = Database(database);
    if (!db || !db->AddRefType(*fService))
        return;
    db->fRefTypes.back()->fRefType = 1;
    COstrelDoc::AddRefType(database);
}

void COstrelCapDoc::RemoveRefType(int database, int refType) {
    CCapDatabase *db = Database(database);
    if (!db || !RefType(database, refType))
        return;
    ::RemoveRefType(*db, refType - 1);
    COstrelDoc::RemoveRefType(database, refType);
}

void COstrelCapDoc::CopyRefType(int database, int refType, COstrelDoc *target, int targetDatabase) {
    const CCapRefTypeDefinition *source = RefType(database, refType);
    auto *to = dynamic_cast<COstrelCapDoc *>(target);
    CCapDatabase *targetDb = to ? to->Database(targetDatabase) : nullptr;
    if (!source || !targetDb || !targetDb->AddRefType(*to->fService))
        return;
    fLastError = CopyFrom(*targetDb->fRefTypes.back(), *source, *to->fService);
    COstrelDoc::CopyRefType(database, refType, target, targetDatabase);
}

void COstrelCapDoc::GetRefType(int database, int refType, std::string &identifier, int &number) {
    COstrelDoc::GetRefType(database, refType, identifier, number);
    if (const CCapRefTypeDefinition *type = RefType(database, refType)) {
        identifier = PatternToText(type->fIdentifier);
        number = type->fRefType;
    }
}

void COstrelCapDoc::SetRefTypeIdentifier(int database, int refType, const std::string &text) {
    if (CCapRefTypeDefinition *type = RefType(database, refType)) {
        TextToPattern(text, type->fIdentifier);
        COstrelDoc::SetRefTypeIdentifier(database, refType, text);
    }
}

void COstrelCapDoc::SetRefTypeNumber(int database, int refType, int number) {
    if (CCapRefTypeDefinition *type = RefType(database, refType)) {
        type->fRefType = number;
        COstrelDoc::SetRefTypeNumber(database, refType, number);
    }
}

int COstrelCapDoc::GetDefaultRefType(int database) {
    const CCapDatabase *db = Database(database);
    return db ? db->fDefaultRefType + 1 : 0;
}

void COstrelCapDoc::SetDefaultRefType(int database, int refType) {
    if (CCapDatabase *db = Database(database)) {
        db->fDefaultRefType = static_cast<int16_t>(refType - 1);
        COstrelDoc::SetDefaultRefType(database, refType);
    }
}

// ---- reordering ----

void COstrelCapDoc::MoveDatabase(int from, int to) {
    if (!Database(from) || !Database(to))
        return;
    ::MoveDatabase(*fService, from - 1, to - 1);
    COstrelDoc::MoveDatabase(from, to);
}

void COstrelCapDoc::MoveRefType(int database, int from, int to) {
    CCapDatabase *db = Database(database);
    if (!db || !RefType(database, from) || !RefType(database, to))
        return;
    ::MoveRefType(*db, from - 1, to - 1);
    COstrelDoc::MoveRefType(database, from, to);
}
