// Public interface of the keyed-file storage engine: engine start and stop, instances, files
// and superfiles, B-tree keys, record space and resources.
// Contract: every operation acts on the current instance (KfSwitchInstance), clears the
// instance's last error, stores its result code there and returns it (or returns a value and
// leaves the code in the context; see each group). Codes are those of kf_errors.h. Bad file
// content never ends the process: it gives KF_FILE_DAMAGED (or a specific code) and the
// file is left as it was. One thread uses an instance at a time. File names keep their case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kf_context.h"
#include "kf_errors.h"

// ---- Engine start, stop, instances, errors -------------------------------------------

int KfInitEngine(int nodeBuffers, int fileCount, int sectors, int dataBuffers, int options);
// The node buffers a program should start the engine with: sized from the machine's memory,
// so that the nodes of databases of a few hundred thousand records stay decoded in memory.
int KfNodeBuffersForMemory();
int KfStopEngine();
int KfRegisterInstance(const char *name);
int KfSwitchInstance(const char *name);
KfEngineContext *KfFindInstance(const char *name);
const char *KfGetInstanceName();
int KfUnregisterInstance(const char *name);
int KfSetError(int code);
int KfSetIsamError(int code, int fileNo);
// Last codes of the current instance (0 without one).
int KfLastError();
int KfIsamError();
int KfIsamFile();
int KfSystemError();

// The status log's file. Every instance starts with the engine's default, "QZSTATUS.DWS" in
// the current folder, unless the program has named another file: KfSetStatusLogPath sets it
// for every instance, present and future ("" brings the default back). The folder must exist.
void KfSetStatusLogPath(const std::string &path);
const std::string &KfGetStatusLogPath(); // of the current instance

// Writes one entry to the status log. Returns code. A log that cannot be written is reported
// through the message sink; it does not end the process.
int KfStatusLog(const char *text, int code);
// Structure checks that failed: logged and reported through the message sink; the caller
// gets KF_FILE_DAMAGED back (the process goes on).
int qzcatend(int module, int line, int fileNo, uint32_t position);
int KfFatal(int number);
// Message box stand-in: formats and hands the text to the context's message sink
// (standard error when none is set).
void KfMessageBox(const char *format, ...);
uint32_t KfNow();
std::string KfTimeText(uint32_t seconds);

// ---- File I/O layer -------------------------------------------------------------------

enum : int { KF_IO_READ = 0, KF_IO_WRITE = 1, KF_IO_BYPASS = 0x10, KF_IO_THROUGH = 0x20 };

int KfFileIo(int mode, KfFileControl *file, uint32_t position, void *buffer, uint32_t length,
             uint32_t *count = nullptr);
int KfRecordIo(int mode, KfFileControl *file, uint32_t position, void *buffer, int32_t length);
int KfOsOpen(KfFileControl *file, const std::string &name, uint16_t mode);
int KfOsCreate(KfFileControl *file, uint16_t mode);
int KfOsClose(KfFileControl *file);
int KfOsFlush(KfFileControl *file);
// Syncs several physical files at once (one thread each beyond the first) and answers when
// all are done: the first failure's code, each success noted as KfOsFlush notes it.
int KfOsFlushTogether(const std::vector<KfFileControl *> &files);
uint32_t KfOsFileSize(KfFileControl *file);
int KfOsDelete(const std::string &name);
// Whether some process holds the file `name` open exclusively (its share lock is taken
// for writing), so that no other open of it can succeed.
bool KfOsHeldExclusively(const std::string &name);
int KfOsRename(const std::string &oldName, const std::string &newName);
int KfReopenFile(KfFileControl *file);
FILE *KfOpenStream(const std::string &path, const char *mode, int retries);
int KfApplyDirPrefix(std::string &name);
int KfCompareFileNames(const std::string &a, const std::string &b);
// Position of the member separator in name (0 when none); when buffer is given it receives
// the member part blank-padded to the engine's member-name length.
int KfMemberName(const std::string &name, std::string *buffer);
int KfCompareKeys(const uint8_t *a, const uint8_t *b, int keyLength);
int KfAllBytesEqual(const uint8_t *buffer, uint8_t value, size_t length);
int KfCacheFlushFile(KfFileControl *file, bool keep);

