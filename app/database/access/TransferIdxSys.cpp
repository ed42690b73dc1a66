// The transfer index system: the slot table that follows databases as they open and
// close, the name map of index files, loading and saving the current index, and the walk
// over an index's references for one database or for the all-databases view.
#include "database/access/TransferIdxSys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "VlDirListing.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "database/access/TransferIdxFile.h"

namespace {

// The sizes are compared first, so a name never matches a longer one that merely starts with it.
bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool EndsWithTrfNoCase(const std::string &name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".TRF") == 0;
}

// Writes a new file only when nothing exists at the path yet.
bool WriteNewFile(const std::string &path, const std::string &data) {
    // O_EXCL makes the existence check and the creation one step, so a file that appears in
    // between is not overwritten; the call then fails with EEXIST, which CreateIndex looks for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // Interrupted before anything was written: the same range is tried again. A short write is
        // handled below by moving `done` forward.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

CTransferIdxSys &GetTransferIdxSys() {
    static CTransferIdxSys system;
    return system;
}

CTransferIdxSys::CTransferIdxSys(std::string userDataFolder) {
    SetUserDataFolder(std::move(userDataFolder));
    // The cursor has no initializer of its own, so it gets a defined position here, the end of the
    // still empty list.
    fCursor = fRecords.end();
}

// Paths are built by plain concatenation of folder and file name, hence the slash at the end. An
// empty folder stays empty, because GetUserDataFolder takes that as the sign to use the per-user
// default.
void CTransferIdxSys::SetUserDataFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    fFolder = std::move(folder);
}

std::string CTransferIdxSys::GetUserDataFolder() const {
    if (!fFolder.empty())
        return fFolder;
    // The default is worked out on each call and not stored in `fFolder`, so a folder set later
    // still takes over.
    std::string folder = vl::os::UserDataFolder();
    vl::os::MakeFolders(folder, 0700);
    return folder + "/";
}

// Drops unsaved changes without writing them. The folder is kept, so names can be enumerated again
// from the same place.
void CTransferIdxSys::Clear() {
    fRecords.clear();
    fNameMap.clear();
    fCurrentName.clear();
    fLoaded = fModified = fDamaged = false;
    fSlots = {};
    fCursor = fRecords.end();
    fWalking = false;
    fFilter = 0;
}

// ---- slots ----

int CTransferIdxSys::FirstFreeParkedSlot() const {
    // Gives -1 when all sixteen parked slots are in use. Callers must test for it before indexing:
    // UnregisterDatabase then drops the references, and Load leaves the file's slot unmapped.
    for (int p = kFirstParked; p < kSlots; ++p)
        if (!fSlots[static_cast<size_t>(p)].referenced)
            return p;
    return -1;
}

// Puts the database in the slot of its own id, then takes back references parked under the same
// path. If the path was parked in slot 17 and the database opens as id 3, the records of slot 17
// are relabelled 3 and slot 17 becomes free. The result is 1 even when the call is ignored.
int CTransferIdxSys::RegisterDatabase(TDBMDataBase *db) {
    if (!db)
        return 1;
    // Ids from 16 up are refused because those slots hold closed databases and must not be claimed
    // by an open one.
    const int n = db->GetId();
    if (n < 0 || n >= kFirstParked)
        return 1;
    CTISDatabaseSlot &slot = fSlots[static_cast<size_t>(n)];
    slot.path = TDBMString(db->GetPathString());
    slot.kind = db->GetType();
    slot.database = db;
    slot.referenced = 0;
    for (int p = kFirstParked; p < kSlots; ++p) {
        CTISDatabaseSlot &parked = fSlots[static_cast<size_t>(p)];
        if (!parked.referenced || parked.path != slot.path)
            continue;
        for (CRecInfo &r : fRecords)
            if (r.slot == static_cast<uint32_t>(p))
                r.slot = static_cast<uint32_t>(n);
        parked.referenced = 0;
        parked.path.clear();
        slot.referenced = 1;
    }
    return 1;
}

