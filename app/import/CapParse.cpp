// The import engine's set-up, input calls, log header, messages and summary,
// the duplicates database, and the testing and storing of a finished reference.
#include "CapParse.h"

#include <algorithm>
#include <new>

#include "CapFolders.h"
#include "CapStatus.h"
#include "CapWriteBatch.h"
#include "VlFiles.h"
#include "database/model/TDBMRefIDMaker.h"
#include "database/model/TDBMSimpKey.h"

CCapParse::CCapParse() = default;

CCapParse::~CCapParse() {
    DiscardReference();
    fParsers.ReleaseTokens();
    FreePatternNodePool();
    FreeMatchFramePool();
}

// A null display is ignored and the current one stays. The display passed in is borrowed: the
// caller keeps it alive while this object uses it.
void CCapParse::SetDisplay(CCapDisplay *display) {
    if (!display)
        return;
    fOwnedDisplay.reset();
    fDisplay = display;
    fReader.SetDisplay(display);
}

// Returns the shared work text, which the next user of fWorkText overwrites; BeginImport therefore
// copies it into fDuplicatesPath.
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

// fProcessed counts the references already dealt with, so the current one is fProcessed + 1. For a
// range of 3 to 5, a count of 1 means reference 2, which is outside, and a count of 4 means
// reference 5, which is inside.
bool CCapParse::OutsideRange() const {
    return fRangeOn && (fProcessed + 1 < fRangeFrom || fProcessed + 1 > fRangeTo);
}

// Skipped references are counted too, or the import would never reach the start of the range. The
// end of the range is not tested here; the loop in ImportFile stops there.
bool CCapParse::SkipBeforeRange() {
    if (!fRangeOn || fProcessed + 1 >= fRangeFrom)
        return false;
    ++fProcessed;
    return true;
}

void CCapParse::CountReferenceWithoutValues() {
    if (OutsideRange())
        return;
    // Logged before the count goes up, because the log heading is numbered fProcessed + 1.
    LogMessage(kCapLogNothingImported);
    ++fProcessed;
}

// ---- log ----

