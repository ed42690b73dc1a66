// CMemFile, a growable memory file, and CMemFileList, the received-buffer queue of an
// online search: workers take empty files from its pool, fill them and append them;
// the caller's thread reads, recycles and clears entries. Both the program and the
// web-database library compile these classes and work on the same object.
//
// Thread: every CMemFileList operation takes its own lock (the queue lock or the pool
// lock, never both). A CMemFile is used by one thread at a time.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMemFile {
public:
    static constexpr size_t kGrowBytes = 10240;
    explicit CMemFile(size_t growBytes = kGrowBytes) : m_grow(growBytes ? growBytes : kGrowBytes) {}

    // Writes at the position, growing the memory in steps of the growth size.
    void Write(const void *data, size_t count);
    // Reads from the position; returns the number of bytes read (0 at the end).
    size_t Read(void *data, size_t count);
    void SeekToBegin() { m_pos = 0; }
    size_t GetLength() const { return m_length; }
    size_t GetCapacity() const { return m_memory.size(); }
    size_t GetGrowBytes() const { return m_grow; }
    // Length 0, position 0; the memory is kept for the next use.
    void Empty() { m_length = m_pos = 0; }
    // The bytes written so far.
    std::string Contents() const { return std::string(m_memory.data(), m_length); }

private:
    std::vector<char> m_memory;
    size_t m_length = 0;
    size_t m_pos = 0;
    size_t m_grow;
};

class CMemFileList {
public:
    using POSITION = std::list<std::unique_ptr<CMemFile>>::iterator;

    CMemFileList() = default;
    ~CMemFileList() = default; // deletes every pooled and every queued file
    CMemFileList(const CMemFileList &) = delete;
    CMemFileList &operator=(const CMemFileList &) = delete;

    // Appends a filled file to the queue; the list owns it from now on.
    void AddTail(std::unique_ptr<CMemFile> file);
    // Number of queue entries (cleared ones included).
    size_t GetCount() const;
    // Takes the file at the head of the queue out of the list (null when empty or the
    // entry was cleared; the entry is removed either way). False when the queue is empty.
    bool RemoveHead(std::unique_ptr<CMemFile> &out);
    // Puts a file back into the pool of empty files.
    void Recycle(std::unique_ptr<CMemFile> file);
    // An empty file from the pool (its memory kept), or a new one.
    std::unique_ptr<CMemFile> TakeEmptyFile();
    size_t PoolSize() const;

private:
    mutable std::mutex m_queueLock;
    std::list<std::unique_ptr<CMemFile>> m_queue;
    mutable std::mutex m_poolLock;
    std::vector<std::unique_ptr<CMemFile>> m_pool;
};
