// The native database's header record: the values of a new database, reading and writing.
#include "database/native/TZorlHeaderKeeper.h"

#include <ctime>
#include <vector>

#include "CLanguageSort.h"
#include "DBMStrHandler.h"
#include "database/native/TZorlFileTable.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlRecords.h"

namespace {

// The program's defaults that a new database copies (kept by the application shell).
int32_t gDefaultSortOrder[6] = {4, 1, 5, 1, 0, 1};

} // namespace

void SetZorlDefaultSortOrder(const int32_t sortOrder[6]) {
    for (int i = 0; i < 6; ++i)
        gDefaultSortOrder[i] = sortOrder[i];
}

void TZorlHeaderKeeper::Init() {
    TZorlHeaderBlock &h = fHeader;
    h.version = 1000;
    h.createdTime = h.modifiedTime = int64_t(std::time(nullptr));
    h.value1 = h.value2 = 0;
    h.headerNumber = 0;
    h.author.clear();
    h.subject.clear();
    h.text3.clear();
    h.text4.clear();
    // The header carries its own tables; the key prefix code looks a byte up through both, as
    // collation[caseTable[c]].
    BuildCollationTable(h.collation);
    BuildCaseTable(h.caseTable);
    fStrings.InitFontTable();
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

// The header in memory takes the current fonts and the new time before the record is encoded, so
// both stay changed even if the write then fails.
int TZorlHeaderKeeper::Write(int64_t lastWrite) {
    TZorlHeaderBlock &h = fHeader;
    h.fonts.clear();
    for (int i = 0; i < fStrings.GetFontCount(); ++i) {
        RTFFontEntry e;
        fStrings.GetFontEntry(i, e);
        h.fonts.push_back(e);
    }
    h.defaultFont = int16_t(fStrings.GetDefaultFont());
    h.fontSize = int16_t(fStrings.GetFontSize());
    int64_t now = int64_t(std::time(nullptr));
    // Keeps the time moving forward within one second: lastWrite 500 with the clock at 500 gives
    // 501, while lastWrite 0 leaves the clock's value.
    if (now <= lastWrite)
        now = lastWrite + 1;
    h.modifiedTime = now;
    std::vector<uint8_t> image;
    EncodeZorlHeader(h, fHeaderRecNum, image);
    // The length is passed on as an int, so a larger image has to be turned away before the casts
    // below.
    if (image.size() > 0x7FFFFFFF)
        return kZorlHeaderTooLarge;
    // A reference to the file table's own pointer: when EnsureBuffer grows the buffer, the table
    // must see the new address, because its destructor frees it.
    char *&buffer = fFiles.RecordBuffer();
    if (EnsureBuffer(buffer, fFiles.RecordBufferSize(), int(image.size())))
        return kZorlNoBuffer;
    for (size_t i = 0; i < image.size(); ++i)
        buffer[i] = char(image[i]);
    ZorlUseEngine();
    return WriteDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                           fFiles.GetFileNumber(TZorlFileTable::kDataFile), buffer, fHeaderRecNum,
                           int(image.size()));
}

// Replacing the table is right only on the first read of an open. Later, font numbers may already
// be in use in memory, so the stored fonts are added to the table instead.
void TZorlHeaderKeeper::ApplyFonts(bool firstRead) {
    const TZorlHeaderBlock &h = fHeader;
    if (firstRead) {
        // The stored table replaces the default one, so that stored font numbers keep their
        // meaning.
        fStrings.SetFontTable(h.fonts, h.defaultFont, h.fontSize);
        return;
    }
    for (const RTFFontEntry &e : h.fonts)
        fStrings.AddFont(e);
    // After merging, a stored position need not match the one in memory, so the default is found
    // again by face name.
    if (h.defaultFont >= 0 && h.defaultFont < int(h.fonts.size()))
        fStrings.SetDefaultFont(fStrings.FontTable().Find(h.fonts[size_t(h.defaultFont)].faceName));
    fStrings.SetFontSize(h.fontSize);
}

int TZorlHeaderKeeper::Read() {
    ZorlUseEngine();
    // Asked before the header is replaced below, which would wipe out the -1 set by MarkUnread.
    bool firstRead = fHeader.version == -1;
    int length = 0;
    int rc = ReadDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                            fFiles.GetFileNumber(TZorlFileTable::kDataFile), fHeaderRecNum,
                            fFiles.RecordBuffer(), fFiles.RecordBufferSize(), length);
    if (rc)
        return rc == kZorlNoBuffer ? rc : rc + kDBMEngineBase;
    // The decoder works on a copy, and fHeader and the fonts change only once it succeeds. A
    // record that cannot be decoded therefore leaves both as they were, and the next Read still
    // counts as the first.
    TZorlHeaderBlock read = fHeader;
    rc = DecodeZorlHeader(reinterpret_cast<const uint8_t *>(fFiles.RecordBuffer()), size_t(length),
                          fHeaderRecNum, read);
    if (rc)
        return rc;
    fHeader = read;
    ApplyFonts(firstRead);
    return 0;
}
