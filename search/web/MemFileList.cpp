// Memory files and the received-buffer queue.
#include "MemFileList.h"

#include <algorithm>
#include <cstring>

void CMemFile::Write(const void *data, size_t count) {
    if (count == 0)
        return;
    size_t end = m_pos + count;
    if (end > m_memory.size()) {
        size_t steps = (end + m_grow - 1) / m_grow;
        m_memory.resize(steps * m_grow);
    }
    std::memcpy(m_memory.data() + m_pos, data, count);
    m_pos = end;
    m_length = std::max(m_length, end);
}

size_t CMemFile::Read(void *data, size_t count) {
    size_t n = m_pos < m_length ? std::min(count, m_length - m_pos) : 0;
    if (n > 0)
        std::memcpy(data, m_memory.data() + m_pos, n);
    m_pos += n;
    return n;
}

void CMemFileList::AddTail(std::unique_ptr<CMemFile> file) {
    std::lock_guard lk(m_queueLock);
    m_queue.push_back(std::move(file));
}

size_t CMemFileList::GetCount() const {
    std::lock_guard lk(m_queueLock);
    return m_queue.size();
}

bool CMemFileList::RemoveHead(std::unique_ptr<CMemFile> &out) {
    std::lock_guard lk(m_queueLock);
    if (m_queue.empty())
        return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void CMemFileList::Recycle(std::unique_ptr<CMemFile> file) {
    if (!file)
        return;
    std::lock_guard lk(m_poolLock);
    m_pool.push_back(std::move(file));
}

std::unique_ptr<CMemFile> CMemFileList::TakeEmptyFile() {
    std::lock_guard lk(m_poolLock);
    if (m_pool.empty())
        return std::make_unique<CMemFile>(CMemFile::kGrowBytes);
    std::unique_ptr<CMemFile> f = std::move(m_pool.back());
    m_pool.pop_back();
    f->Empty();
    return f;
}

size_t CMemFileList::PoolSize() const {
    std::lock_guard lk(m_poolLock);
    return m_pool.size();
}
