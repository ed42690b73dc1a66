// A database of the previous native format: the folder "<name>.Vl" with its record
// store ("Vellicor1.Dat", "Vellicor2.Dat"), key index ("Vellicor3.Dat": one tree per
// term key), reference-ID index ("Vellicor4.Dat") and record-number index
// ("Vellicor5.dat"). One object holds one open database; its header record (found
// through the head key in the reference-ID index) keeps the version, the entry count
// of every key and whether the last session ended cleanly.
#pragma once

#include "foreign/legacy/Vl6Index.h"
#include "foreign/legacy/Vl6RecordStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace legacy {

constexpr int kTermKeys = 7; // keys 1 to 7; trees 1 to 6 of the key index
constexpr std::uint8_t kEngineKind = 6;
constexpr std::size_t kHeaderRecordBytes = 128;

// The text of an index entry: letters a to z uppercased, nothing else changed.
std::string upperKey(std::string_view text);

class Vl6Database {
public:
    Vl6Database();
    ~Vl6Database();
    Vl6Database(const Vl6Database &) = delete;
    Vl6Database &operator=(const Vl6Database &) = delete;

    // Creates an empty version "1993a" database in the folder (made when missing).
    static int create(const std::string &folder);
    // The folder of a database: directory / name + ".Vl".
    static std::string folderOf(const std::string &directory, const std::string &name);

    // Asked when the header says the last session did not end cleanly; no refuses
    // the open with kOpenFailed. The default answers yes.
    std::function<bool()> openAnyway = [] { return true; };

    int open(const std::string &folder);
    int close();
    // Makes every change durable: index pages, header (open flag cleared, close time
    // set) and store. Returns kOpenFailed when any part did not reach the disk.
    int flush();
    // Notes in the header that the database has unflushed changes.
    int markOpen();

    bool isOpen() const { return open_; }
    bool readOnly() const { return readOnly_; }
    std::string version() const;
    bool headerOpenFlag() const { return header_[51] != 0; }
    std::uint8_t modeByte() const { return header_[58]; }
    std::int32_t entryCount(int key) const;
    // Free bytes on the folder's file system, or -1.
    static std::int64_t freeSpace(const std::string &folder);

    // ---- term keys (1, 2, 4, 5, 6) and posting lists ----
    int findTermExact(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermAtLeast(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermAfter(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermBefore(int key, std::string &text, std::uint32_t &termId, bool &found);
    int getKeyTerm(int key, std::uint32_t ordinal, std::string &text, std::uint32_t &termId);
    int termText(std::uint32_t termId, std::string &text);
    int firstPosting(int key, std::uint32_t termId, std::uint32_t &recordId);
    int nextPosting(int key, std::uint32_t &recordId);
    int addPosting(int key, const std::string &text, std::uint32_t recordId, std::uint32_t &termId);
    int removePosting(int key, std::uint32_t termId, std::uint32_t recordId);
    int renameTerm(int key, const std::string &text, std::uint32_t termId);

    // ---- reference IDs (tree 1 of the reference-ID index) ----
    // Key form: 20 characters, numeric IDs zero-padded on the left, others blank-padded
    // on the right, letters uppercased. Display form: without the padding.
    static std::string refIdKeyForm(std::string_view text);
    static std::string refIdDisplayForm(std::string_view key);
    // Reserved IDs count as in use before any reference carries them.
    void reserveRefId(std::string_view text);
    void releaseRefId(std::string_view text);
    bool refIdInUse(std::string_view text);
    // The next numeric ID above the highest in use or reserved, in key form.
    int nextFreeRefId(std::string &key);
    int addRefId(std::string_view text, std::uint32_t recordId);
    int deleteRefId(std::string_view text);
    int findRefId(std::string_view text, std::uint32_t &recordId);

    // ---- record-number index ----
    int addRecordNumber(std::uint32_t recordId);
    int deleteRecordNumber(std::uint32_t recordId);
    // Every record id in number order.
    int recordIds(std::vector<std::uint32_t> &out);
    int rebuildRecordNumbers();

    Vl6RecordStore &store() { return store_; }
    Vl6Index &refIdIndex() { return refIds_; }

private:
    struct KeyCursor {
        std::string text;
        std::uint32_t ordinal = 0;
        bool valid = false;
    };
    struct PostingBuffer {
        std::vector<std::uint32_t> ids;
        std::uint32_t next = 0xFFFFFF;
        std::size_t pos = 0;
        std::size_t hops = 0; // records read in this walk
    };

    int closeFiles(int status);
    int readHeader();
    int writeHeader();
    void stampCloseTime();
    void setEntryCount(int key, std::int32_t value);
    void bumpCount(int key, int delta);
    bool validKey(int key) const { return key >= 1 && key <= 6; }

    int readTerm(std::uint32_t termId, std::string &text, std::uint32_t &firstPosting, int texts = 1);
    int writeTerm(std::uint32_t termId, const std::string &text, std::uint32_t firstPosting);
    int readPostings(std::uint32_t id, PostingBuffer &buffer);
    int writePostings(std::uint32_t id, const PostingBuffer &buffer);
    int insertPosting(std::uint32_t first, std::uint32_t recordId);
    int erasePosting(std::uint32_t first, std::uint32_t recordId);

    Vl6PageCache cache_;
    Vl6RecordStore store_;
    Vl6Index keys_, refIds_, recNums_;
    bool open_ = false;
    bool readOnly_ = false;
    std::uint32_t headerId_ = 0;
    std::array<std::uint8_t, kHeaderRecordBytes> header_{};
    std::array<KeyCursor, kTermKeys + 1> cursors_{};
    std::array<PostingBuffer, kTermKeys + 1> postings_{};
    std::vector<std::string> reserved_; // key forms, in reservation order
};

} // namespace legacy
