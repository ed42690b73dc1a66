// Engine start and stop: sizes the file table, the node cache and the data block cache of the
// current instance from the start parameters, and frees them again (closing open files,
// superfile hosts last) at stop.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "kf_internal.h"

int KfNodeBuffersForMemory() {
    // A 64th of the machine's memory at about 16 KB a buffer (a 2 KB node decoded into full
    // keys), never below the 120 buffers of a small machine nor above 16,384.
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    uint64_t bytes = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    return int(std::clamp<uint64_t>(bytes / 64 / 16384, 120, 16384));
}

int KfInitEngine(int nodeBuffers, int fileCount, int sectors, int dataBuffers, int options) {
    if (!KfCurrentContext()) {
        int rc = KfRegisterInstance("qzREG_DEF_ID");
        if (rc)
            return rc;
    }
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    c.isamFile = 0;
    auto fail = [&](int code) {
        c.lastError = int16_t(code);
        c.isamError = int16_t(code);
        c.isamFile = 0;
        return code;
    };
    if (c.started)
        return fail(KF_ALREADY_STARTED);
    if (fileCount > 255)
        return fail(KF_FILE_COUNT_TOO_BIG);
    if (fileCount > 252)
        return fail(KF_FILE_COUNT_TOO_HIGH);
    if (sectors < 1 || fileCount < 0 || nodeBuffers < 0)
        return fail(KF_BAD_START_PARAMETER);

    c.nodeBuffers = nodeBuffers;
    c.fileCount = fileCount;
    c.sectors = sectors;
    c.options = options;
    c.dataBuffers = dataBuffers == 0 ? 100 : (dataBuffers < 0 ? 0 : dataBuffers);
    c.handleBudget = 500;
    c.pageSize = uint32_t(sectors) * 128;
    c.pageShift = 0;
    while ((1u << (c.pageShift + 1)) <= c.pageSize)
        ++c.pageShift;
    c.memberNameLength = c.pageSize < 1024 ? 128 : 255;
    c.separator = '!';
    c.dataExtension = ".dat";
    c.indexExtension = ".idx";
    c.tempSeed = KfNow();
    c.fill.assign(2048, 0xFF);
    KfUndoInit(c);

    c.files.clear();
    for (int i = 0; i < fileCount + 3; ++i) {
        auto f = std::make_unique<KfFileControl>();
        f->fileNo = i;
        c.files.push_back(std::move(f));
    }
    // The tree operations hold a handful of nodes at once; a pool smaller than that could not
    // complete a split, so the pool never goes below 16 buffers.
    KfNodeCacheInit(c, nodeBuffers < 16 ? 16 : nodeBuffers);
    KfCacheInit(c, c.dataBuffers);
    c.openNonPermanent = 0;
    c.filesOpen = c.filesInUse = 0;
    c.nodeRequests = c.nodeHits = 0;
    c.directReads = c.bytesRead = c.directWrites = c.bytesWritten = 0;
    c.cacheLookups = c.cacheHits = 0;
    c.started = true;
    c.isamStarted = true;
    c.lastError = 0;
    return KF_OK;
}

int KfStopEngineInternal(KfEngineContext &c) {
    if (!c.started) {
        c.lastError = 0;
        return 0;
    }
    int first = 0;
    int firstFile = 0;
    // Ordinary files and members first, superfile hosts last (they close their members).
    for (int pass = 0; pass < 2; ++pass) {
        for (auto &fp : c.files) {
            KfFileControl *f = fp.get();
            if (f->state != 'y' && f->state != 'v')
                continue;
            if (f->hdr.memberNumber > 0 || f->hdr.role == KF_ROLE_DIRECTORY)
                continue;
            bool host = f->hdr.role == KF_ROLE_HOST;
            if ((pass == 0) == host)
                continue;
            int rc = KfCloseFile(f->fileNo, 0);
            if (rc && !first) {
                first = rc;
                firstFile = f->fileNo;
            }
        }
    }
    // Anything left (a member whose host went away) is dropped without writing.
    for (auto &fp : c.files) {
        if (fp->fd >= 0)
            ::close(fp->fd);
        fp->fd = -1;
    }
    c.files.clear();
    c.nodes.clear();
    c.nodeBufferLimit = 0;
    c.nodeBytes = c.nodeByteLimit = c.nodeDecodedBytes = 0;
    c.nodeSweep = 0;
    c.nodeParked.clear();
    c.nodeMap.clear();
    c.nodeHint.clear();
    c.blocks.clear();
    c.blockLimit = 0;
    c.blockMap.clear();
    c.fill.clear();
    c.started = false;
    c.isamStarted = false;
    if (!c.privateTempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove(c.privateTempDir, ec); // only when empty
        c.privateTempDir.clear();
    }
    c.isamError = int16_t(first);
    c.isamFile = int16_t(firstFile);
    c.lastError = int16_t(first);
    return first;
}

int KfStopEngine() {
    KfEngineContext *c = KfCurrentContext();
    if (!c)
        return 0;
    if (!c->started) {
        c->lastError = 0;
        return 0;
    }
    int rc = KfStopEngineInternal(*c);
    if (c->name == "qzREG_DEF_ID")
        KfUnregisterInstance("qzREG_DEF_ID");
    return rc;
}
