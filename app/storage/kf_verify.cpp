// Structure check of an index: every level is walked from its leftmost node along the
// successor chain and compared with the level above, so that a damaged tree is found before
// a change builds on it. Nothing is written.
#include <cstring>

#include "kf_internal.h"

namespace {

// Carries what the checks of one tree share: the engine context, the index, the caller's text and
// the key length k. VerifyOne calls Level once per level from the root down, and the children and
// separators Level collects become what the next level has to match. Level reads its nodes through
// Fetch, and the first failure ends the check, its code handed up unchanged to the caller of
// KfVerifyIndex.
struct Checker {
    KfEngineContext &c;
    KfFileControl *index;
    std::string *problem;
    int k;

    // Sets lastError and returns the same code, so a check can report and leave in one statement.
    // The text is optional: with a null `problem` only the code is kept.
    int Fail(const std::string &what, uint32_t node) {
        if (problem) {
            char line[160];
            std::snprintf(line, sizeof line, "%s (file %d, node %lu)", what.c_str(), index->fileNo,
                          (unsigned long)node);
            *problem = line;
        }
        return c.lastError = KF_FILE_DAMAGED;
    }

    // Fetches a node of the tree being checked; freed and foreign nodes are damage.
    int Fetch(uint32_t pos, KfNodeBuffer *&n) {
        n = pos ? qzgetnod(0, pos, index) : nullptr;
        if (!n)
            return Fail("node cannot be read", pos);
        if (n->Freed())
            return Fail("freed node in use", pos);
        return 0;
    }

    // Walks one level from `first`; `expected` (empty for the root level) lists the children
    // its parents named, in order. Collects this level's children into `below`.
    int Level(uint32_t first, const std::vector<uint32_t> &expected,
              const std::vector<std::vector<uint8_t>> &bounds, std::vector<uint32_t> &below,
              std::vector<std::vector<uint8_t>> &belowBounds, bool &leaf, uint64_t &entries) {
        below.clear();
        belowBounds.clear();
        KfNodeWalk walk(index);
        std::vector<uint8_t> prevKey;
        uint32_t prevNode = 0;
        // Position of the node within its level; it indexes `expected` and `bounds` alike, since
        // both gain one element per branch entry.
        size_t at = 0;
        for (uint32_t pos = first; pos;) {
            if (!walk.Step())
                return Fail("level runs in a circle", pos);
            KfNodeBuffer *n = nullptr;
            if (int rc = Fetch(pos, n))
                return rc;
            KfPin pin(n);
            if (at == 0)
                leaf = n->leaf != 0;
            else if ((n->leaf != 0) != leaf)
                return Fail("leaf and branch on one level", pos);
            if (!expected.empty()) {
                if (at >= expected.size() || expected[at] != pos)
                    return Fail("level chain differs from the parents' pointers", pos);
            } else if (at > 0) {
                return Fail("root has a successor", pos);
            }
            // Only leaves have their backward link compared; the first leaf must hold 0 there.
            if (leaf && n->predecessor != prevNode)
                return Fail("predecessor link broken", pos);
            for (int e = 1; e <= n->Count(); ++e) {
                const std::vector<uint8_t> whole = KfKeyCopy(n, e);
                const uint8_t *key = whole.data();
                // prevKey lives across nodes, so a node's first key is also compared with the last
                // key of the node before it.
                if (!prevKey.empty()) {
                    int cmp = std::memcmp(prevKey.data(), key, size_t(k));
                    // Leaf keys must rise strictly, while equal neighbours pass in a branch.
                    // Duplicates still fit the leaf rule because their record position is part of
                    // the k bytes: X at position 3 sorts before X at position 7.
                    if (leaf ? cmp >= 0 : cmp > 0)
                        return Fail("keys out of order", pos);
                }
                // A separator is the highest key its child may hold, itself included: under
                // separator M a child may end in M but not in N.
                if (!bounds.empty() && std::memcmp(key, bounds[at].data(), size_t(k)) > 0)
                    return Fail("key beyond its parent's separator", pos);
                prevKey.assign(key, key + k);
                if (!leaf) {
                    if (n->ptrs[size_t(e - 1)] == 0)
                        return Fail("branch entry without a child", pos);
                    below.push_back(n->ptrs[size_t(e - 1)]);
                    belowBounds.emplace_back(key, key + k);
                }
            }
            if (leaf)
                entries += uint64_t(n->Count());
            else if (n->Count() == 0)
                return Fail("empty branch node", pos);
            prevNode = pos;
            pos = n->successor;
            ++at;
        }
        // Catches a chain that stops too soon: with three children named and a successor of 0 in
        // the second, `at` ends at 2.
        if (!expected.empty() && at != expected.size())
            return Fail("level chain ends early", prevNode);
        return 0;
    }
};

int VerifyOne(KfEngineContext &c, KfFileControl *index, std::string *problem) {
    Checker ck{c, index, problem, index->hdr.keyLength};
    uint32_t root = index->hdr.root;
    if (!root) {
        if (index->hdr.entryCount != 0)
            return ck.Fail("entries counted in an empty index", 0);
        return 0;
    }
    std::vector<uint32_t> expected, below;
    std::vector<std::vector<uint8_t>> bounds, belowBounds;
    uint64_t entries = 0;
    uint32_t first = root;
    for (int depth = 0;; ++depth) {
        // Depth 0 is the root, so eleven levels pass and a twelfth fails.
        if (depth > 10)
            return ck.Fail("tree deeper than any index grows", first);
        bool leaf = false;
        if (int rc = ck.Level(first, expected, bounds, below, belowBounds, leaf, entries))
            return rc;
        if (leaf) {
            // A first leaf of 0 in the header is not compared.
            if (index->hdr.firstLeaf && index->hdr.firstLeaf != first)
                return ck.Fail("first leaf differs from the header", first);
            break;
        }
        // The swap leaves the old lists in `below` and `belowBounds`, which Level clears on entry.
        // `expected` cannot be empty here, as Level refuses a branch node without entries, so
        // front() is valid and an empty list still means the root level.
        expected.swap(below);
        bounds.swap(belowBounds);
        first = expected.front();
    }
    // A data file's free-space index counts records in the header, not keys.
    if (index->hdr.fileType == KF_INDEX && entries != index->hdr.entryCount)
        return ck.Fail("entry count differs from the header", root);
    return 0;
}

} // namespace

int KfVerifyIndex(int fileNo, std::string *problem) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (f->hdr.fileType == KF_FIXED_DATA || f->hdr.keyLength == 0)
        return c.lastError = KF_WRONG_FILE_TYPE;
    // Each member linked behind the file is checked as a tree of its own, with its own header and
    // key length.
    for (KfFileControl *m = f; m; m = m->nextMember)
        if (int rc = VerifyOne(c, m, problem))
            return rc;
    return c.lastError = 0;
}