// The counterpart of RegisterDatabase: when a database closes, its references move to a parked
// slot together with the path, by which a later registration finds them again. The id is then free
// for another database.
int CTransferIdxSys::UnregisterDatabase(int n) {
    if (n < 0 || n >= kFirstParked)
        return 1;
    CTISDatabaseSlot &slot = fSlots[static_cast<size_t>(n)];
    if (slot.referenced) {
        const int p = FirstFreeParkedSlot();
        if (p >= 0) {
            CTISDatabaseSlot &parked = fSlots[static_cast<size_t>(p)];
            parked.path = slot.path;
            parked.kind = slot.kind;
            // The database is going away, so the parked entry keeps only its path and kind, never
            // a pointer.
            parked.database = nullptr;
            parked.referenced = 1;
            for (CRecInfo &r : fRecords)
                if (r.slot == static_cast<uint32_t>(n))
                    r.slot = static_cast<uint32_t>(p);
        } else {
            // Every parked slot is taken: the references cannot follow the database, and
            // must not stay under an id that another database will get.
            fRecords.remove_if([n](const CRecInfo &r) { return r.slot == static_cast<uint32_t>(n); });
        }
    }
    slot.path.clear();
    slot.database = nullptr;
    slot.referenced = 0;
    return 1;
}

// ---- names and files ----

const std::string *CTransferIdxSys::LookupPath(const std::string &name) const {
    // Walks the whole map instead of using find, because the map orders its keys by exact case
    // while index names match in any case.
    for (const auto &[key, path] : fNameMap)
        if (SameNoCase(key, name))
            return &path;
    return nullptr;
}

int CTransferIdxSys::IsNameUnique(const std::string &name) const {
    return LookupPath(name) == nullptr;
}

int CTransferIdxSys::FindPath(const std::string &name, std::string &path) const {
    const std::string *p = LookupPath(name);
    if (!p)
        return 0;
    path = *p;
    return 1;
}