// ---- Files, headers, superfiles -------------------------------------------------------

int KfCreateDataFile(int fileNo, const char *name, int recordLength, int extensionSize, int mode);
int KfCreateIndexFile(int fileNo, const char *name, int keyLength, int keyType, int duplicates, int members,
                      int extensionSize, int mode);
int KfCreateIndexMember(int hostNo, int keyLength, int keyType, int duplicates, int member);
int KfOpenFile(int fileNo, const char *name, int mode);
int KfCloseFile(int fileNo, int mode);
// Brings the open files named (a superfile host, a member or an ordinary file; members and
// hosts are found from any of them) to disk and marks them clean, leaving them open with
// their caches: changed nodes and blocks are written and synced first, then the headers of
// the files changed since the last commit are written clean and synced (kf_commit.cpp).
int KfCommitFiles(const int *fileNos, int count);
// Joins two open files into a commit group until either closes: the update flag of the
// sentinel's physical file, synced before the first change of a bracket, stands for both, so
// that a bracket costs one sync to mark, one per physical file to write and one to mark clean;
// each commit records the covered data file's serial number and header write counter in the
// sentinel's header. A file that is opened alone keeps its own flag (its header is still
// written flagged while it changes), so a group's files are meant to be opened together.
int KfSetCommitGroup(int sentinelFileNo, int coveredFileNo);
// The first write since the last commit of these files (as KfCommitFiles gathers them) that
// failed: its code (37 a short write, 39 a file at its largest size, 49 a failed sync) and, in
// systemError, the system's reason (ENOSPC for a full disk); 0 when none failed.
int KfWriteFailure(const int *fileNos, int count, int *systemError);
// Takes back everything written to these files since their last commit: they are cut to
// their length then and the bytes the writes replaced are put back, so the disk holds the
// last commit exactly, and the changes memory held are dropped. The files then refuse
// further changes: close them (which writes nothing) and open them again. 0, or 105 when the
// replaced bytes were not all kept or could not be written back (the files keep their update
// flag, and the next open asks for a rebuild).
int KfRollbackFiles(const int *fileNos, int count);
// Tests: the largest logical end a file of the process may reach (0: the stored form's own,
// 0xFFFFFFFE); the environment variable VELLICOR_TEST_FILE_LIMIT sets it at first use. And
// the bytes the file system has left for the current engine's files to grow (-1: no limit);
// a write past them fails as on a full disk.
void KfSetFileEndLimit(uint32_t end);
void KfSetWriteRoom(int64_t bytes);
// 1 when the sentinel's header records the covered file's serial number and write counter as
// they are now (the pair was committed together and neither changed since), else 0.
int KfCommitStampMatches(int sentinelFileNo, int coveredFileNo);
// 1 when the header of the physical file of fileNo on disk still carries the write counter
// and update flag this engine last wrote or read (no other process has changed the file
// since), 0 when not or when it cannot be read.
int KfFileUnchangedOnDisk(int fileNo);
int KfDeleteFile(int fileNo);
// Selectors: 0 record length, 1 key length, 2 file type, 3 mode, ..., 24 superfile member
// number, 25 the highest serial number given out (data files).
long KfGetFileInfo(int fileNo, int selector);
uint32_t KfGetEntryCount(int fileNo);
// A number that changes whenever a node of the index changes while the file stays open (0
// when no such file is open): equal numbers mean the same keys.
uint64_t KfGetNodeStamp(int fileNo);
// Checks the tree of an index file and of its additional members (or the free-space index of a
// variable-length data file): every level a chain that
// ends, matching the pointers of the level above, keys in order and within their parent's
// separators, leaf back links, the first leaf and the entry count as the header says. Answers
// 0 or KF_FILE_DAMAGED with what was found in `problem` (when given). Nothing is written.
int KfVerifyIndex(int fileNo, std::string *problem = nullptr);
int KfFindFreeFileNumbers(int first, int count, int mode);
int KfMakeTempName(char *buffer, int bufferLength);
KfFileControl *KfFileByNumber(int fileNo);
int KfCheckWritable(KfFileControl *file);
int KfMarkUpdated(KfFileControl *file);
int KfWriteHeader(KfFileControl *file);
int KfWriteHeaderPrefix(KfFileControl *file);
uint32_t KfExtendFile(KfFileControl *file, uint32_t size, uint32_t alignment);
bool KfReleaseHandle();
void KfTouchFile(KfFileControl *file);

