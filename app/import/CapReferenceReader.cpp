// The reference reader: cutting the input into references, choosing each one's
// filter database and reference type, the tag loop, and cutting one tag's field
// text out of the input window.
#include "CapReferenceReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CapFieldParsers.h"
#include "CapFieldStore.h"
#include "CapParseHost.h"
#include "CapStatus.h"

void CCapReferenceReader::Begin(CCapService *filter) {
    fFilter = filter;
    fRefStart = fRefEnd = 0;
}

void CCapReferenceReader::ScaleProgress(int64_t sourceSize) {
    for (fProgressShift = 0; (sourceSize >> fProgressShift) > INT32_MAX;)
        ++fProgressShift;
    fDisplay->SetProgressMax(static_cast<int>(sourceSize >> fProgressShift));
}

void CCapReferenceReader::ShowProgress(int64_t position) {
    fDisplay->SetProgress(static_cast<int>(position >> fProgressShift));
}

// ---- cutting the input into references ----

void CCapReferenceReader::FindNextReference() {
    const CCapRefFormat &format = fFilter->fRefFormat;
    int64_t size = fSource->GetSize();
    fRefStart = fRefEnd;
    int skip = format.fSeparatorBegins ? fSeparatorLength : 0;
    fRefEnd = -1;
    int length = 0;
    if (fRefStart + skip < size) {
        fRefEnd = fSource->FindPattern(fRefStart + skip, -1, format.fSeparator, &length);
        if (fRefEnd >= 0)
            fSeparatorLength = length;
    }
    if (fRefEnd < 0) {
        fRefEnd = size;
    } else if (!format.fSeparatorBegins) {
        int64_t end = fRefEnd + fSeparatorLength;
        if (format.fSeparatorIsTag) {
            int64_t p = fSource->FindPattern(end, -1, fFilter->fTagFormat, &length);
            fRefEnd = p >= 0 ? p : size;
        } else {
            fRefEnd = end;
        }
    }
    // Every reference moves the input on, whatever the patterns matched.
    if (fRefEnd <= fRefStart)
        fRefEnd = size;
    ShowReferenceText();
}

void CCapReferenceReader::ShowReferenceText() {
    if (fHost.OutsideRange() || !fSource->HasWindow())
        return;
    int64_t pos = fRefStart;
    if (pos < fSource->WindowOffset() || pos >= fSource->WindowEnd())
        fSource->Reload(pos);
    int continued = 0;
    while (pos < fRefEnd) {
        if (pos >= fSource->WindowEnd()) {
            fSource->Reload(pos);
            if (fSource->WindowOffset() != pos || fSource->Length() == 0)
                break;
        }
        int64_t pieceEnd = std::min(fSource->WindowEnd(), fRefEnd);
        fDisplay->ShowReferenceText(reinterpret_cast<const char *>(fSource->Data()) +
                                        (pos - fSource->WindowOffset()),
                                    static_cast<int>(pieceEnd - pos), continued);
        continued = 1;
        pos = pieceEnd;
    }
}

// ---- one reference ----

int CCapReferenceReader::TagAtInputStart() {
    // Tag formats open with a line break so that tags are found at line
    // starts; the input's first line has none before it. The rest of the
    // format, matched right at position 0, finds a tag there too.
    const std::vector<CCapCharSet> &sets = fFilter->fTagFormat.fSets;
    if (sets.empty() || sets[0].fKind != CCapCharSet::kLiteral || sets[0].fChars.IsEmpty() ||
        sets[0].fChars.Data()[0] != '\r')
        return 0;
    CCapCharRun rest;
    if (sets[0].fChars.Length() > 1) {
        CCapCharSet literal = sets[0];
        literal.fChars.Delete(0, 1);
        rest.Add(literal);
    }
    rest.fSets.insert(rest.fSets.end(), sets.begin() + 1, sets.end());
    if (rest.IsEmpty())
        return 0;
    int length = 0;
    if (fSource->FindPattern(0, 0, rest, &length) != 0 || length > fRefEnd)
        return 0;
    return length;
}

