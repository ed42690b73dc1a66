// Test helpers of the legacy engine: a scratch folder and a checker that reads an
// index file's pages directly and verifies the tree's shape.
#pragma once

#include "foreign/legacy/Vl6Page.h"
#include "foreign/legacy/Vl6PagedFile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace legacy::test {

class ScratchFolder {
public:
    ScratchFolder() {
        auto base = std::filesystem::temp_directory_path() /
                    ("vl-legacy-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(base);
        path_ = base;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    static int &counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

struct TreeShape {
    std::vector<std::string> keys; // in walk order
    std::size_t pages = 0;
    std::size_t leafDepth = 0;
};

// Walks a closed index file's tree from its root page, checking that keys ascend,
// every page fits and every leaf lies at the same depth.
inline void checkTree(Vl6PagedFile &file, std::uint16_t root, TreeShape &shape,
                      std::set<std::uint32_t> &seen) {
    struct Walker {
        Vl6PagedFile &file;
        TreeShape &shape;
        std::set<std::uint32_t> &seen;
        std::uint16_t root;
        void walk(std::uint16_t no, std::size_t depth) {
            ASSERT_TRUE(seen.insert(no).second) << "page " << no << " reached twice";
            std::array<std::uint8_t, kPageBytes> bytes{};
            ASSERT_EQ(file.getRec(no, bytes), 0);
            Vl6Page page;
            ASSERT_TRUE(decodePage(bytes, page)) << "page " << no;
            ++shape.pages;
            if (page.leaf) {
                if (shape.leafDepth == 0)
                    shape.leafDepth = depth;
                ASSERT_EQ(depth, shape.leafDepth) << "leaf " << no;
                for (const auto &item : page.items)
                    shape.keys.push_back(item.key);
                return;
            }
            walk(page.left, depth + 1);
            for (const auto &item : page.items) {
                shape.keys.push_back(item.key);
                walk(item.child, depth + 1);
            }
        }
    } w{file, shape, seen, root};
    w.walk(root, 1);
    for (std::size_t i = 1; i < shape.keys.size(); ++i)
        ASSERT_LT(compareKeys(shape.keys[i - 1], shape.keys[i]), 0) << "at " << i;
}

} // namespace legacy::test
