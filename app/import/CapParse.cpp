// The import engine's set-up, input calls, cutting of the input into
// references, the reference and tag loops, the log header, messages and
// summary. Field extraction and storing are in CapFieldStore.cpp, the field
// parsers in CapFieldParsers.cpp.
#include "CapParse.h"

#include <algorithm>
#include <new>

#include "CapFolders.h"
#include "CapStatus.h"
#include "CapWriteBatch.h"
#include "VlFiles.h"

CCapParse::CCapParse() = default;

CCapParse::~CCapParse() {
    DiscardReference();
    fTokens.reset();
    FreePatternNodePool();
    FreeMatchFramePool();
}

void CCapParse::SetDisplay(CCapDisplay *display) {
    if (!display)
        return;
    fOwnedDisplay.reset();
    fDisplay = display;
}

void CCapParse::SetAdditionalKeywords(const TDBMString keywords[5]) {
    for (size_t i = 0; i < fAdditionalKeywords.size(); ++i)
        fAdditionalKeywords[i] = keywords[i];
}

std::string &CCapParse::GetDuplicatesDatabasePath() {
    fWorkText = "ImprtDup";
    PrependProgramDataFolder(fWorkText);
    return fWorkText;
}

TDBMReprintType *CCapParse::GetReprintStatus(TDBMReprintType *value) {
    if (value)
        value->SetStatus(TDBMReprintType::kNotInFile);
    return value;
}

bool CCapParse::OutsideRange() const {
    return fRangeOn && (fProcessed + 1 < fRangeFrom || fProcessed + 1 > fRangeTo);
}

// ---- log ----

void CCapParse::LogMessage(int code, const std::string &data) {
    if (!fLog || OutsideRange())
        return;
    if (fRefNotLogged) {
        fLog->WriteTextLine(fLog->GetText(kCapLogReference) + std::to_string(fProcessed + 1));
        fRefNotLogged = 0;
    }
    if (!data.empty())
        fLog->WriteTextLine(data + " --> " + fLog->GetText(code));
    else
        fLog->WriteTextLine(fLog->GetText(code));
}

void CCapParse::LogCountedMessage(int code, int count) {
    if (!fLog || OutsideRange())
        return;
    if (fRefNotLogged) {
        fLog->WriteTextLine(fLog->GetText(kCapLogReference) + std::to_string(fProcessed + 1));
        fRefNotLogged = 0;
    }
    fLog->WriteTextLine(std::to_string(count) + " " + fLog->GetText(code));
}

void CCapParse::WriteLogHeader() {
    if (!fLog || !fSource)
        return;
    fLog->Begin();
    if (!fLog->IsOpen())
        return;
    fLog->WriteTextLine(fLog->GetText(kCapLogDatabase) + ": " + fTarget->GetPathString());
    fLog->WriteTextLine(fLog->GetText(kCapLogFilter) + ":  " + fFilter->fPath);
    fLog->WriteTextLine(fLog->GetText(kCapLogSource) + ": " + fSource->GetName());
    fLog->WriteLine(nullptr, 0);
    fLog->WriteTextLine(std::to_string(fSource->Capacity()) + " " + fLog->GetText(kCapLogBytesInBuffer));
    fLog->WriteTextLine(std::to_string(fSource->GetSize()) + " " + fLog->GetText(kCapLogBytesInSource));
    fLog->WriteLine(nullptr, 0);
}

void CCapParse::WriteSummary(int status) {
    if (!fLog || !fLog->IsOpen())
        return;
    fLog->WriteLine(nullptr, 0);
    fLog->WriteTextLine(std::to_string(fImported) + " " + fLog->GetText(kCapLogImportedOutOf) + " " +
                        std::to_string(fProcessed));
    if (fDuplicates > 0) {
        fLog->WriteTextLine(std::to_string(fDuplicates) + " " +
                            fLog->GetText(fDuplicateHandling == kImportDuplicates ? kCapLogDupsImported
                                                                                  : kCapLogDupsNotImported));
        if (fDuplicateHandling == kDuplicatesDatabase) {
            fLog->WriteTextLine("  " + fLog->GetText(kCapLogDupsPutInDatabase) + ", ");
            fLog->WriteTextLine("  " + fDuplicatesPath);
        }
    }
    fLog->WriteLine(nullptr, 0);
    int text = status == 0                    ? kCapImportCompleted
               : status == kCapCanceledByUser ? kCapCanceledByUser
                                              : kCapCanceled;
    fLog->WriteTextLine("*** " + fLog->GetText(text) + " ***");
    fLog->Close();
}

