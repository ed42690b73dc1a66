// Recovery and rebuild steps: a damaged data file is examined and recovered in place (damaged
// stretches become free space, never dropped; the free-space index, delete chain and resource
// chain are made again), and indexes are rebuilt from the data through the external sort and
// the ordered key loading.
// Contract: acts on the current engine instance, one thread. Report lines go to the context's
// reportSink (or rebuildLogPath); the one question (a parameter discrepancy) goes to askYesNo,
// and without one the header's value is kept. Errors are returned and kept in rebuildError
// with the file number in rebuildFile.
#pragma once

#include <cstdint>
#include <string>

#include "kf_engine.h"

int KfExamineDataFile(int fileNo, const char *name, int recordLength, int extensionSize, int mode);
int KfRecoverDataFile(KfFileControl *data);
int KfResetIndexFile(int fileNo, const char *name);
// Rebuilds index `indexNo` (empty, defined by its file set) from the records of its data file.
// Keys a unique index refuses are rejected: with purge, each rejected record is appended to the
// duplicate record file at purgePath (position 4, length 4, bytes; little-endian); without, they
// are listed in the report. rejected receives their count.
int KfRebuildIndex(int dataNo, const char *dataName, int indexNo, const char *purgePath, bool purge,
                   long *rejected);
int KfRebuildHostIndex(int dataNo, const char *dataName, int indexNo, const char *purgePath, bool purge,
                       long *rejected);
int KfRebuildIndexMember(int dataNo, const char *dataName, int indexNo, int member, const char *purgePath,
                         bool purge, long *rejected);
int KfAskYesNo();

// Rebuilds a whole file set: the data file is examined and recovered, every index is made
// again from the records. Options in set.openFileNumber (restored afterwards): -99 store the
// description again, -101 purge the records whose keys a unique index refused, -200 both.
// Refused records are always written to a recovery file beside the data file (data file name
// + ".rejected", made unique), and the report goes to the context's sink or to a log kept
// beside the data file (data file name + ".rebuild.log"); both are named in the status log.
// Returns 0, 650 when keys were refused, or the rebuild error (also as ISAM error).
struct IFIL;
int KfRebuildFileSet(IFIL &set, const char *dataExt, const char *indexExt, long permission = 0,
                     const char *text1 = nullptr, const char *text2 = nullptr);
constexpr int KF_KEYS_REJECTED = 650;
constexpr int KF_NO_DIRECTORY = 462;   // superfile without a directory index header
constexpr int KF_REBUILD_REOPEN = 485; // a rebuilt file could not be opened again

// Rebuilds a superfile host from its chunks: members are found again by their header chunks,
// the directory is filled anew, chains and resources relinked, index members left empty for
// their index rebuild. Free chunks go back where their owner looks for space: a variable-length
// data member's to its own free-space index, a fixed-length member's to the host's under its
// member number, all others to the host. The second argument has no effect.
int KfRebuildSuperfile(const char *hostName, const char *unused = nullptr);
// Writes one report line (to the sink or the rebuild log).
void KfReport(const std::string &text);
// Empties the free-space index a variable-length file keeps in its own header (12-byte keys
// with duplicates), its capacities made again from the node size; the caller refills it.
void KfResetFreeSpaceIndex(KfFileControl *f);

// Brings an index header in line with its description during a rebuild: key parameters when
// `needed` and they differ, the padding byte, the number of additional members (when >= 0) and
// the collating table. Returns an error code.
struct KfIndexDesc;
int KfSetIndexParams(bool needed, const KfIndexDesc &desc, int indexNo, int mode, int members);
