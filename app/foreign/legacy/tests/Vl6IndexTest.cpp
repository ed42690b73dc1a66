/*
 * Checks the index file from the bottom up: records and their free chain, the byte layout of a
 * page, then the trees built on those pages. The tree tests drive a Vl6Index through a page cache
 * and compare its answers with expected keys, or read pages through a second Vl6PagedFile to see
 * the shape left on disk. That second reader sees just what has been written, so a test flushes or
 * closes the index before it looks. Record 0 of a file is its header, so page numbers start at 1,
 * and a tree is selected by the number of its root page.
 */
#include "LegacyTestSupport.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Index.h"

#include <fstream>
#include <map>
#include <random>

using namespace legacy;
using legacy::test::ScratchFolder;

namespace {

// Characters that are not hex digits are skipped, so the test data can be spaced by field. Digits
// are then taken in pairs and an odd last one is dropped: "0B 00 7" gives 0B 00.
std::vector<std::uint8_t> fromHex(const std::string &hex) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// The rest of the page stays zero, which the round-trip test relies on when it compares whole
// pages. The copy does not check the length, so the text must not describe more than kPageBytes
// bytes.
std::array<std::uint8_t, kPageBytes> pageBytes(const std::string &hex) {
    std::array<std::uint8_t, kPageBytes> page{};
    auto bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), page.begin());
    return page;
}

// With the cursor cleared, nextKey starts at the lowest key and prevKey at the highest, so one
// helper serves both directions. Any code but kOk ends the walk, so an error shows up as a list
// that is too short.
std::vector<std::string> walk(Vl6Index &index, bool backwards = false) {
    std::vector<std::string> keys;
    std::uint32_t ref = 0;
    std::string key;
    index.clearKey();
    while ((backwards ? index.prevKey(ref, key) : index.nextKey(ref, key)) == kOk)
        keys.push_back(key);
    return keys;
}

// Counting from 100000 gives six digits for n below 900000, so byte order matches number order: 9
// and 10 become 100009 and 100010, where a plain "9" would sort after "10". The length must be at
// least 6, or the resize cuts digits off.
std::string longKey(int n, std::size_t length) {
    std::string k = std::to_string(100000 + n);
    k.resize(length, 'x');
    return k;
}

// The order of the members matters: path is built from folder and index from cache, so each comes
// after what it needs. Destruction runs the other way, so the index goes before its cache and the
// folder goes last.
struct Fixture {
    ScratchFolder folder;
    Vl6PageCache cache;
    Vl6Index index{cache};
    std::string path = folder.file("Vellicor3.Dat");

    // The header takes record 0, so the first tree gets page 1, which reopen and the rawPage(1)
    // calls count on. Tests add keys straight after this call without selectTree, so makeTree has
    // to leave the new tree selected. A failing ASSERT returns from this helper alone, and the
    // test goes on.
    void makeWithTree() {
        ASSERT_EQ(index.make(path), kOk);
        std::uint16_t page = 0;
        ASSERT_EQ(index.makeTree(page), kOk);
        ASSERT_EQ(page, 1);
    }
    void reopen() {
        ASSERT_EQ(index.close(), kOk);
        ASSERT_EQ(index.open(path), kOk);
        index.selectTree(1);
    }
    // Reads the page from the file and not through the cache, so changes still waiting in the
    // cache are not seen. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    Vl6Page rawPage(std::uint16_t no) {
        Vl6PagedFile file;
        EXPECT_EQ(file.open(path, kPageBytes), kOk);
        std::array<std::uint8_t, kPageBytes> bytes{};
        EXPECT_EQ(file.getRec(no, bytes), kOk);
        Vl6Page page;
        EXPECT_TRUE(decodePage(bytes, page));
        return page;
    }
};

} // namespace

// ---- the file layer ----

