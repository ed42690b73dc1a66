// TZorlWordIndexer: the word index of a native database (its two optional members RefWord and
// WordHit): whether the files have it, opening it when its stamp matches the header, keeping
// its stamp current and building it again from every stored reference.
//
// Contract: the index counts only while its stamp matches the header's modification time (an
// older program that changed references without it leaves a stale stamp behind); Index
// answers null while there is none. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDBMFileTransactionHandler;
class TDBMReference;
class TZorlDBContext;
class TZorlFileTable;
class TZorlRefWordIdx;

class TZorlWordIndexer {
public:
    TZorlWordIndexer(TZorlDBContext *database, const TZorlFileTable &files);
    ~TZorlWordIndexer();

    TZorlRefWordIdx *Index() const { return fIndex.get(); }
    // True when the word-index members opened with the other files.
    bool HasFiles() const { return fFiles; }
    void SetHasFiles(bool has) { fFiles = has; }
    // Makes both members anew, empty (when missing, or to be built again).
    int CreateFiles();

    // Opens the index over the files when its stamp is `headerStamp`; none otherwise.
    void Open(uint32_t headerStamp);
    // Opens the index over the files whatever their stamp says (a rebuild fills them).
    void OpenAnyway();
    void Drop() { fIndex.reset(); }
    int WriteStamp(uint32_t stamp);

    // Builds the index again from the references `records` read by `read` (0 when read),
    // inside a write bracket of `handler`; `progress` (may be null) is called every ten
    // references and cancels with a non-zero answer, leaving no index (12050).
    int Rebuild(const std::vector<uint32_t> &records,
                const std::function<int(uint32_t, TDBMReference &)> &read,
                TDBMFileTransactionHandler &handler, int (*progress)(void *context, long done),
                void *context);

private:
    TZorlDBContext *fDatabase;
    const TZorlFileTable &fFileTable;
    bool fFiles = false;
    std::unique_ptr<TZorlRefWordIdx> fIndex;
};