void CCapParse::LogMessage(int code, const std::string &data) {
    if (!fLog || OutsideRange())
        return;
    // The heading with the reference number is written once, ahead of the first message about a
    // reference. StartReference arms it and DiscardReference disarms it, so messages between
    // references get none.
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

// Uses the source, target and filter, so BeginImport calls it after setting the last two. Without
// a source the log is not opened, and WriteSummary then writes nothing.
void CCapParse::WriteLogHeader() {
    CCapSourceData *source = fReader.Source();
    if (!fLog || !source)
        return;
    fLog->Begin();
    if (!fLog->IsOpen())
        return;
    fLog->WriteTextLine(fLog->GetText(kCapLogDatabase) + ": " + fTarget->GetPathString());
    fLog->WriteTextLine(fLog->GetText(kCapLogFilter) + ":  " + fFilter->fPath);
    fLog->WriteTextLine(fLog->GetText(kCapLogSource) + ": " + source->GetName());
    fLog->WriteLine(nullptr, 0);
    fLog->WriteTextLine(std::to_string(source->Capacity()) + " " + fLog->GetText(kCapLogBytesInBuffer));
    fLog->WriteTextLine(std::to_string(source->GetSize()) + " " + fLog->GetText(kCapLogBytesInSource));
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
    // A status other than 0 or a cancel by the user ends the log with the general text for a
    // cancelled import.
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
    fReader.SetDisplay(fDisplay);
    if (!filter)
        return kCapNoFilter;
    if (!target)
        return kCapNoDatabase;
    if (target->IsReadOnly())
        return kCapDatabaseReadOnly;
    fTarget = target;
    fStore.Begin(filter, target);
    fFilter = filter;
    // Reset before the first message, as LogMessage tests the range against fProcessed.
    fProcessed = fImported = fDuplicates = 0;
    fReader.Begin(filter);
    WriteLogHeader();
    // A failure to load the tokens is not final: it is logged, and the display decides whether the
    // import goes on.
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
    fReader.ScaleProgress(sourceSize);
    int result = 0;
    if (fCheckDuplicates) {
        fDuplicateTest = GetDuplicateResults();
        if (fDuplicateTest) {
            fDuplicatesPath = GetDuplicatesDatabasePath();
            fDuplicateTest->Setup(GetDuplicateCheckDatabase());
            if (fDuplicateHandling == kDuplicatesDatabase)
                result = OpenDuplicatesDatabase();
        } else {
            // With no duplicate test to be had, checking is switched off and the import goes on.
            fCheckDuplicates = 0;
        }
    }
    fDatabaseIndex = filter->fDefaultDatabase;
    return result;
}

void CCapParse::EndImport(int status) {
    if (fDisplay)
        fDisplay->CompleteProgress();
    WriteSummary(status);
    CloseDuplicatesDatabase();
}

// ---- input calls ----

int CCapParse::ImportFile(const std::string &path, CCapService *filter, TDBMDataBase *target) {
    std::unique_ptr<CCapSourceFile> source(new (std::nothrow) CCapSourceFile());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(path))
        return rc;
    // Set before BeginImport, which writes the source's name and sizes into the log.
    fReader.SetSource(source.get());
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
            if (fReader.RefEnd() >= size)
                break;
            if (fRangeOn && fProcessed >= fRangeTo)
                break;
            if (fDisplay->IsCancelRequested()) {
                result = kCapCanceledByUser;
                break;
            }
            fReader.FindNextReference();
            result = fReader.ParseReference();
            fReader.ShowProgress(fReader.RefEnd());
            if (result != 0)
                break;
            stored = batch.Step();
        }
        // The batch is ended on every way out of the loop. Its status counts only when no earlier
        // step failed, so the first failure is the one reported.
        if (int end = batch.End(); stored == 0)
            stored = end;
        const int refused = stored ? CapStoreFailureStatus(stored) : result;
        // Takes the number stored from the database itself. With 1000 records before, 120 counted
        // as imported and 1090 records now, fImported becomes 90. The limits keep it between 0 and
        // the number counted.
        if (refused == kCapDiskFull || refused == kCapDatabaseFull)
            fImported = int(std::clamp<int64_t>(int64_t(fTarget->GetRecordCount()) - before, 0, fImported));
    }
    if (stored) {
        const int status = CapStoreFailureStatus(stored);
        // A status that equals the result was already logged by StoreReference, so it is not
        // written twice.
        if (result != status)
            LogMessage(status);
        // The storing failure replaces success, a user's cancel or the general adding error, as it
        // says more; another error from parsing is kept.
        if (result == 0 || result == kCapCanceledByUser || result == kCapAddReferenceFailed)
            result = status;
    }
    fDisplay->CompleteProgress();
    WriteSummary(result);
    CloseDuplicatesDatabase();
    source->Close();
    // The reader must let go of the source before the local pointer deletes it on return.
    fReader.SetSource(nullptr);
    return result;
}

int CCapParse::ImportText(const char *text) {
    // Filter and target come from an earlier BeginImport. The whole text is taken as one
    // reference, with no search for where it begins or ends.
    if (!fFilter || !fTarget)
        return kCapNoFilter;
    std::unique_ptr<CCapSourceBuffer> source(new (std::nothrow) CCapSourceBuffer());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(text))
        return rc;
    CCapSourceData *saved = fReader.Source();
    fReader.SetSource(source.get());
    fReader.SetSpan(0, source->GetSize());
    int result = fReader.ParseReference();
    fReader.SetSource(saved);
    return result;
}

int CCapParse::ImportNextReference() {
    CCapSourceData *source = fReader.Source();
    if (!source || !fFilter || !fTarget)
        return kCapNoMoreReferences;
    if (fReader.RefEnd() >= source->GetSize())
        return kCapNoMoreReferences;
    fDisplay->IsCancelRequested();
    fReader.FindNextReference();
    int result = fReader.ParseReference();
    fReader.ShowProgress(fReader.RefEnd());
    return result;
}

