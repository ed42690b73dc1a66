// The native database's header: the values of a new database, reading and writing the header
// record, and the interface operations that read and change what the header holds (texts,
// fonts, stored sort order, settings).
#include <ctime>

#include "CLanguageSort.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlRecords.h"

namespace {

// The program's defaults that a new database copies (kept by the application shell).
int32_t gDefaultSortOrder[6] = {4, 1, 5, 1, 0, 1};

} // namespace

// Copies six values into the process-wide default, so sortOrder must point to at least six.
// Headers filled by a later InitHeader pick them up; one already filled keeps its own copy.
void SetZorlDefaultSortOrder(const int32_t sortOrder[6]) {
    for (int i = 0; i < 6; ++i)
        gDefaultSortOrder[i] = sortOrder[i];
}

// Fills the header in memory only; WriteHeader puts it on file. Setting version to 1000 also ends
// the unread state (-1), so a ReadHeader after this call adds the stored fonts instead of
// replacing the table.
void TZorlDataBase::InitHeader() {
    TZorlHeaderBlock &h = fHeader;
    h.version = 1000;
    h.createdTime = h.modifiedTime = int64_t(std::time(nullptr));
    h.value1 = h.value2 = 0;
    h.headerNumber = 0;
    h.author.clear();
    h.subject.clear();
    h.text3.clear();
    h.text4.clear();
    BuildCollationTable(h.collation);
    BuildCaseTable(h.caseTable);
    // The working font table lives in fStrHandler; h.fonts is refilled from it at each header
    // write.
    fStrHandler.InitFontTable();
    for (int i = 0; i < 6; ++i)
        h.sortOrder[i] = gDefaultSortOrder[i];
    h.changes.RemoveAll();
    for (int64_t &s : h.stamps)
        s = 0;
    h.reserved = 0;
    h.keptWord = 0;
    // The program's default language sort (the "Database Defaults" the shell reads).
    h.setting1 = int16_t(gSortMethod);
    h.setting2 = int16_t(gSortLanguage);
    h.setting3 = 0;
}

// Gathers the fonts, stamps the time, encodes the header and writes the bytes through the record
// buffer. The fonts and modifiedTime in fHeader are already changed when a later step fails.
int TZorlDataBase::WriteHeader() {
    TZorlHeaderBlock &h = fHeader;
    // AddFont, SetDefaultFont and SetFontSize change fStrHandler, so their changes enter the
    // header here. The list is emptied first, or a second write would hold the fonts twice.
    h.fonts.clear();
    for (int i = 0; i < fStrHandler.GetFontCount(); ++i) {
        RTFFontEntry e;
        fStrHandler.GetFontEntry(i, e);
        h.fonts.push_back(e);
    }
    h.defaultFont = int16_t(fStrHandler.GetDefaultFont());
    h.fontSize = int16_t(fStrHandler.GetFontSize());
    int64_t now = int64_t(std::time(nullptr));
    if (fHandler->GetVariant() == TDBMFileTransactionHandler::kShared && fLockFile && fLockFile->IsOpen()) {
        // Other instances notice a write by the modification time moving past the stamp of
        // the last write: two writes within one second must still differ.
        int64_t last = int64_t(uint32_t(fLockFile->ReadValue(4)));
        // With a last stamp of 1000, a clock at 1000 or set back to 990 gives 1001, while a clock
        // at 1005 is kept.
        if (now <= last)
            now = last + 1;
    }
    h.modifiedTime = now;
    std::vector<uint8_t> image;
    EncodeZorlHeader(h, fHeaderRecNum, image);
    if (image.size() > 0x7FFFFFFF)
        return kZorlHeaderTooLarge;
    if (EnsureBuffer(fRecordBuffer, fRecordBufferSize, int(image.size())))
        return kZorlNoBuffer;
    for (size_t i = 0; i < image.size(); ++i)
        fRecordBuffer[i] = char(image[i]);
    UseEngine();
    int rc = WriteDataRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fRecordBuffer, fHeaderRecNum,
                             int(image.size()));
    // The word index stays current with every header write that it saw.
    if (rc == 0 && fZorlWordIndex)
        rc = fZorlWordIndex->WriteStamp(uint32_t(h.modifiedTime));
    return rc;
}

