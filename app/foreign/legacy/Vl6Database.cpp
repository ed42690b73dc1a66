/*
 * Creates, opens, flushes and closes a database folder, and keeps its record-number index. Every
 * open finds the header record through the head key and holds its first 128 bytes in header_,
 * where the counts, version, open flag and mode byte are read and changed at fixed offsets.
 * Changes follow a cycle: markOpen() puts the open flag on disk, edits touch index pages and
 * header_, and flush() writes them out and clears the flag; close() flushes only while the flag is
 * set. The alternate set is translated into the same header_ layout, so the accessors serve both
 * sets. Terms, references and periodicals use the same indexes, store and header.
 */
#include "foreign/legacy/Vl6Database.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/statvfs.h>

namespace legacy {

namespace {

namespace fs = std::filesystem;

constexpr const char *kMembers[] = {"Vellicor1.Dat", "Vellicor2.Dat", "Vellicor3.Dat", "Vellicor4.Dat"};
constexpr const char *kRecordNumbers = "Vellicor5.dat";
// The alternate set: data file, id table, key index, reference-ID index.
constexpr const char *kAltMembers[] = {"Ref.dat", "RefID.dat", "Key.Idx", "RefID.IDX"};
// Offsets into the 128-byte header. The seven counts take four bytes each, so they run from 15 to
// 42 and the flag follows at 43; the six close-time bytes fill 52 to 57, just before the mode
// byte.
constexpr std::size_t kCountsAt = 15, kFlagAt = 43, kCounterAt = 45, kValueAt = 49, kOpenFlagAt = 51,
                      kCloseDateAt = 52, kModeAt = 58;

// The alternate header: head key (7 bytes), the seven counts as six-byte reals, the
// flag byte, the counter as a six-byte real and a 16-bit value.
constexpr std::size_t kAltHeaderBytes = 58, kAltCountsAt = 7, kAltFlagAt = 49, kAltCounterAt = 50,
                      kAltValueAt = 56;

std::string member(const std::string &folder, const char *name) {
    return (fs::path(folder) / name).string();
}

// The key is the three-byte form of putId3: id 0x012345 becomes the bytes 23 01 45. recordIds()
// decodes it with getId3, so the two must stay a pair.
std::string recordNumberKey(std::uint32_t recordId) {
    std::uint8_t b[3];
    putId3(b, recordId);
    return std::string(reinterpret_cast<const char *>(b), 3);
}

} // namespace

// The three indexes share one page cache. cache_ is declared before them in the class, so it is
// built first and destroyed last; keep that order.
Vl6Database::Vl6Database() : keys_(cache_), refIds_(cache_), recNums_(cache_) {}

// The status of this close is lost. A caller that must know whether its changes reached the disk
// has to call close() itself.
Vl6Database::~Vl6Database() {
    if (open_)
        close();
}

std::string Vl6Database::folderOf(const std::string &directory, const std::string &name) {
    return (fs::path(directory) / (name + ".Vl")).string();
}

// Builds the files in dependency order: the header record goes into the store first, because its
// id is what the head key in the reference-ID index must lead to. The first failing step ends the
// work with its status.
int Vl6Database::create(const std::string &folder, const Vl6Definitions *definitions) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return kCannotCreate;
    if (definitions)
        if (int s = definitions->save(member(folder, "Vellicor0.Dat")))
            return s;
    Vl6RecordStore store;
    if (int s = store.create(member(folder, kMembers[0]), member(folder, kMembers[1])))
        return s;
    // Both texts are stored with a length byte in front: byte 0 is 6 for the head key in bytes 1
    // to 6, byte 8 is 5 for the version in bytes 9 to 13. The zero fill leaves all counts at 0 and
    // the open flag clear.
    std::vector<std::uint8_t> header(kHeaderRecordBytes, 0);
    header[0] = 6;
    std::copy(kHeadKey.begin(), kHeadKey.end(), header.begin() + 1);
    const std::string version = "1993a";
    header[8] = static_cast<std::uint8_t>(version.size());
    std::copy(version.begin(), version.end(), header.begin() + 9);
    header[kModeAt] = kEngineKind;
    std::uint32_t headerId = 0;
    if (int s = store.add(header, headerId))
        return s;
    if (int s = store.close())
        return s;
    Vl6PageCache cache;
    Vl6Index keys(cache), refIds(cache), recNums(cache);
    std::uint16_t page = 0;
    if (int s = keys.make(member(folder, kMembers[2])))
        return s;
    // One tree for each of the keys 1 to 6. Key 7, the reference IDs, has its tree in the index
    // file made next.
    for (int tree = 1; tree <= 6; ++tree)
        if (int s = keys.makeTree(page))
            return s;
    if (int s = refIds.make(member(folder, kMembers[3])))
        return s;
    if (int s = refIds.makeTree(page))
        return s;
    if (int s = refIds.addKey(headerId, kHeadKey))
        return s;
    if (int s = recNums.make(member(folder, kRecordNumbers)))
        return s;
    if (int s = recNums.makeTree(page))
        return s;
    for (Vl6Index *ix : {&keys, &refIds, &recNums})
        if (int s = ix->close())
            return s;
    return kOk;
}