TEST(Vl6PagedFile, FreeChainAndRecordCount) {
    ScratchFolder folder;
    const std::string path = folder.file("x.idx");
    std::vector<std::uint8_t> rec(kPageBytes, 0xAB);
    {
        Vl6PagedFile f;
        ASSERT_EQ(f.make(path, kPageBytes), kOk);
        std::uint32_t n = 0;
        ASSERT_EQ(f.addRec(n, rec), kOk);
        EXPECT_EQ(n, 1u);
        // The count includes the header record, hence 2 with one page stored.
        EXPECT_EQ(f.recordCount(), 2u);
        // Deleting the only page and adding another reuses record 1.
        ASSERT_EQ(f.deleteRec(1), kOk);
        ASSERT_EQ(f.addRec(n, rec), kOk);
        EXPECT_EQ(n, 1u);
        EXPECT_EQ(f.recordCount(), 2u);
        ASSERT_EQ(f.close(), kOk);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 2 * kPageBytes);
    // A file whose last close never happened: the header still says one record, yet
    // the count comes from the size.
    {
        std::fstream s(path, std::ios::in | std::ios::out | std::ios::binary);
        // Record 2 starts at the current end of the file, so this write lengthens it to three
        // records without touching the header.
        s.seekp(2 * kPageBytes);
        s.write(reinterpret_cast<const char *>(rec.data()), static_cast<std::streamsize>(rec.size()));
    }
    Vl6PagedFile f;
    ASSERT_EQ(f.open(path, kPageBytes), kOk);
    EXPECT_EQ(f.recordCount(), 3u);
    std::array<std::uint8_t, kPageBytes> out{};
    EXPECT_EQ(f.getRec(2, out), kOk);
    // Three records are numbered 0 to 2, so 3 is the first number out of range.
    EXPECT_EQ(f.getRec(3, out), kMalformed);
}

TEST(Vl6PagedFile, DamagedHeadersAreRefused) {
    struct Case {
        const char *name;
        std::string hex;
    } cases[] = {
        {"free head outside the file", "05 00 01 00 00 00 02 00"},
        {"free head names the header", "00 00 01 00 00 00 02 00"},
        {"shorter than a header", "FF FF"},
    };
    for (const auto &c : cases) {
        ScratchFolder folder;
        auto bytes = fromHex(c.hex);
        // The 8-byte headers are padded to a file of two records, where page 1 is the one page a
        // free chain could name: 5 lies outside and 0 is the header itself. The 2-byte case stays
        // short.
        if (bytes.size() >= 8)
            bytes.resize(2 * kPageBytes, 0);
        std::ofstream(folder.file("d.idx"), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Vl6PagedFile f;
        EXPECT_EQ(f.open(folder.file("d.idx"), kPageBytes), kMalformed) << c.name;
        EXPECT_FALSE(f.isOpen()) << c.name;
    }
}

// ---- page layout ----

TEST(Vl6Page, HandWrittenLeafAndInnerPages) {
    // Leaf: leftmost 0, leaf 1, used 11, last item at offset 7; items "AB" -> id 1,
    // "C" -> id 256 (stored word first: 01 00 00).
    auto leaf = pageBytes("00 00 01 0B 00 07 00"
                          "02 41 42 00 00 01"
                          "01 43 01 00 00");
    // Item offsets count from 1 at the first byte after the 7-byte header. "AB" takes 1 + 2 + 3 =
    // 6 bytes from offset 1, so "C" begins at 7, and 6 + 5 gives the used count 11.
    Vl6Page page;
    ASSERT_TRUE(decodePage(leaf, page));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].key, "AB");
    EXPECT_EQ(page.items[0].data, 1u);
    EXPECT_EQ(page.items[1].key, "C");
    EXPECT_EQ(page.items[1].data, 256u);
    std::array<std::uint8_t, kPageBytes> again{};
    encodePage(page, again);
    EXPECT_EQ(again, leaf);

    // Inner: leftmost 2, one item "M" -> id 3 with child 3.
    auto inner = pageBytes("02 00 00 07 00 01 00"
                           "01 4D 00 00 03 03 00");
    // Inner items carry a 2-byte child after the id, so "M" takes 1 + 1 + 3 + 2 = 7 bytes. Keys
    // below "M" are found under left, keys above it under child.
    ASSERT_TRUE(decodePage(inner, page));
    EXPECT_FALSE(page.leaf);
    EXPECT_EQ(page.left, 2);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].child, 3);
    encodePage(page, again);
    EXPECT_EQ(again, inner);
}