int CCapReferenceReader::ParseReference() {
    int length;
    int db = -1;
    for (int i = 0; i < fFilter->DatabaseCount(); ++i) {
        const CCapCharRun &id = fFilter->fDatabases[static_cast<size_t>(i)]->fIdentifier;
        if (!id.IsEmpty() && fRefEnd > fRefStart &&
            fSource->FindPattern(fRefStart, fRefEnd - 1, id, &length) >= 0) {
            db = i;
            break;
        }
    }
    if (db < 0)
        db = fHost.GetFilterDatabaseIndex();
    if (db < 0 || db >= fFilter->DatabaseCount())
        return 0;
    const CCapDatabase &database = *fFilter->fDatabases[static_cast<size_t>(db)];
    int typeIndex = -1;
    for (int i = 0; i < database.RefTypeCount(); ++i) {
        const CCapCharRun &id = database.fRefTypes[static_cast<size_t>(i)]->fIdentifier;
        if (!id.IsEmpty() && fRefEnd > fRefStart &&
            fSource->FindPattern(fRefStart, fRefEnd - 1, id, &length) >= 0) {
            typeIndex = i;
            break;
        }
    }
    bool typeNamed = typeIndex >= 0;
    if (typeIndex < 0)
        typeIndex = database.fDefaultRefType;
    if (typeIndex < 0 || typeIndex >= database.RefTypeCount())
        return 0;
    fRefTypeDef = database.fRefTypes[static_cast<size_t>(typeIndex)].get();
    int type = fRefTypeDef->fRefType;
    if (type <= 0)
        return 0;
    TDBMDatabaseDef *databaseDef = fStore.DatabaseDef();
    if (!databaseDef || !databaseDef->IsRefTypeInUse(type)) {
        TDBMString name;
        fStore.Target()->GetRefTypeName(name, type);
        if (name.empty())
            name = std::to_string(type);
        fHost.LogMessage(kCapLogNotInDefinition, name);
        return 0;
    }
    fHost.StartReference(type);
    if (!fStore.Reference())
        return kCapNoMemory;
    // A reference that names its type is a reference, whatever its tags give.
    fTagsSeen = typeNamed ? 1 : 0;

    int64_t pos = fRefStart;
    int previousLength = 0;
    while (pos < fRefEnd) {
        if (fDisplay->IsCancelRequested()) {
            fHost.DiscardReference();
            return kCapCanceledByUser;
        }
        int64_t tagStart = pos;
        int tagLength = 0;
        int64_t next = -1;
        if (pos == 0 && previousLength == 0 && (tagLength = TagAtInputStart()) > 0)
            next = 0;
        else
            next = fSource->FindPattern(pos + previousLength, fRefEnd - 1, fFilter->fTagFormat, &tagLength);
        if (next < 0 || next >= fRefEnd) {
            next = fRefEnd;
            tagLength = 0;
        }
        ProcessTagText(tagStart, next, previousLength);
        if (fStore.HasData() && fHost.SkipBeforeRange()) {
            fHost.DiscardReference();
            return 0;
        }
        previousLength = tagLength;
        // The next search starts past this tag (a found tag is never empty),
        // so the loop always moves on.
        pos = next;
        ShowProgress(pos);
    }
    // Characters of a UTF-8 input that had to become "?" are counted once
    // per reference, so that the log says which references to check.
    if (fStore.HasData() && !fHost.OutsideRange())
        if (int replaced = fSource->CountReplaced(fRefStart, fRefEnd))
            fHost.LogCountedMessage(kCapLogCharsReplaced, replaced);
    // Tags were found but none gave a value: the owner says so and counts the reference.
    if (!fStore.HasData() && fTagsSeen > 0)
        fHost.CountReferenceWithoutValues();
    int result = fHost.StoreReference();
    fHost.DiscardReference();
    return result;
}

// ---- one tag's text ----

void CCapReferenceReader::ProcessTagText(int64_t start, int64_t end, int tagLength) {
    if (tagLength <= 0 || !fRefTypeDef)
        return;
    const CCapTagInfo *found = nullptr;
    auto tryInfos = [&](const std::vector<CCapTagInfo> &infos) {
        for (const CCapTagInfo &info : infos) {
            if (!info.fInclude || info.GetDestination() == 0 || !info.fDefinition)
                continue;
            const CCapBuffer &tag = info.GetTag();
            if (tag.IsEmpty())
                continue;
            int length;
            int64_t p = fSource->FindText(start, start + tagLength - 1, tag, &length);
            if (p >= 0) {
                found = &info;
                tagLength = std::max(tagLength, static_cast<int>(p + length - start));
                return true;
            }
        }
        return false;
    };
    if (!tryInfos(fRefTypeDef->fTagInfos) && !tryInfos(fRefTypeDef->fCommonInfos))
        return;
    ++fTagsSeen;
    fSource->MoveTo(start);
    if (fSource->WindowEnd() < end && fSource->WindowOffset() != start)
        fSource->Reload(start);
    if (start < fSource->WindowOffset() || start >= fSource->WindowEnd())
        return;
    if (end > fSource->WindowEnd()) {
        fHost.LogMessage(kCapLogTruncatedBuffer, found->GetTag().ToText());
        end = fSource->WindowEnd();
    }
    // Both ends lie in the window now, so the field's length and its place in
    // the window fit an int.
    int length = static_cast<int>(end - start);
    int inWindow = static_cast<int>(start - fSource->WindowOffset());
    // The field gets a buffer of its own, with as much room to grow as the
    // bytes before it in the window would have given; edits never reach the
    // window or anything outside the field's buffer. The storage behind it is
    // made once per import and lent to each field in turn.
    int room = std::max(1, std::min(CCapBuffer::kMaxLength, inWindow + length));
    length = std::min(length, room);
    if (!fFieldStore)
        fFieldStore.reset(new (std::nothrow) uint8_t[CCapBuffer::kMaxLength]);
    if (!fFieldStore) {
        fHost.LogMessage(kCapLogNoMemory, found->GetTag().ToText());
        return;
    }
    CCapBuffer field(fFieldStore.get(), 0, room);
    std::memcpy(field.Data(), fSource->Data() + inWindow, static_cast<size_t>(length));
    field.SetLength(length);
    fParsers.ProcessField(*found, field, tagLength);
}