void TZorlDataBase::ApplyHeaderFonts(bool firstRead) {
    const TZorlHeaderBlock &h = fHeader;
    if (firstRead) {
        // The stored table replaces the default one, so that stored font numbers keep their
        // meaning.
        fStrHandler.SetFontTable(h.fonts, h.defaultFont, h.fontSize);
        return;
    }
    for (const RTFFontEntry &e : h.fonts)
        fStrHandler.AddFont(e);
    // The stored default is a position in h.fonts, and the same font may stand elsewhere in the
    // merged table: 1 in the record can be 3 in memory. The face name carries it across; a
    // position outside the list leaves the current default alone.
    if (h.defaultFont >= 0 && h.defaultFont < int(h.fonts.size()))
        fStrHandler.SetDefaultFont(fStrHandler.FontTable().Find(h.fonts[size_t(h.defaultFont)].faceName));
    fStrHandler.SetFontSize(h.fontSize);
}

int TZorlDataBase::ReadHeader() {
    UseEngine();
    // Must be taken before fHeader is replaced, because the decoded version overwrites the -1.
    bool firstRead = fHeader.version == -1;
    int length = 0;
    int rc = ReadDataRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fHeaderRecNum, fRecordBuffer,
                            fRecordBufferSize, length);
    // kZorlNoBuffer is already one of the database's own codes; other read failures are shifted by
    // kDBMEngineBase to keep engine codes apart.
    if (rc)
        return rc == kZorlNoBuffer ? rc : rc + kDBMEngineBase;
    TZorlHeaderBlock read = fHeader;
    rc = DecodeZorlHeader(reinterpret_cast<const uint8_t *>(fRecordBuffer), size_t(length), fHeaderRecNum,
                          read);
    if (rc)
        return rc;
    fHeader = read;
    ApplyHeaderFonts(firstRead);
    return 0;
}

// ---- interface operations on the header ----

int TZorlDataBase::BracketedChange(void (*change)(TZorlDataBase &, const void *), const void *arg) {
    int rc = 0;
    // When the bracket cannot open, the change is not run and the header stays as it was.
    TZorlHandlerBracket bracket(*fHandler, TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    change(*this, arg);
    // Ended by hand so that a failure in ending the write reaches rc before it is returned.
    bracket.End(rc);
    return rc;
}

// The lambda captures nothing, since BracketedChange takes a plain function pointer; the text
// travels as the untyped argument and is read before this call returns.
int TZorlDataBase::SetDatabaseAuthor(const std::string &text) {
    return BracketedChange(
        [](TZorlDataBase &db, const void *a) { db.fHeader.author = *static_cast<const std::string *>(a); },
        &text);
}

int TZorlDataBase::SetDatabaseSubject(const std::string &text) {
    return BracketedChange(
        [](TZorlDataBase &db, const void *a) { db.fHeader.subject = *static_cast<const std::string *>(a); },
        &text);
}

void TZorlDataBase::GetStoredSortOrder(int32_t *sixWords) {
    for (int i = 0; sixWords && i < 6; ++i)
        sixWords[i] = fHeader.sortOrder[i];
}

// Changes memory only and opens no write bracket; the order reaches the record with the next
// WriteHeader. A null pointer changes nothing.
void TZorlDataBase::SetStoredSortOrder(const int32_t *sixWords) {
    for (int i = 0; sixWords && i < 6; ++i)
        fHeader.sortOrder[i] = sixWords[i];
}

int TZorlDataBase::GetFontCount() {
    return fStrHandler.GetFontCount();
}

void TZorlDataBase::GetFont(int index, RTFFontEntry &out) {
    fStrHandler.GetFontEntry(index, out);
}

// With lock set, the font is added inside a write begun here, and -1 comes back with nothing added
// when that write cannot begin. With lock 0 no write is opened here.
int TZorlDataBase::AddFont(const RTFFontEntry &font, int lock) {
    int rc = 0;
    if (lock) {
        fHandler->BeginWrite(&rc);
        if (rc)
            return -1;
    }
    fStrHandler.AddFont(font);
    int index = fStrHandler.FontTable().Find(font.faceName);
    if (lock)
        fHandler->EndWrite(&rc);
    return index;
}

int TZorlDataBase::GetDefaultFont() {
    return fStrHandler.GetDefaultFont();
}

void TZorlDataBase::SetDefaultFont(int index, int lock) {
    int rc = 0;
    if (lock) {
        fHandler->BeginWrite(&rc);
        if (rc)
            return;
    }
    // Reached only with the write begun or with lock 0, so a refused write leaves the default as
    // it was.
    fStrHandler.SetDefaultFont(index);
    if (lock)
        fHandler->EndWrite(&rc);
}

int TZorlDataBase::GetFontSize() {
    return fStrHandler.GetFontSize();
}

void TZorlDataBase::SetFontSize(int points, int lock) {
    int rc = 0;
    if (lock) {
        fHandler->BeginWrite(&rc);
        if (rc)
            return;
    }
    fStrHandler.SetFontSize(points);
    if (lock)
        fHandler->EndWrite(&rc);
}