TEST(Vl6Page, DamagedPagesAreRefused) {
    // The used count, the last offset and the items have to agree. In the second case an item of
    // length 5 needs 1 + 5 + 3 = 9 bytes while used says 6; in the third, used is right at 11 but
    // the last offset says 1 where the second item starts at 7.
    struct Case {
        const char *name;
        std::string hex;
    } cases[] = {
        {"used beyond the item area", "00 00 01 E9 03 00 00"},
        {"item runs past the used bytes", "00 00 01 06 00 01 00 05 41 42 00 00 01"},
        {"wrong last-item offset", "00 00 01 0B 00 01 00 02 41 42 00 00 01 01 43 01 00 00"},
        {"keys out of order", "00 00 01 0B 00 07 00 02 43 42 00 00 01 01 41 01 00 00"},
        {"equal keys", "00 00 01 0A 00 06 00 01 41 00 00 01 01 41 00 00 02"},
        {"inner page without leftmost child", "00 00 00 07 00 01 00 01 4D 00 00 03 03 00"},
        {"inner item without child", "02 00 00 07 00 01 00 01 4D 00 00 03 00 00"},
        {"leaf with a leftmost child", "02 00 01 00 00 00 00"},
    };
    for (const auto &c : cases) {
        Vl6Page page;
        EXPECT_FALSE(decodePage(pageBytes(c.hex), page)) << c.name;
    }
}

// ---- trees ----

TEST(Vl6Index, EmptyTreeAndCursorRules) {
    Fixture fx;
    fx.makeWithTree();
    auto &ix = fx.index;
    std::uint32_t ref = 0;
    std::string key;
    // An empty tree answers kNo in both directions, the same code as a missing key, and not an
    // error.
    EXPECT_EQ(ix.nextKey(ref, key), kNo);
    EXPECT_EQ(ix.prevKey(ref, key), kNo);

    for (auto [k, r] : {std::pair{"B", 2u}, {"D", 4u}, {"F", 6u}})
        ASSERT_EQ(ix.addKey(r, k), kOk);
    EXPECT_EQ(ix.addKey(9, "D"), kNo);
    ASSERT_EQ(ix.findKey(ref, "D"), kOk);
    EXPECT_EQ(ref, 4u); // the duplicate changed nothing

    // A key between two stored keys: not found, the next step gives the greater one.
    EXPECT_EQ(ix.findKey(ref, "C"), kNo);
    ASSERT_EQ(ix.nextKey(ref, key), kOk);
    EXPECT_EQ(key, "D");
    key = "C";
    // key is both question and answer: it goes in as "C" and comes out as the stored key, and ref
    // gets the id of that key.
    ASSERT_EQ(ix.searchKey(ref, key), kOk);
    EXPECT_EQ(key, "D");
    EXPECT_EQ(ref, 4u);
    key = "G";
    EXPECT_EQ(ix.searchKey(ref, key), kNo);
    // Below every key: the cursor is cleared, so the next step gives the first key.
    EXPECT_EQ(ix.findKey(ref, "A"), kNo);
    ASSERT_EQ(ix.nextKey(ref, key), kOk);
    EXPECT_EQ(key, "B");
    // After the end, stepping starts again at the first key.
    while (ix.nextKey(ref, key) == kOk) {
    }
    ASSERT_EQ(ix.nextKey(ref, key), kOk);
    EXPECT_EQ(key, "B");
    // A prefix sorts first; bytes compare unsigned.
    ASSERT_EQ(ix.addKey(7, "BA"), kOk);
    // 0xE1 is 225 unsigned but -31 as a signed char, which would put this key before "B".
    ASSERT_EQ(ix.addKey(8, "\xE1"), kOk);
    EXPECT_EQ(walk(ix), (std::vector<std::string>{"B", "BA", "D", "F", "\xE1"}));
    EXPECT_EQ(walk(ix, true), (std::vector<std::string>{"\xE1", "F", "D", "BA", "B"}));
}

// A tree is known by the number of its root page, so the root has to stay page 1 when it splits.
// Its items move to two other pages, and page 1 becomes an inner page with one separator between
// them.
TEST(Vl6Index, FirstRootSplitKeepsTheRootPage) {
    Fixture fx;
    fx.makeWithTree();
    int n = 0;
    // 100-byte keys take 104 bytes on a leaf: nine fit, the tenth splits the root.
    for (; n < 10; ++n)
        ASSERT_EQ(fx.index.addKey(static_cast<std::uint32_t>(n), longKey(n, 100)), kOk);
    fx.reopen();
    Vl6Page root = fx.rawPage(1);
    EXPECT_FALSE(root.leaf);
    ASSERT_EQ(root.items.size(), 1u);
    Vl6Page low = fx.rawPage(root.left), high = fx.rawPage(root.items[0].child);
    EXPECT_TRUE(low.leaf);
    EXPECT_TRUE(high.leaf);
    EXPECT_NE(root.left, 1);
    // The separator is held in the root and not repeated in a leaf, so ten keys are nine in the
    // leaves plus one above them.
    EXPECT_EQ(low.items.size() + high.items.size() + 1, 10u);
    EXPECT_LT(compareKeys(low.items.back().key, root.items[0].key), 0);
    EXPECT_LT(compareKeys(root.items[0].key, high.items.front().key), 0);
}