std::int64_t Vl6Database::freeSpace(const std::string &folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        return -1;
    // Both factors are widened before the multiplication, so large file systems do not overflow a
    // narrower type. 1000 available blocks of 4096 bytes give 4096000.
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

// Used by the failing paths of an open: closes whatever is open so far and hands the given status
// back, so a caller can return it in one step. Unlike close() it writes no header and leaves open_
// alone, so a caller that has set open_ must clear it first.
int Vl6Database::closeFiles(int status) {
    for (Vl6Index *ix : {&keys_, &refIds_, &recNums_})
        if (ix->file().isOpen())
            ix->close();
    if (store_.isOpen())
        store_.close();
    return status;
}

bool Vl6Database::alternateSetPresent(const std::string &folder) {
    for (const char *name : kAltMembers) {
        std::ifstream probe(member(folder, name), std::ios::binary);
        if (!probe)
            return false;
    }
    return true;
}

// Translates the alternate header into the main layout. No version is copied, so version() is
// empty for this set, and recNums_ stays closed, which is how recordIds() knows to walk the
// reference IDs instead.
int Vl6Database::openAlternate(const std::string &folder) {
    const auto fail = [this] { return closeFiles(kAltSetUnreadable); };
    if (store_.open(member(folder, kAltMembers[0]), member(folder, kAltMembers[1])) != kOk)
        return kAltSetUnreadable;
    if (keys_.open(member(folder, kAltMembers[2])) != kOk ||
        refIds_.open(member(folder, kAltMembers[3])) != kOk)
        return fail();
    refIds_.selectTree(1);
    std::vector<std::uint8_t> rec;
    // The size is tested before any byte is looked at; 58 bytes cover every field read below, up
    // to the 16-bit value at 56 and 57.
    if (refIds_.findKey(headerId_, kHeadKey) != kOk || store_.read(headerId_, rec) != kOk ||
        rec.size() < kAltHeaderBytes || rec[0] != 6 ||
        std::string(rec.begin() + 1, rec.begin() + 7) != kHeadKey)
        return fail();
    header_.fill(0);
    std::copy(rec.begin(), rec.begin() + 7, header_.begin());
    // The source steps by six bytes and the target by four: the count of key 3 is read at 7 + 12 =
    // 19 and stored at 15 + 8 = 23. A real that does not fit 32 bits refuses the whole open.
    for (int key = 1; key <= kTermKeys; ++key) {
        std::int32_t n = 0;
        if (!getReal48(rec.data() + kAltCountsAt + 6 * (key - 1), n))
            return closeFiles(kRealOutOfRange);
        setEntryCount(key, n);
    }
    header_[kFlagAt] = rec[kAltFlagAt];
    std::int32_t counter = 0;
    if (!getReal48(rec.data() + kAltCounterAt, counter))
        return closeFiles(kRealOutOfRange);
    putU16(header_.data() + kCounterAt, static_cast<std::uint16_t>(counter));
    putU16(header_.data() + kCounterAt + 2,
           static_cast<std::uint16_t>(static_cast<std::uint32_t>(counter) >> 16));
    header_[kValueAt] = rec[kAltValueAt];
    header_[kValueAt + 1] = rec[kAltValueAt + 1];
    // Read-only: nothing marks the set open or flushes it, and its header is not
    // written back on close, so the files stay exactly as they were found.
    readOnly_ = alternate_ = oldIdFormat_ = true;
    return finishOpen(folder);
}

// Cursors, posting buffers and the current record are emptied because they may still describe a
// database this object held before. The status of loadDefinitions() is deliberately not a
// condition of the open.
int Vl6Database::finishOpen(const std::string &folder) {
    loadDefinitions(folder);
    open_ = true;
    cursors_ = {};
    postings_ = {};
    current_.clear();
    if (int s = countPeriodicals()) {
        open_ = false;
        defs_.clear();
        return closeFiles(s);
    }
    return kOk;
}

// Low word first, then the high word; the result is signed, so four bytes FF read as -1.
std::int32_t Vl6Database::headerNumber() const {
    const std::uint8_t *p = header_.data() + kCounterAt;
    return static_cast<std::int32_t>(getU16(p) | (static_cast<std::uint32_t>(getU16(p + 2)) << 16));
}

// The checks run from cheap to costly: folder, choice of file set, presence of the main files,
// then header and version. Once the store is open, each refusal goes through closeFiles() so that
// no file stays open behind it.
int Vl6Database::open(const std::string &folder, bool allowAlternate) {
    if (open_)
        return kAlreadyOpen;
    alternate_ = oldIdFormat_ = false;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return kFilesMissing;
    if (alternateSetPresent(folder)) {
        if (allowAlternate)
            return openAlternate(folder);
        if (!useMainSet())
            return kAltSetPresent;
    }
    // Looking for all four files first lets a missing one be reported as kFilesMissing instead of
    // as whatever status a half-done open would give.
    for (const char *name : kMembers)
        if (!fs::is_regular_file(member(folder, name)))
            return kFilesMissing;
    if (int s = store_.open(member(folder, kMembers[0]), member(folder, kMembers[1])))
        return s;
    if (int s = keys_.open(member(folder, kMembers[2])))
        return closeFiles(s);
    if (int s = refIds_.open(member(folder, kMembers[3])))
        return closeFiles(s);
    refIds_.selectTree(1);
    if (int s = refIds_.findKey(headerId_, kHeadKey))
        return closeFiles(s == kNo ? kBadHeadKey : s);
    if (int s = readHeader())
        return closeFiles(s);
    if (header_[0] != 6 || std::string(header_.begin() + 1, header_.begin() + 7) != kHeadKey)
        return closeFiles(kBadHeadKey);
    const std::string v = version();
    if (v != "1993a" && v != "1990a" && v != "1988")
        return closeFiles(kBadVersion);
    // Older versions are read but not written: their upgrade is a conversion.
    readOnly_ = v != "1993a";
    // Their reference-ID index holds six-character keys, as does any folder that
    // carries the alternate set's data file.
    oldIdFormat_ = v != "1993a" || fs::exists(member(folder, kAltMembers[0]), ec);
    // A current-version main set beside a "Ref.dat" is refused here. Past this point the
    // six-character rules therefore imply an older version, and so a read-only database.
    if (oldIdFormat_ && v == "1993a")
        return closeFiles(kOldIdsCurrentVersion);
    // Mode bytes 1 and 3 call for a new record-number index. markOpen() sets the byte to
    // kEngineKind, so a writable database is rebuilt once; a read-only one keeps its byte and is
    // rebuilt at each open.
    bool rebuild = modeByte() == 1 || modeByte() == 3;
    if (recNums_.open(member(folder, kRecordNumbers)) != kOk) {
        std::uint16_t page = 0;
        if (recNums_.make(member(folder, kRecordNumbers)) || recNums_.makeTree(page))
            return closeFiles(kCannotCreate);
        // The new index is empty, and without a rebuild recordIds() would report no references.
        rebuild = true;
    }
    recNums_.selectTree(1);
    if (headerOpenFlag() && !openAnyway())
        return closeFiles(kOpenFailed);
    // Without definitions the database opens but its references cannot be read.
    if (int s = finishOpen(folder))
        return s;
    // This has to follow finishOpen(), because markOpen() and flush() answer kNotOpen until open_
    // is set.
    if (rebuild) {
        int s = rebuildRecordNumbers();
        if (s == kOk && !readOnly_) {
            s = markOpen();
            if (s == kOk)
                s = flush();
        }
        if (s) {
            open_ = false;
            return closeFiles(s);
        }
    }
    return kOk;
}

// Every file is closed even after a failure, and the first failure decides the status: a failed
// flush outranks a failed index close, which outranks a failed store close. The state is then
// reset so that the object can open another folder.
int Vl6Database::close() {
    if (!open_)
        return kNotOpen;
    int status = headerOpenFlag() ? flush() : kOk;
    for (Vl6Index *ix : {&keys_, &refIds_, &recNums_})
        if (!ix->file().isOpen())
            continue;
        else if (int s = ix->close(); s && status == kOk)
            status = kHeaderWriteFailed;
    if (int s = store_.close(); s && status == kOk)
        status = kStoreCloseFailed;
    open_ = false;
    readOnly_ = alternate_ = oldIdFormat_ = false;
    current_.clear();
    reserved_.clear();
    defs_.clear();
    return status;
}

// The size check guarantees 128 bytes, which the fixed-length copies in readHeader() and
// writeHeader() rely on. A longer record is accepted.
int Vl6Database::readHeaderRecord(std::vector<std::uint8_t> &rec) {
    if (int s = store_.read(headerId_, rec))
        return s;
    return rec.size() < kHeaderRecordBytes ? kMalformed : kOk;
}

int Vl6Database::readHeader() {
    std::vector<std::uint8_t> rec;
    if (int s = readHeaderRecord(rec))
        return s;
    std::copy(rec.begin(), rec.begin() + kHeaderRecordBytes, header_.begin());
    return kOk;
}

// The stored record is read again and only its first 128 bytes are replaced, so anything a longer
// header record holds after them survives.
int Vl6Database::writeHeader() {
    std::vector<std::uint8_t> rec;
    if (int s = readHeaderRecord(rec))
        return s;
    std::copy(header_.begin(), header_.end(), rec.begin());
    return store_.update(headerId_, rec);
}

std::string Vl6Database::version() const {
    // The length byte is capped at 6, so a damaged value such as 200 yields six characters, bytes
    // 9 to 14, and never runs into the counts at 15.
    std::size_t n = std::min<std::size_t>(header_[8], 6);
    return std::string(header_.begin() + 9, header_.begin() + 9 + static_cast<std::ptrdiff_t>(n));
}

std::int32_t Vl6Database::entryCount(int key) const {
    if (key < 1 || key > kTermKeys)
        return 0;
    const std::uint8_t *p = header_.data() + kCountsAt + 4 * (key - 1);
    return static_cast<std::int32_t>(getU16(p) | (static_cast<std::uint32_t>(getU16(p + 2)) << 16));
}

// The key is not checked here, unlike in entryCount(): callers must pass 1 to 7. Key 8 would land
// on offset 43, the flag byte.
void Vl6Database::setEntryCount(int key, std::int32_t value) {
    std::uint8_t *p = header_.data() + kCountsAt + 4 * (key - 1);
    auto v = static_cast<std::uint32_t>(value);
    putU16(p, static_cast<std::uint16_t>(v));
    putU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

void Vl6Database::bumpCount(int key, int delta) {
    // A negative count means "not kept" and stays as it is.
    if (std::int32_t n = entryCount(key); n >= 0)
        setEntryCount(key, n + delta);
    // A flush in between (a periodical write makes one) cleared the open flag: set it
    // again, or the new count would never reach the disk.
    if (open_ && !readOnly_ && !headerOpenFlag())
        markOpen();
}

void Vl6Database::stampCloseTime() {
    const Vl6EngineDate d = today();
    const Vl6EngineTime t = now();
    std::uint8_t *p = header_.data() + kCloseDateAt;
    p[0] = d.year;
    p[1] = d.month;
    p[2] = d.day;
    p[3] = t.hour;
    p[4] = t.minute;
    p[5] = t.second;
}

// The flag is written and the store flushed at the first change, so a session that breaks off
// leaves its mark for the next open to ask about. Later calls return early until a flush clears
// the flag.
int Vl6Database::markOpen() {
    if (!open_)
        return kNotOpen;
    header_[kModeAt] = kEngineKind;
    if (headerOpenFlag() || readOnly_)
        return kOk;
    header_[kOpenFlagAt] = 1;
    if (int s = writeHeader())
        return s;
    return store_.flush();
}

// Does nothing when no change is pending. A failed index does not stop the others from being
// flushed.
int Vl6Database::flush() {
    if (!open_)
        return kNotOpen;
    if (readOnly_ || !headerOpenFlag())
        return kOk;
    int status = kOk;
    for (Vl6Index *ix : {&keys_, &refIds_, &recNums_})
        if (ix->flush() != kOk)
            status = kOpenFailed;
    // Flag and close time must be set before writeHeader(), which copies header_ as it stands.
    header_[kOpenFlagAt] = 0;
    stampCloseTime();
    if (writeHeader() != kOk || store_.sync() != kOk)
        status = kOpenFailed;
    // What did not reach the disk stays marked, so the next open asks.
    if (status != kOk)
        header_[kOpenFlagAt] = 1;
    return status;
}

// ---- record-number index ----

int Vl6Database::addRecordNumber(std::uint32_t recordId) {
    recNums_.selectTree(1);
    // The id is the key itself, so the data value is just 0.
    return recNums_.addKey(0, recordNumberKey(recordId));
}

int Vl6Database::deleteRecordNumber(std::uint32_t recordId) {
    recNums_.selectTree(1);
    std::uint32_t data = 0;
    return recNums_.deleteKey(data, recordNumberKey(recordId));
}

int Vl6Database::recordIds(std::vector<std::uint32_t> &out) {
    out.clear();
    if (!recNums_.file().isOpen()) {
        // The alternate set keeps no record-number index: every reference has an ID.
        refIds_.selectTree(1);
        refIds_.clearKey();
        std::uint32_t data = 0;
        std::string key;
        int s;
        while ((s = refIds_.nextKey(data, key)) == kOk)
            if (key != kHeadKey)
                out.push_back(data & kNilId);
        if (s != kNo)
            return s;
        // The walk runs in ID order and may meet a record under more than one ID, so the ids 9, 4,
        // 9 become 4, 9.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return kOk;
    }
    recNums_.selectTree(1);
    std::uint32_t data = 0;
    std::string key;
    int s;
    while ((s = recNums_.nextKey(data, key)) == kOk) {
        // A key of another length cannot be decoded. The ids gathered before it stay in the
        // output, so callers must check the status first.
        if (key.size() != 3)
            return kMalformed;
        out.push_back(getId3(reinterpret_cast<const std::uint8_t *>(key.data())));
    }
    // kNo only marks the end of the walk, so an empty index gives an empty list and kOk.
    return s == kNo ? kOk : s;
}

// Empties the index and fills it again from the reference-ID index, leaving out the header record.
// Only records with an entry there are entered.
int Vl6Database::rebuildRecordNumbers() {
    if (int s = recNums_.eraseTree(1))
        return s;
    std::uint16_t page = 0;
    if (int s = recNums_.makeTree(page))
        return s;
    // All other code selects tree 1 by number, so a new tree with any other number would never be
    // found.
    if (page != 1)
        return kInconsistent;
    refIds_.selectTree(1);
    std::uint32_t data = 0;
    std::string key;
    int s;
    std::vector<std::uint32_t> ids;
    while ((s = refIds_.nextKey(data, key)) == kOk)
        if (key != kHeadKey)
            ids.push_back(data);
    if (s != kNo)
        return s;
    for (std::uint32_t id : ids)
        if (int st = addRecordNumber(id); st != kOk && st != kNo)
            return st;
    return kOk;
}

} // namespace legacy