// ---- Keys -------------------------------------------------------------------------------
// Reads return the record position found, 0 when none (last error 0 when simply not found).

uint32_t frskey(int index, uint8_t *buffer);
uint32_t lstkey(int index, uint8_t *buffer);
uint32_t KfGetEqualKey(int index, const uint8_t *key);
uint32_t KfGetKeyGreaterOrEqual(int index, const uint8_t *key, uint8_t *buffer);
uint32_t KfGetKeyGreater(int index, const uint8_t *key, uint8_t *buffer);
uint32_t KfGetKeyLess(int index, const uint8_t *key, uint8_t *buffer);
uint32_t KfSearchKey(int index, uint8_t *buffer, const uint8_t *key, char mode);
uint32_t KfGetNextKey(int index, uint8_t *buffer);
uint32_t KfGetPreviousKey(int index, uint8_t *buffer);
// Hands every key of an index in order, with its record position, to `visit` until it answers
// false, reading each leaf once and keeping one node buffer for the walk (a scan of a whole
// index does not fill the cache). The index's current key is the last one handed over.
// Answers 0 or the engine's code. `visit` must not call the engine.
using KfKeyVisitor = bool (*)(void *context, const uint8_t *key, uint32_t position);
int KfVisitKeys(int index, KfKeyVisitor visit, void *context);
// As KfVisitKeys from the first key not below `start` (kf_range.cpp); the index's current key
// is left where it was. Queued additions (KfSetDeferredAdds) are handed over among the keys
// as if added, and stay queued.
int KfVisitKeysFrom(int index, const uint8_t *start, KfKeyVisitor visit, void *context);
uint32_t KfGetKeyAtOffset(int index, const uint8_t *start, long n, uint8_t *buffer);
long KfCountKeyRange(int index, const uint8_t *low, const uint8_t *high);
uint32_t fndkey(KfFileControl *index, const uint8_t *key, char mode, uint8_t *buffer);

int KfAddKey(int index, const uint8_t *key, uint32_t position, int mode);
// Lets plain additions (KfAddKey, mode 0) to an index wait: each is queued, a key already
// present is dropped without a report, and the queue is added in key order before the next
// operation on the index (but a walk from a key, which reads the queue where it is), its
// commit or its close. The update flag is set at the first queued key, as for any change.
// Switching it off, or on again, adds the queue at once.
int KfSetDeferredAdds(int index, int on);
// Bytes of queued additions the indexes of the current engine hold together before the
// largest queue is added (32 MB until set; at least one key is always queued).
void KfSetQueuedAddLimit(size_t bytes);
// Bounds the memory of the decoded index nodes the cache holds (0: only their number, as
// started, bounds it); a few buffers are always allowed, so that a tree operation that holds
// several nodes never lacks one.
void KfSetNodeMemoryLimit(size_t bytes);
uint32_t KfDeleteKey(int index, const uint8_t *key);
int KfDeleteKeyAt(int index, const uint8_t *key, uint32_t position);
int addkey(KfFileControl *index, const uint8_t *key, uint32_t position, int mode);
int delkey(KfFileControl *index, const uint8_t *key, uint32_t position, int mode);
int KfAdjustEntryCount(KfFileControl *index, int delta);

// ---- Record space -------------------------------------------------------------------------