// ---- set-up and end ----

int CCapParse::BeginImport(CCapService *filter, TDBMDataBase *target, int64_t sourceSize) {
    if (!fDisplay) {
        fOwnedDisplay.reset(new (std::nothrow) CCapDisplay());
        if (!fOwnedDisplay)
            return kCapNoMemory;
        fDisplay = fOwnedDisplay.get();
    }
    if (!filter)
        return kCapNoFilter;
    if (!target)
        return kCapNoDatabase;
    if (target->IsReadOnly())
        return kCapDatabaseReadOnly;
    fTarget = target;
    fDatabaseDef = target->GetDatabaseDef();
    fFilter = filter;
    fProcessed = fImported = fDuplicates = 0;
    fRefStart = fRefEnd = 0;
    WriteLogHeader();
    if (int rc = LoadTokens()) {
        LogMessage(rc);
        if (!fDisplay->AskContinue(rc))
            return rc;
    }
    CPeriodicalDictionary *dict = GetPeriodicalDictionary();
    if (!dict)
        LogMessage(kCapPeriodicalDictNotLoaded);
    else if (dict->GetCount() == 0)
        LogMessage(kCapPeriodicalDictEmpty);
    for (fProgressShift = 0; (sourceSize >> fProgressShift) > INT32_MAX;)
        ++fProgressShift;
    fDisplay->SetProgressMax(static_cast<int>(sourceSize >> fProgressShift));
    int result = 0;
    if (fCheckDuplicates) {
        fDuplicateTest = GetDuplicateResults();
        if (fDuplicateTest) {
            fDuplicatesPath = GetDuplicatesDatabasePath();
            fDuplicateTest->Setup(GetDuplicateCheckDatabase());
            if (fDuplicateHandling == kDuplicatesDatabase)
                result = OpenDuplicatesDatabase();
        } else {
            fCheckDuplicates = 0;
        }
    }
    fDatabaseIndex = filter->fDefaultDatabase;
    return result;
}

void CCapParse::ShowProgress(int64_t position) {
    fDisplay->SetProgress(static_cast<int>(position >> fProgressShift));
}

void CCapParse::EndImport(int status) {
    if (fDisplay)
        fDisplay->CompleteProgress();
    WriteSummary(status);
    CloseDuplicatesDatabase();
}

// ---- cutting the input into references ----