// Takes the first eight ASCII letters of the name in upper case and skips everything else, so "My
// refs 2" gives MYREFS.TRF. A name without letters gives plain ".TRF", which EndsWithTrfNoCase
// still accepts.
std::string CTransferIdxSys::MakeFileName(const std::string &name) const {
    std::string base;
    for (char c : name) {
        if (base.size() == 8)
            break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string folder = GetUserDataFolder();
    int counter = 0;
    for (;;) {
        const std::string candidate = folder + base + ".TRF";
        bool taken = vl::os::PathExists(candidate);
        for (const auto &[key, path] : fNameMap)
            if (path == candidate)
                taken = true;
        if (!taken)
            return candidate;
        // On a clash at most six characters are kept and a running number is added: REFERENC
        // becomes REFERE1, then REFERE2. A short base keeps its earlier digits, so AB goes to AB1
        // and then AB12.
        base = base.substr(0, 6) + std::to_string(++counter);
    }
}

// Rebuilds the name map from the disk. Only the header fields are decoded, so a file cut off after
// its name is still listed and shows its damage when it is selected.
int CTransferIdxSys::Enumerate(std::vector<std::string> &names) {
    fNameMap.clear();
    names.clear();
    const std::string folder = GetUserDataFolder();
    // Files are taken in name order, so "the later file" is the same on every system.
    std::vector<std::string> files;
    vl::os::DirListing listing;
    std::string entry;
    if (listing.Open(folder))
        while (listing.Next(entry))
            if (EndsWithTrfNoCase(entry) && vl::os::IsRegularFile(folder + entry))
                files.push_back(entry);
    std::sort(files.begin(), files.end());
    for (const std::string &file : files) {
        const std::string path = folder + file;
        std::string bytes;
        if (!vl::os::ReadWholeFile(path, bytes))
            continue;
        trf::FileImage image;
        if (trf::Decode(bytes, image, true) != trf::ReadResult::kOk)
            continue;
        // Two files may carry the same index name; the one later in the sorted order replaces the
        // earlier path.
        fNameMap[image.name] = path;
    }
    for (const auto &[name, path] : fNameMap)
        names.push_back(name);
    return !fNameMap.empty();
}

// Writes the present slot table with no references and enters the name in the map. The current
// index stays as it is; SelectIndex has to be called to work with the new one.
int CTransferIdxSys::CreateIndex(const std::string &name) {
    trf::FileImage image;
    image.name = name;
    for (int i = 0; i < kSlots; ++i) {
        const CTISDatabaseSlot &s = fSlots[static_cast<size_t>(i)];
        image.slots[static_cast<size_t>(i)] = {s.referenced, s.path, s.kind};
    }
    const std::string data = trf::Encode(image);
    // A file that appeared since the name was made is somebody else's: take another name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = MakeFileName(name);
        if (WriteNewFile(path, data)) {
            fNameMap[name] = path;
            return 1;
        }
        // Only a file that appeared in the meantime is worth another try, since MakeFileName will
        // see it and choose a different name. Other errors end the attempt.
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

int CTransferIdxSys::DeleteIndex(const std::string &name) {
    const std::string *p = LookupPath(name);
    if (!p)
        return 1;
    // `p` points into the name map, so the file has to be removed before the entry is erased.
    vl::os::RemoveFile(*p);
    for (auto it = fNameMap.begin(); it != fNameMap.end(); ++it)
        if (SameNoCase(it->first, name)) {
            fNameMap.erase(it);
            break;
        }
    if (name == fCurrentName) {
        EmptyRecords();
        fCurrentName.clear();
        fLoaded = fModified = fDamaged = false;
    }
    return 1;
}

// ---- the current index ----

int CTransferIdxSys::Save() {
    // Gives 0 without writing when there is nothing to save, when the current name is not in the
    // map, or when the file was found damaged and must be left as it is.
    const std::string *path = LookupPath(fCurrentName);
    if (!fModified || !path || fDamaged)
        return 0;
    trf::FileImage image;
    image.name = fCurrentName;
    for (int i = 0; i < kSlots; ++i) {
        const CTISDatabaseSlot &s = fSlots[static_cast<size_t>(i)];
        image.slots[static_cast<size_t>(i)] = {s.referenced, s.path, s.kind};
    }
    // The slot is checked before it is used as an index, and being below 32 it also fits the
    // single byte the file has for it.
    for (const CRecInfo &r : fRecords)
        if (r.slot < kSlots && fSlots[r.slot].kind == TDBMDataBase::kKindNative)
            image.references.push_back({static_cast<uint8_t>(r.slot), r.recNum});
    // Written whole to a temporary file and renamed, so a failed write keeps the old index.
    if (!vl::os::WriteFileAtomic(*path, trf::Encode(image), 0644))
        return 0;
    fModified = false;
    return 1;
}

// Reads the file of `fCurrentName` and translates its slot numbers to the present table. Changes
// to an index already loaded are saved first, because the record list is about to be emptied.
int CTransferIdxSys::Load() {
    if (fLoaded) {
        if (fModified)
            Save();
        EmptyRecords();
    }
    const std::string *path = LookupPath(fCurrentName);
    std::string bytes;
    if (!path || !vl::os::ReadWholeFile(*path, bytes))
        return 0;
    trf::FileImage image;
    const trf::ReadResult result = trf::Decode(bytes, image);
    if (result != trf::ReadResult::kOk) {
        // Only a file that ends too early is marked damaged; one with another header or version
        // just fails to load.
        fDamaged = result == trf::ReadResult::kTruncated;
        return 0;
    }
    constexpr uint32_t kUnmapped = 0xFFFFFFFFu;
    // Maps a slot number in the file to one in the table. If file slot 3 holds the path of the
    // database now open as id 5, map[3] is 5 and the stored reference {3, 12} becomes {5, 12}.
    std::array<uint32_t, kSlots> map{};
    for (int i = 0; i < kSlots; ++i) {
        const trf::SlotRecord &s = image.slots[static_cast<size_t>(i)];
        if (!s.referenced)
            continue;
        int j = -1;
        // Searching upward reaches the open databases in slots 0 to 15 before the parked ones, so
        // an open database wins when the path is found in both.
        for (int k = 0; k < kSlots; ++k)
            if (fSlots[static_cast<size_t>(k)].path == s.path) {
                j = k;
                break;
            }
        if (j < 0)
            j = FirstFreeParkedSlot();
        if (j < 0) {
            map[static_cast<size_t>(i)] = kUnmapped; // no slot left: its references are dropped
            continue;
        }
        map[static_cast<size_t>(i)] = static_cast<uint32_t>(j);
        CTISDatabaseSlot &slot = fSlots[static_cast<size_t>(j)];
        slot.path = TDBMString(s.path);
        slot.referenced = 1;
        slot.kind = s.kind;
    }
    for (const trf::Reference &r : image.references) {
        if (r.slot >= kSlots)
            continue; // outside the slot table: not a reference this program can place
        const uint32_t j = map[r.slot];
        if (j == kUnmapped)
            continue;
        if (fSlots[j].kind == TDBMDataBase::kKindNative)
            fRecords.push_back({j, r.recNum});
    }
    fLoaded = true;
    fModified = false;
    return 1;
}

// Returns 1 even when the index could not be read; IsLoaded and IsDamaged tell how it went.
int CTransferIdxSys::SelectIndex(const std::string &name) {
    if (fLoaded) {
        // Has to happen before `fCurrentName` changes, because Save finds its file by that name.
        if (fModified)
            Save();
        EmptyRecords();
    }
    fCurrentName = name;
    // With `fLoaded` cleared, Load skips its own save and starts on the new index directly.
    fLoaded = fModified = fDamaged = false;
    fWalking = false;
    Load();
    return 1;
}

// Appends in memory only; the file changes at the next Save. Nothing looks for duplicates, so
// adding a reference twice stores it twice.
int CTransferIdxSys::AddRecord(int slot, uint32_t recNum) {
    if (slot < 0 || slot >= kSlots)
        return 0;
    if (!fLoaded)
        Load();
    // Tested after Load, since it is Load that may discover the damage.
    if (fDamaged)
        return 0;
    CTISDatabaseSlot &s = fSlots[static_cast<size_t>(slot)];
    if (s.kind == TDBMDataBase::kKindNative) {
        fRecords.push_back({static_cast<uint32_t>(slot), recNum});
        fModified = true;
    }
    s.referenced = 1;
    return 1;
}

// Starts a walk. A filter of 0 means every open database and is used for the all-databases view
// and for a null `db`; any other value is the one slot to return.
int CTransferIdxSys::GetFirstRecNum(TDBMDataBase *db, TDBMRecNum &recNum) {
    fFilter = db && db->GetType() != TDBMDataBase::kKindAllDatabases ? db->GetId() : 0;
    fCursor = fRecords.begin();
    fWalking = true;
    return GetNextRecNum(recNum);
}

int CTransferIdxSys::GetNextRecNum(TDBMRecNum &recNum) {
    // Emptying the records ends the walk through this flag, so a cursor into removed entries is
    // not touched here.
    if (!fWalking)
        return 0;
    for (; fCursor != fRecords.end(); ++fCursor) {
        const CRecInfo &r = *fCursor;
        // Parked slots belong to closed databases, whose records cannot be shown. Skipping them
        // also keeps the slot within the four bits it gets below.
        if (r.slot >= static_cast<uint32_t>(kFirstParked))
            continue;
        if (fFilter != 0 && r.slot != static_cast<uint32_t>(fFilter))
            continue;
        if (fSlots[r.slot].kind != TDBMDataBase::kKindNative)
            continue;
        // In the view the slot goes into the top four bits: slot 2 with record 5 gives 0x20000005.
        // For a single database the number is returned unchanged.
        recNum = fFilter == 0 ? (r.slot << 28 | (r.recNum & 0x0FFFFFFFu)) : r.recNum;
        // Moves on before returning, so the next call does not deliver the same reference again.
        ++fCursor;
        return 1;
    }
    fWalking = false;
    return 0;
}