// Puts a stream in place of the current source for the length of one pass and then restores the
// old one. Setting the span's end to position makes the search for the next reference start there.
// Whatever a pass needs from the reader it must fetch before it returns.
int CCapParse::OverStream(const std::string *stream, int position,
                          const std::function<int(int64_t size)> &pass) {
    if (!fFilter || !fTarget)
        return kCapNoFilter;
    std::unique_ptr<CCapSourceStream> source(new (std::nothrow) CCapSourceStream());
    if (!source)
        return kCapNoMemory;
    if (int rc = source->Open(stream, position))
        return rc;
    CCapSourceData *saved = fReader.Source();
    fReader.SetSource(source.get());
    fReader.SetSpan(fReader.RefStart(), position);
    int result = pass(source->GetSize());
    fReader.SetSource(saved);
    return result;
}

int CCapParse::ProcessStream(const std::string *stream, int &position, bool holdBackLast) {
    return OverStream(stream, position, [&](int64_t size) {
        int result = 0;
        while (fReader.RefEnd() < size) {
            fDisplay->IsCancelRequested();
            fReader.FindNextReference();
            // A reference that reaches the end of the stream may still be growing, so it is left
            // unparsed. With references at 0 to 400 and 400 to 1000 in a stream of 1000, the first
            // is parsed and position becomes 400, where the next call starts.
            if (holdBackLast && fReader.RefEnd() >= size)
                break;
            result = fReader.ParseReference();
            if (result != 0)
                break;
        }
        position = static_cast<int>(fReader.RefStart());
        if (!holdBackLast && fReader.RefEnd() >= size)
            position = static_cast<int>(fReader.RefEnd());
        return result;
    });
}

int CCapParse::ProcessStreamEx(const std::string *stream, int &position, int maximum, int &count) {
    count = 0;
    return OverStream(stream, position, [&](int64_t size) {
        int result = 0;
        int before = fProcessed;
        while (fReader.RefEnd() < size) {
            if (fDisplay->IsCancelRequested()) {
                result = kCapCanceledByUser;
                break;
            }
            fReader.FindNextReference();
            result = fReader.ParseReference();
            // A maximum of 0 means no limit. Progress is measured by fProcessed, so skipped
            // references and duplicates count too: starting at 10 with a maximum of 5, the pass
            // stops at 15.
            if (result != 0 || (maximum != 0 && fProcessed - before >= maximum))
                break;
        }
        position = static_cast<int>(fReader.RefEnd());
        count = fProcessed - before;
        return result;
    });
}

// ---- the current reference ----

void CCapParse::StartReference(int type) {
    fRefNotLogged = 1;
    fStore.StartReference(type);
    fParsers.StartReference();
}

void CCapParse::DiscardReference() {
    fStore.DiscardReference();
    fRefNotLogged = 0;
}

// ---- duplicates database ----

namespace {
CapDuplicateCheckFactory &DuplicateCheckFactory() {
    // A static inside the function is built on first use, so a factory can be set during start-up
    // whatever the order in which files are initialised.
    static CapDuplicateCheckFactory factory;
    return factory;
}
} // namespace

void SetCapDuplicateCheckFactory(CapDuplicateCheckFactory factory) {
    DuplicateCheckFactory() = std::move(factory);
}

ICapDuplicateCheck *CCapParse::GetDuplicateResults() {
    // Made once and kept, so a factory installed later does not replace a test this object already
    // has. The result is null when there is no factory or it makes none.
    if (!fInstalledDuplicateTest && DuplicateCheckFactory())
        fInstalledDuplicateTest = DuplicateCheckFactory()();
    return fInstalledDuplicateTest.get();
}