void CCapParse::FindNextReference() {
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

void CCapParse::ShowReferenceText() {
    if (OutsideRange() || !fSource->HasWindow())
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

int CCapParse::TagAtInputStart() {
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

int CCapParse::ParseReference() {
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
        db = GetFilterDatabaseIndex();
    fChosenDatabase = db;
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
    if (!fDatabaseDef || !fDatabaseDef->IsRefTypeInUse(type)) {
        TDBMString name;
        fTarget->GetRefTypeName(name, type);
        if (name.empty())
            name = std::to_string(type);
        LogMessage(kCapLogNotInDefinition, name);
        return 0;
    }
    fTypeDef = fDatabaseDef->GetRefType(type);
    StartReference(type);
    if (!fReference)
        return kCapNoMemory;
    // A reference that names its type is a reference, whatever its tags give.
    fTagsSeen = typeNamed ? 1 : 0;

    int64_t pos = fRefStart;
    int previousLength = 0;
    while (pos < fRefEnd) {
        if (fDisplay->IsCancelRequested()) {
            DiscardReference();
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
        if (fHasData && fRangeOn && fProcessed + 1 < fRangeFrom) {
            ++fProcessed;
            DiscardReference();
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
    if (fHasData && !OutsideRange())
        if (int replaced = fSource->CountReplaced(fRefStart, fRefEnd))
            LogCountedMessage(kCapLogCharsReplaced, replaced);
    if (!fHasData && fTagsSeen > 0 && !OutsideRange()) {
        // Tags were found but none gave a value: say so and count the
        // reference, so that it is never lost without a word.
        LogMessage(kCapLogNothingImported);
        ++fProcessed;
    }
    int result = StoreReference();
    DiscardReference();
    return result;
}

// ---- input calls ----

int CCapParse::ImportFile(const std::string &path, CCapService *filter, TDBMDataBase *target) {
    std::unique_ptr<CCapSourceFile> source(new (std::nothrow) CCapSourceFile());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(path))
        return rc;
    fSource = source.get();
    int64_t size = source->GetSize();
    int result = BeginImport(filter, target, size);
    int stored = 0;
    if (result == 0) {
        // The references reach the disk a batch at a time; every batch ends before the
        // summary reports them, also when the import is cancelled or fails.
        // A database that refuses a reference for want of room takes back the whole write
        // bracket it was in, which may hold batches before it: what it holds afterwards is
        // what the import stored.
        const int64_t before = fTarget->GetRecordCount();
        CCapWriteBatch batch(fTarget);
        while (result == 0 && stored == 0) {
            if (fRefEnd >= size)
                break;
            if (fRangeOn && fProcessed >= fRangeTo)
                break;
            if (fDisplay->IsCancelRequested()) {
                result = kCapCanceledByUser;
                break;
            }
            FindNextReference();
            result = ParseReference();
            ShowProgress(fRefEnd);
            if (result != 0)
                break;
            stored = batch.Step();
        }
        if (int end = batch.End(); stored == 0)
            stored = end;
        const int refused = stored ? CapStoreFailureStatus(stored) : result;
        if (refused == kCapDiskFull || refused == kCapDatabaseFull)
            fImported = int(std::clamp<int64_t>(int64_t(fTarget->GetRecordCount()) - before, 0, fImported));
    }
    if (stored) {
        const int status = CapStoreFailureStatus(stored);
        if (result != status)
            LogMessage(status);
        if (result == 0 || result == kCapCanceledByUser || result == kCapAddReferenceFailed)
            result = status;
    }
    fDisplay->CompleteProgress();
    WriteSummary(result);
    CloseDuplicatesDatabase();
    source->Close();
    fSource = nullptr;
    return result;
}

int CCapParse::ImportText(const char *text) {
    if (!fFilter || !fTarget)
        return kCapNoFilter;
    std::unique_ptr<CCapSourceBuffer> source(new (std::nothrow) CCapSourceBuffer());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(text))
        return rc;
    CCapSourceData *saved = fSource;
    fSource = source.get();
    fRefStart = 0;
    fRefEnd = source->GetSize();
    int result = ParseReference();
    fSource = saved;
    return result;
}

int CCapParse::ImportNextReference() {
    if (!fSource || !fFilter || !fTarget)
        return kCapNoMoreReferences;
    if (fRefEnd >= fSource->GetSize())
        return kCapNoMoreReferences;
    fDisplay->IsCancelRequested();
    FindNextReference();
    int result = ParseReference();
    ShowProgress(fRefEnd);
    return result;
}

int CCapParse::OverStream(const std::string *stream, int position,
                          const std::function<int(int64_t size)> &pass) {
    if (!fFilter || !fTarget)
        return kCapNoFilter;
    std::unique_ptr<CCapSourceStream> source(new (std::nothrow) CCapSourceStream());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(stream, position))
        return rc;
    CCapSourceData *saved = fSource;
    fSource = source.get();
    fRefEnd = position;
    int result = pass(source->GetSize());
    fSource = saved;
    return result;
}

int CCapParse::ProcessStream(const std::string *stream, int &position, bool holdBackLast) {
    return OverStream(stream, position, [&](int64_t size) {
        int result = 0;
        while (fRefEnd < size) {
            fDisplay->IsCancelRequested();
            FindNextReference();
            if (holdBackLast && fRefEnd >= size)
                break;
            result = ParseReference();
            if (result != 0)
                break;
        }
        position = static_cast<int>(fRefStart);
        if (!holdBackLast && fRefEnd >= size)
            position = static_cast<int>(fRefEnd);
        return result;
    });
}

int CCapParse::ProcessStreamEx(const std::string *stream, int &position, int maximum, int &count) {
    count = 0;
    return OverStream(stream, position, [&](int64_t size) {
        int result = 0;
        int before = fProcessed;
        while (fRefEnd < size) {
            if (fDisplay->IsCancelRequested()) {
                result = kCapCanceledByUser;
                break;
            }
            FindNextReference();
            result = ParseReference();
            if (result != 0 || (maximum != 0 && fProcessed - before >= maximum))
                break;
        }
        position = static_cast<int>(fRefEnd);
        count = fProcessed - before;
        return result;
    });
}