TEST(Vl6Index, FullPageHandsAnItemToItsNeighbour) {
    Fixture fx;
    fx.makeWithTree();
    auto &ix = fx.index;
    // 255-byte keys take 259 bytes: three per leaf. After the first split the left
    // leaf has room; filling the right leaf then rotates into it instead of splitting.
    for (int n = 0; n < 4; ++n)
        ASSERT_EQ(ix.addKey(static_cast<std::uint32_t>(n), longKey(n, 255)), kOk);
    ASSERT_EQ(ix.flush(), kOk);
    const auto pagesBefore = ix.file().recordCount();
    Vl6Page root = fx.rawPage(1);
    // Four keys are one separator and three keys shared between the two leaves, so the left leaf
    // holds fewer than three.
    const auto lowBefore = fx.rawPage(root.left).items.size();
    ASSERT_LT(lowBefore, 3u);
    int n = 4;
    // Rising keys go to the rightmost leaf, so this fills it to three and leaves the left one
    // alone. The flush inside the loop lets the condition see the key just added.
    while (fx.rawPage(fx.rawPage(1).items.back().child).items.size() < 3) {
        ASSERT_EQ(ix.addKey(static_cast<std::uint32_t>(n), longKey(n, 255)), kOk);
        ++n;
        ASSERT_EQ(ix.flush(), kOk);
    }
    // A fourth key in the right leaf would need 4 * 259 = 1036 bytes, which do not fit. The
    // separator moves down into the left leaf instead, and an item from the right side takes its
    // place in the root.
    ASSERT_EQ(ix.addKey(static_cast<std::uint32_t>(n), longKey(n, 255)), kOk);
    ASSERT_EQ(ix.flush(), kOk);
    EXPECT_EQ(ix.file().recordCount(), pagesBefore) << "a rotation needs no new page";
    root = fx.rawPage(1);
    EXPECT_EQ(fx.rawPage(root.left).items.size(), lowBefore + 1);
    std::vector<std::string> want;
    for (int i = 0; i <= n; ++i)
        want.push_back(longKey(i, 255));
    EXPECT_EQ(walk(ix), want);
    // Once both neighbours are full, the page splits.
    ASSERT_EQ(ix.addKey(99, longKey(++n, 255)), kOk);
    // Two leaves and the separator hold at most 3 + 1 + 3 = 7 keys, so the eighth needs a new
    // page. Two adds reach it whether the left leaf began with one key or two.
    ASSERT_EQ(ix.addKey(99, longKey(++n, 255)), kOk);
    ASSERT_EQ(ix.flush(), kOk);
    EXPECT_GT(ix.file().recordCount(), pagesBefore);
}

TEST(Vl6Index, DeletingEverythingLeavesAnEmptyLeafRoot) {
    Fixture fx;
    fx.makeWithTree();
    for (int n = 0; n < 200; ++n)
        ASSERT_EQ(fx.index.addKey(static_cast<std::uint32_t>(n), longKey(n, 40)), kOk);
    std::uint32_t ref = 0;
    EXPECT_EQ(fx.index.deleteKey(ref, "absent"), kNo);
    // deleteKey hands back the id of the removed key. Taking keys from the lowest up drains the
    // left side again and again, so pages have to be merged and the tree has to lose its levels
    // until page 1 is a leaf once more.
    for (int n = 0; n < 200; ++n) {
        ASSERT_EQ(fx.index.deleteKey(ref, longKey(n, 40)), kOk) << n;
        EXPECT_EQ(ref, static_cast<std::uint32_t>(n));
    }
    fx.reopen();
    Vl6Page root = fx.rawPage(1);
    EXPECT_TRUE(root.leaf);
    // The empty root keeps its page, so it and the header are the two records that the free count
    // below leaves out.
    EXPECT_TRUE(root.items.empty());
    // Every other page went back on the free chain.
    EXPECT_EQ(fx.index.file().freeCount(), fx.index.file().recordCount() - 2);
}