uint32_t KfAllocSpace(KfFileControl *file, int fileNo, uint32_t dataLength, bool chain, bool counting);
uint32_t KfAllocRecordSpace(int fileNo, uint32_t dataLength);
int KfWriteVarRecord(int fileNo, uint32_t position, const void *buffer, uint32_t length);
int KfFreeSpace(int fileNo, int checkNo, uint32_t position);
int KfFreeRecordSpace(int fileNo, uint32_t position);
int KfReadVarRecordAt(int fileNo, uint32_t position, void *buffer, int32_t length, bool strict);
int KfReadVarRecordAtStrict(int fileNo, uint32_t position, void *buffer, int32_t length);
uint32_t KfCheckVarRead(int fileNo, uint32_t position, void *buffer, int32_t length, bool strict);
uint32_t KfGetVarLength(int fileNo, uint32_t position);
int KfReadFixedRecord(int fileNo, uint32_t position, void *buffer);
int KfDeleteFixedRecord(int fileNo, uint32_t position, bool counting);
int KfDeleteFixedRecordCounted(int fileNo, uint32_t position);
int KfCheckFixedPosition(KfFileControl *file, uint32_t position);
uint32_t KfTakeSerial(KfFileControl *file, int countDelta, bool take);
void KfStoreSerial(int fileNo, uint8_t *record);
int KfCreateMember(int hostNo, int memberNo, const char *memberName, int keyLength, int keyType,
                   int duplicates, int members, int mode, bool isIndex, int recordLength);
int KfCreateDirectoryIndex(int hostNo, int mode);

// Chunk header (10 bytes in ordinary variable-length files, 18 in superfiles):
//   0 mark(2)  2 total length(4)  6 used length(4)  10 member number(4)  14 previous chunk(4)
struct KfChunkHeader {
    uint16_t mark = 0;
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t member = 0;
    uint32_t chain = 0;
};
enum : uint16_t {
    KF_MARK_ACTIVE = 0xFAFA,
    KF_MARK_FREE = 0xFDFD,
    KF_MARK_MEMBER_FREE = 0xFCFC,
    KF_MARK_FREE_NODE = 0xFBBF,
    KF_MARK_RESOURCE = 0xFEFE,
};
int KfChunkHeaderSize(KfFileControl *file);
int KfReadChunkHeader(KfFileControl *file, uint32_t position, KfChunkHeader &header);
int KfWriteChunkHeader(KfFileControl *file, uint32_t position, const KfChunkHeader &header);
int KfCheckMark(const KfChunkHeader &header);
void KfSpaceKey(KfFileControl *file, uint8_t key[12], uint32_t length, uint32_t position);

// ---- Resources and definitions ------------------------------------------------------------

enum : int {
    KF_RES_EXACT = 2,
    KF_RES_FIRST_OF_TYPE = 4,
    KF_RES_FIRST_NONZERO = 8,
    KF_RES_BY_NAME = 16,
    KF_RES_AT_POSITION = 32,
    KF_RES_IDENTITY = 0x40,
    KF_RES_NEXT = 128,
};
// A resource body: type, number, name and data. Codec: type(4) number(4) name NUL data.
struct KfResourceKey {
    uint32_t type = 0;
    uint32_t number = 0;
    std::string name;
    uint32_t position = 0; // for KF_RES_AT_POSITION
};
int KfEnableResources(int fileNo);
uint32_t KfFindResource(int fileNo, const KfResourceKey &key, uint8_t *buffer, uint32_t bufferLength,
                        int mode);
uint32_t KfAddResource(int fileNo, uint8_t *body, uint32_t bodyLength);
int KfUpdateResource(int fileNo, const uint8_t *body, uint32_t bodyLength);
int KfStoreDefinition(int fileNo, int slot, const void *data, uint32_t length, uint32_t number);
int KfLoadDefinition(int fileNo, int slot, void *buffer, uint32_t bufferLength);
int KfGetDefinition(int fileNo, int slot, std::vector<uint8_t> &out);
int KfSetCollatingTable(int indexNo, const uint8_t *table);
int KfLoadCollatingTable(int indexNo, uint8_t *buffer);
int KfSetPadding(int fileNo, const char chars[2]);
int KfFieldsBeyondFixed(int dataNo, int fieldCount, int extraBytes);
// Loads the stored definitions of a file that has just been opened (layout or collating
// table); missing resources are no error.
int KfLoadFileDefinitions(KfFileControl *file);
