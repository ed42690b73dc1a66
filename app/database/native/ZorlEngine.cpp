// The engine instance and sharing mode the native databases of the process share.
#include "database/native/ZorlEngine.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "database/native/ZorlCacheBudget.h"
#include "kf_engine.h"

namespace {

int gSharingMode = 1;
int gObjectCount = 0;
KfEngineContext *gEngine = nullptr;
std::string gEngineName;
bool gOwnEngine = false;
int gEngineStartCode = 0;

void StartEngine() {
    KfEngineContext *current = KfCurrentContext();
    if (current && current->started) {
        // Another part of the program runs the engine already: share it, do not stop it.
        gEngine = current;
        gOwnEngine = false;
        gEngineStartCode = 0;
    } else {
        // Decoded nodes take half of the engine's part of the caches' budget, counted by the
        // memory they hold (a 2 KB node of short keys decodes into a few KB, one of 255-byte
        // words into tens), so that one large write bracket (an import of a whole library)
        // does not keep every node it touched; 2 KB data blocks the other half, where a write
        // bracket's changes wait (reads that no changed block covers copy from the files'
        // mappings: the kernel's page cache keeps the files' bytes). The buffer count only
        // bounds the table of buffers (nodes of 2 KB at least).
        constexpr size_t kMinNodeBytes = 2048, kBlockBytes = 2048;
        const size_t nodeBytes = ZorlNodeBudget() / 2;
        const int nodes = std::clamp(int(nodeBytes / kMinNodeBytes), 120, 16384);
        const int blocks = std::max(120, int(ZorlNodeBudget() / 2 / kBlockBytes));
        int rc = KfInitEngine(nodes, 252, 16, blocks, 641);
        if (rc == 0) {
            KfSetQueuedAddLimit(std::max<size_t>(ZorlQueuedAddBudget(), 4096));
            KfSetNodeMemoryLimit(nodeBytes);
        }
        gEngineStartCode = rc;
        gEngine = rc == 0 ? KfFindInstance(KfGetInstanceName()) : nullptr;
        gOwnEngine = gEngine != nullptr;
    }
    gEngineName = gEngine ? gEngine->name : std::string();
}

void StopEngine() {
    if (gEngine && gOwnEngine) {
        if (KfCurrentContext() != gEngine)
            KfSwitchInstance(gEngineName.c_str());
        KfStopEngine();
    }
    gEngine = nullptr;
    gOwnEngine = false;
    gEngineName.clear();
}

} // namespace

void SetSharingMode(int mode) {
    gSharingMode = mode;
}

int GetSharingMode() {
    return gSharingMode;
}

void ZorlEngineAcquire() {
    if (gObjectCount <= 0)
        StartEngine();
    ++gObjectCount;
}

void ZorlEngineRelease() {
    // Every database object counted in is counted out once.
    assert(gObjectCount > 0);
    if (--gObjectCount <= 0) {
        gObjectCount = 0;
        StopEngine();
    }
}

KfEngineContext *ZorlEngineContext() {
    return gEngine;
}

int ZorlEngineStartCode() {
    return gEngineStartCode;
}

void ZorlUseEngine() {
    if (gEngine && KfCurrentContext() != gEngine)
        KfSwitchInstance(gEngineName.c_str());
}