TEST(Vl6Index, ErasedTreeGivesItsRootToTheNextTree) {
    Fixture fx;
    fx.makeWithTree();
    std::uint16_t second = 0;
    ASSERT_EQ(fx.index.makeTree(second), kOk);
    EXPECT_EQ(second, 2);
    // makeTree left the second tree selected, so tree 1 has to be chosen again before it is
    // filled. Fifty items of 64 bytes take 3200 bytes, more than one page holds, so eraseTree has
    // several pages to free.
    fx.index.selectTree(1);
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(fx.index.addKey(static_cast<std::uint32_t>(n), longKey(n, 60)), kOk);
    ASSERT_EQ(fx.index.eraseTree(1), kOk);
    std::uint16_t page = 0;
    // The next page handed out must be the old root and not another page of the erased tree, so
    // that the new tree takes over number 1.
    ASSERT_EQ(fx.index.makeTree(page), kOk);
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(walk(fx.index).empty());
}

TEST(Vl6Index, DamagedLinksGiveAnErrorNotALoop) {
    Fixture fx;
    fx.makeWithTree();
    for (int n = 0; n < 30; ++n)
        ASSERT_EQ(fx.index.addKey(static_cast<std::uint32_t>(n), longKey(n, 100)), kOk);
    // Closed before the edit, so that this index cannot later write a cached root over the changed
    // one.
    ASSERT_EQ(fx.index.close(), kOk);
    struct Case {
        const char *name;
        std::uint16_t leftmost;
    } cases[] = {{"root is its own child", 1}, {"child beyond the file", 4000}};
    for (const auto &c : cases) {
        Vl6PagedFile file;
        ASSERT_EQ(file.open(fx.path, kPageBytes), kOk);
        std::array<std::uint8_t, kPageBytes> bytes{};
        ASSERT_EQ(file.getRec(1, bytes), kOk);
        // The first two bytes of a page are its leftmost child, low byte first: 4000 is 0x0FA0 and
        // goes in as A0 0F. The second case overwrites the link set by the first.
        bytes[0] = static_cast<std::uint8_t>(c.leftmost);
        bytes[1] = static_cast<std::uint8_t>(c.leftmost >> 8);
        ASSERT_EQ(file.putRec(1, bytes), kOk);
        ASSERT_EQ(file.close(), kOk);
        // A new cache holds no page from before the edit, so the root has to come from the file.
        Vl6PageCache cache;
        Vl6Index ix(cache);
        ASSERT_EQ(ix.open(fx.path), kOk);
        ix.selectTree(1);
        std::uint32_t ref = 0;
        std::string key;
        // All four calls have to follow the leftmost link: the step to the first key, the lowest
        // stored key looked up and deleted, and "0", which sorts before "100000".
        EXPECT_EQ(ix.nextKey(ref, key), kMalformed) << c.name;
        EXPECT_EQ(ix.findKey(ref, longKey(0, 100)), kMalformed) << c.name;
        EXPECT_EQ(ix.addKey(1, "0"), kMalformed) << c.name;
        EXPECT_EQ(ix.deleteKey(ref, longKey(0, 100)), kMalformed) << c.name;
    }
}

