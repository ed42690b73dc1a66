// The native database's file names and engine file numbers.
#include "database/native/TZorlFileTable.h"

#include <sys/statvfs.h>

namespace {

// The blocks of file numbers the databases of this process hold.
bool gBlockTaken[TZorlFileTable::kBlocks] = {};

const char *const kFileLiterals[TZorlFileTable::kFileNames] = {
    ".vlx",         "!Seq.IDX",     "!Authors.IDX", "!Keywords.IDX",  "!Journal.IDX",
    "!RefID.IDX",   "!PubYear.IDX", "!Canon.IDX",   "!QuickSort.IDX", "!RefSet.IDX",
    "!RefWord.IDX", "!WordHit.IDX", ".vld"};

} // namespace

TZorlFileTable::TZorlFileTable() {
    for (int32_t &n : fNumbers)
        n = -1;
}

TZorlFileTable::~TZorlFileTable() {
    GiveBackBlock();
    delete[] fRecordBuffer;
}

void TZorlFileTable::SetBase(const std::string &base) {
    size_t slash = base.rfind('/');
    fFolder = slash == std::string::npos ? std::string(".") : base.substr(0, slash + 1);
    fNames[kSuperfile] = base + ".vlx";
    fNames[kDataFile] = base + ".vld";
    for (int slot = kSeqIndex; slot <= kWordHit; ++slot)
        fNames[size_t(slot)] = fNames[kSuperfile] + kFileLiterals[slot - 1];
}

int TZorlFileTable::GetFileNumber(int slot) const {
    if (slot < 0 || slot >= kFileNames)
        return -1;
    return slot == kSuperfile ? fNumbers[0] : fNumbers[size_t(slot + 1)];
}

bool TZorlFileTable::TakeBlock() {
    for (int i = 0; i < kBlocks; ++i) {
        if (gBlockTaken[i])
            continue;
        gBlockTaken[i] = true;
        for (int k = 0; k < kBlockSize; ++k)
            fNumbers[k] = kBlockSize * i + k;
        fHasBlock = true;
        return true;
    }
    return false;
}

void TZorlFileTable::GiveBackBlock() {
    if (!fHasBlock)
        return;
    int block = fNumbers[0] / kBlockSize;
    if (block >= 0 && block < kBlocks)
        gBlockTaken[block] = false;
    fHasBlock = false;
}

int TZorlFileTable::HasWriteRoom() {
    std::string folder = fFolder.empty() ? std::string(".") : fFolder;
    // One probe of the file system a second is enough for a margin of 64 KB; a folder
    // without room is probed again every time.
    auto now = std::chrono::steady_clock::now();
    if (fRoomProbe.room && fRoomProbe.folder == folder && now - fRoomProbe.at < std::chrono::seconds(1))
        return 1;
    struct statvfs st;
    unsigned long long bytes = 0;
    if (::statvfs(folder.c_str(), &st) == 0)
        bytes = (unsigned long long)st.f_bavail * st.f_frsize;
    fRoomProbe = {folder, now, bytes > 65536};
    return fRoomProbe.room ? 1 : 0;
}