int CCapParse::OpenDuplicatesDatabase() {
    std::unique_ptr<TDBMDataBase> db = CreateDuplicatesDatabase();
    // Without a database the import still runs; StoreReference then counts the duplicates but has
    // nowhere to put them.
    if (!db)
        return 0;
    TDBMString path(fDuplicatesPath);
    const bool exists = db->Exists(path);
    if (exists && IsDuplicatesDatabaseOpen()) {
        // A database the program already holds open is borrowed. fOwnedDuplicates stays empty, so
        // CloseDuplicatesDatabase merely forgets it and leaves it open.
        fDuplicatesDatabase = GetOpenDuplicatesDatabase();
    } else {
        // A missing duplicates database is made; one the program does not hold open is opened.
        db->SetPath(path);
        if (int rc = exists ? db->Open(TDBMDataBase::kReadWriteExclusive)
                            : db->Create(TDBMDataBase::kReadWriteExclusive))
            return rc;
        fOwnedDuplicates = std::move(db);
        fDuplicatesDatabase = fOwnedDuplicates.get();
    }
    MatchDuplicatesDefinition(fTarget, fDuplicatesDatabase);
    return 0;
}

int CCapParse::CloseDuplicatesDatabase() {
    int rc = 0;
    if (fOwnedDuplicates) {
        rc = fOwnedDuplicates->Close();
        fOwnedDuplicates.reset();
    }
    fDuplicatesDatabase = nullptr;
    return rc;
}

// ---- testing and storing a finished reference ----

void CCapParse::AssignReferenceID(TDBMDataBase *database, TDBMReference &ref) {
    TDBMSimpKey *key = database ? database->GetRefIDKey() : nullptr;
    auto *id = dynamic_cast<TDBMRefLabelType *>(ref.GetField(TDBMReference::kFieldRefID));
    if (!key || !id)
        return;
    auto taken = [&](const std::string &text) {
        TDBMString t(text);
        TDBMRecNum n;
        return key->FindTermTextEqual(t, n) == 0;
    };
    TDBMString plain;
    id->GetText().GetPlainText(plain, 1, 0);
    const std::string current = plain;
    // An ID the database does not use yet is kept; an empty or taken one is replaced.
    if (!current.empty() && !taken(current))
        return;
    // The key makes the ID, as it does for the database handles; a key that makes none
    // leaves the reference's ID as it came.
    TDBMRefLabelType made;
    if (MakeNewReferenceID(*key, ref, fNumericRefIDs != 0, made) != 0)
        return;
    id->SetText(made.GetText());
    id->SetEmpty(0);
}

int CCapParse::StoreReference() {
    TDBMReference *reference = fStore.Reference();
    if (!fStore.HasData() || !reference)
        return 0;
    // Comes before the reference is completed and tested, so references ahead of the range cause
    // no duplicate check and no count of duplicates.
    if (SkipBeforeRange())
        return 0;
    fStore.CompleteReference(fScanForKeywords != 0, fSortKeywords != 0);
    bool import = true;
    // The test runs whatever the handling, so that the log tells how many duplicates an
    // import found also when they are imported (the default).
    if (fCheckDuplicates && fDuplicateTest && fDuplicateTest->CheckRecord(*reference)) {
        ++fDuplicates;
        import = fDuplicateHandling == kImportDuplicates;
        if (fDuplicateHandling == kDuplicatesDatabase && fDuplicatesDatabase) {
            // Works on a copy, because the ID is chosen for the duplicates database and the
            // reference itself may still go into the target.
            TDBMReference copy(*reference);
            AssignReferenceID(fDuplicatesDatabase, copy);
            TDBMRecNum rec;
            fDuplicatesDatabase->AddReference(rec, copy);
        }
    }
    int status = 0;
    // The display can turn a reference down. The status it sets is returned: 0 lets the import go
    // on, another value ends the loops that call the parser.
    if (import && fDisplay->ConfirmReference(&status)) {
        AssignReferenceID(fTarget, *reference);
        TDBMRecNum rec;
        const int added = fTarget->AddReference(rec, *reference);
        if (added == 0) {
            ++fImported;
            ++fProcessed;
            return 0;
        }
        status = CapStoreFailureStatus(added);
        // Logged before fProcessed goes up, so that the message stands under the right reference
        // number.
        LogMessage(status);
    }
    ++fProcessed;
    return status;
}