// Random insertions and deletions in two trees of one file and a tree of a second
// file, all through one 15-page cache, checked against a model after every reopen.
TEST(Vl6Index, MatchesAModelAcrossReopens) {
    // Key length decides how pages fill. Keys of 200 to 255 bytes fit three or four to a leaf, so
    // splits and merges come often, while short keys make wide pages.
    struct Profile {
        const char *name;
        std::size_t minLen, maxLen;
    } profiles[] = {{"short keys", 1, 12}, {"long keys", 200, 255}, {"mixed", 1, 255}};
    for (const auto &prof : profiles) {
        SCOPED_TRACE(prof.name);
        ScratchFolder folder;
        Vl6PageCache cache;
        Vl6Index a(cache), b(cache);
        const std::string pathA = folder.file("Vellicor3.Dat"), pathB = folder.file("Vellicor4.Dat");
        ASSERT_EQ(a.make(pathA), kOk);
        ASSERT_EQ(b.make(pathB), kOk);
        std::uint16_t t = 0;
        ASSERT_EQ(a.makeTree(t), kOk);
        ASSERT_EQ(a.makeTree(t), kOk);
        ASSERT_EQ(b.makeTree(t), kOk);
        // model[0] and model[1] stand for trees 1 and 2 of file a, model[2] for tree 1 of file b.
        // std::map keeps its keys in byte order, the order that walk has to return.
        std::map<std::string, std::uint32_t> model[3];
        std::mt19937 rng(7);
        auto randomKey = [&] {
            std::uniform_int_distribution<std::size_t> len(prof.minLen, prof.maxLen);
            std::uniform_int_distribution<int> ch(0, 3); // a small alphabet makes collisions
            std::string k(len(rng), 'A');
            for (auto &c : k)
                c = static_cast<char>('A' + ch(rng));
            return k;
        };
        // Models 0 and 1 share one index, so the tree has to be selected again before each
        // operation. The returned reference serves the chosen model until the next call.
        auto treeOf = [&](int m) -> Vl6Index & {
            Vl6Index &ix = m == 2 ? b : a;
            ix.selectTree(m == 1 ? 2 : 1);
            return ix;
        };
        for (int round = 0; round < 4; ++round) {
            for (int op = 0; op < 1500; ++op) {
                int m = static_cast<int>(rng() % 3);
                Vl6Index &ix = treeOf(m);
                // Deletions are 35 in 100 for three rounds and 70 in the last. The trees first
                // grow, by about 450 keys a round less the duplicates, and then shrink.
                bool remove = !model[m].empty() && rng() % 100 < (round == 3 ? 70u : 35u);
                if (remove) {
                    auto it = model[m].begin();
                    std::advance(it, rng() % model[m].size());
                    std::uint32_t ref = 0;
                    ASSERT_EQ(ix.deleteKey(ref, it->first), kOk);
                    ASSERT_EQ(ref, it->second);
                    model[m].erase(it);
                } else {
                    std::string k = randomKey();
                    // An id is stored in three bytes, and kNilId has all 24 bits set, so it serves
                    // as the mask.
                    std::uint32_t r = rng() & kNilId;
                    // emplace leaves an existing entry alone, just as addKey must keep the first
                    // id when it answers kNo.
                    bool fresh = model[m].emplace(k, r).second;
                    ASSERT_EQ(ix.addKey(r, k), fresh ? kOk : kNo);
                }
            }
            ASSERT_EQ(a.close(), kOk);
            ASSERT_EQ(b.close(), kOk);
            ASSERT_EQ(a.open(pathA), kOk);
            ASSERT_EQ(b.open(pathB), kOk);
            for (int m = 0; m < 3; ++m) {
                Vl6Index &ix = treeOf(m);
                std::vector<std::string> want;
                for (const auto &[k, r] : model[m])
                    want.push_back(k);
                ASSERT_EQ(walk(ix), want) << "tree " << m;
                std::reverse(want.begin(), want.end());
                ASSERT_EQ(walk(ix, true), want) << "tree " << m;
                for (const auto &[k, r] : model[m]) {
                    std::uint32_t ref = 0;
                    ASSERT_EQ(ix.findKey(ref, k), kOk);
                    ASSERT_EQ(ref, r);
                }
            }
        }
        ASSERT_EQ(a.close(), kOk);
        ASSERT_EQ(b.close(), kOk);
        // Shape: ordered keys, all leaves at one depth, and no page lost or shared.
        for (auto [path, trees] : {std::pair{pathA, 2}, std::pair{pathB, 1}}) {
            Vl6PagedFile file;
            ASSERT_EQ(file.open(path, kPageBytes), kOk);
            // Both trees of a file add to the same set, so a page used by two trees can be
            // noticed. Page numbers mean something within one file, hence a new set for the next.
            std::set<std::uint32_t> seen;
            for (std::uint16_t tree = 1; tree <= trees; ++tree) {
                legacy::test::TreeShape shape;
                legacy::test::checkTree(file, tree, shape, seen);
            }
            // Apart from the header, a page is either in a tree or on the free chain. With 40
            // records, the two counts must add up to 39.
            EXPECT_EQ(seen.size() + file.freeCount(), file.recordCount() - 1);
        }
    }
}
