// The B-tree indexes of the previous native format: several trees share one paged
// file (tree k has its root at page k, which never moves), and one write-back cache
// of 15 pages serves every open index. Full pages first hand an item to a neighbour
// before they split; deletion rebalances over up to three neighbouring pages.
#pragma once

#include "foreign/legacy/Vl6Page.h"
#include "foreign/legacy/Vl6PagedFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace legacy {

class Vl6Index;

class Vl6PageCache {
public:
    static constexpr std::size_t kBuffers = 15;
    Vl6PageCache();

    // Copies a page out of the cache, reading it on a miss.
    int get(Vl6Index &index, std::uint16_t number, Vl6Page &out);
    // Replaces a page's image in the cache and marks it dirty.
    int put(Vl6Index &index, std::uint16_t number, const Vl6Page &page);
    // Takes a record of the index file for a new page, which the caller then puts.
    int newPage(Vl6Index &index, std::uint16_t &number);
    // Frees the page's record and its buffer.
    int release(Vl6Index &index, std::uint16_t number);
    // Writes the index's dirty pages; with drop, its buffers become free.
    int writeBack(Vl6Index &index, bool drop);

private:
    struct Buffer {
        Vl6Index *owner = nullptr;
        std::uint16_t number = 0;
        bool dirty = false;
        Vl6Page page;
    };
    int find(Vl6Index &index, std::uint16_t number, bool read);
    int writeBuffer(Buffer &b);
    void touch(int slot);

    std::array<Buffer, kBuffers> buffers_;
    std::vector<int> order_; // least recently used first
};

class Vl6Index {
public:
    explicit Vl6Index(Vl6PageCache &cache) : cache_(cache) {}
    ~Vl6Index();
    Vl6Index(const Vl6Index &) = delete;
    Vl6Index &operator=(const Vl6Index &) = delete;

    int make(const std::string &path);
    int open(const std::string &path);
    int close();
    int flush();

    void selectTree(std::uint16_t tree);
    void clearKey() { path_.clear(); }
    int makeTree(std::uint16_t &page);
    int eraseTree(std::uint16_t tree);

    int nextKey(std::uint32_t &data, std::string &key);
    int prevKey(std::uint32_t &data, std::string &key);
    int findKey(std::uint32_t &data, const std::string &key);
    int searchKey(std::uint32_t &data, std::string &key);
    int addKey(std::uint32_t data, const std::string &key);
    int deleteKey(std::uint32_t &data, const std::string &key);

    std::uint16_t root() const { return root_; }
    Vl6PagedFile &file() { return file_; }

private:
    friend class Vl6PageCache;
    struct Step {
        std::uint16_t page;
        std::size_t pos; // 1-based item, 0 before the first
    };
    struct Unwind {
        bool underfull = false;
        std::vector<Vl6TreeItem> pending;
    };

    int load(std::uint16_t number, Vl6Page &page) { return cache_.get(*this, number, page); }
    int store(std::uint16_t number, const Vl6Page &page) { return cache_.put(*this, number, page); }
    int push(std::uint16_t page, std::size_t pos);
    int descend(std::uint16_t page, bool rightmost);
    int current(std::uint32_t &data, std::string &key);

    int addStep(std::uint16_t page, const Vl6TreeItem &x, std::size_t level,
                std::vector<Vl6TreeItem> &pending);
    int place(std::size_t level, const Vl6TreeItem &x, std::vector<Vl6TreeItem> &pending);
    int rotateLeft(Vl6Page &c, std::uint16_t cNo, const Vl6TreeItem &x, std::size_t k, std::size_t level,
                   bool &done, std::vector<Vl6TreeItem> &pending);
    int rotateRight(Vl6Page &c, std::uint16_t cNo, const Vl6TreeItem &x, std::size_t k, std::size_t level,
                    bool &done, std::vector<Vl6TreeItem> &pending);
    int splitPage(Vl6Page &c, std::uint16_t cNo, std::size_t k, const Vl6TreeItem &x,
                  std::vector<Vl6TreeItem> &pending);
    int splitOverfull(Vl6Page &c, std::uint16_t cNo, std::vector<Vl6TreeItem> &pending);
    int splitRoot(const Vl6TreeItem &median);

    int deleteStep(std::uint16_t page, const std::string &key, std::uint32_t &data, std::size_t depth,
                   Unwind &out);
    int removeLast(std::uint16_t page, Vl6TreeItem &item, std::size_t depth, Unwind &out);
    int fixUp(std::uint16_t pNo, std::size_t q, Unwind &in, Unwind &out);
    int rebalance(Vl6Page &p, std::size_t slot);
    int eraseSubtree(std::uint16_t page, std::size_t depth);

    Vl6PageCache &cache_;
    Vl6PagedFile file_;
    std::uint16_t root_ = 0;
    std::vector<Step> path_;
};

} // namespace legacy
