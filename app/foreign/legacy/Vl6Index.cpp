/*
 * Keeps sorted keys, with a number for each, in B-trees stored as pages of a file, and finds,
 * steps through, adds and deletes them. A tree is known by its root page number, which makeTree or
 * selectTree must set before the key calls. path_ is the cursor: the page and position at each
 * level from the root down to the current key, or empty when there is no current key. Insertion
 * and deletion go down by recursion, hand items that do not fit back up to the parent, and leave
 * the cursor empty.
 */
#include "foreign/legacy/Vl6Index.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"

#include <algorithm>

namespace legacy {

namespace {

// A tree deeper than this is a damaged file (a page that links back to itself).
constexpr std::size_t kMaxDepth = 15;
// Below this many bytes a page is topped up from its neighbours after a deletion.
constexpr std::size_t kUnderfull = 666;
// Up to this many bytes, three gathered pages are first laid out as two.
constexpr std::size_t kTwoPageLimit = 2261;

struct SearchResult {
    bool found;
    std::size_t pos; // 1-based equal item when found, else the number of items below the key
};

// pos is an item number on a hit and a child slot on a miss. With keys b, d and f, searching d
// gives found at 2; searching e gives 2 as well, and slot 2 is the child between d and f. The scan
// stops at the first greater key, so items must stay in ascending order.
SearchResult searchPage(const Vl6Page &page, std::string_view key) {
    std::size_t i = 0;
    for (; i < page.items.size(); ++i) {
        int c = compareKeys(page.items[i].key, key);
        if (c == 0)
            return {true, i + 1};
        if (c > 0)
            break;
    }
    return {false, i};
}

// Slot 0 is the subtree before the first item and slot n the one after item n. A leaf gives 0,
// which ends the descents.
std::uint16_t childAt(const Vl6Page &page, std::size_t slot) {
    if (page.leaf)
        return 0;
    return slot == 0 ? page.left : page.items[slot - 1].child;
}

// The same item is larger on an inner page: a key of 10 characters counts 14 bytes on a leaf and
// 16 above, so an item that changes level must be measured for the level it goes to.
std::size_t sizeOn(bool leaf, const Vl6TreeItem &item) {
    return item.key.size() + (leaf ? 4 : 6);
}

} // namespace

Vl6Index::~Vl6Index() {
    // The status of close is lost here; a caller that must know whether the changes were written
    // calls close itself.
    if (file_.isOpen())
        close();
}

int Vl6Index::make(const std::string &path) {
    root_ = 0;
    path_.clear();
    return file_.make(path, kPageBytes);
}

int Vl6Index::open(const std::string &path) {
    root_ = 0;
    path_.clear();
    return file_.open(path, kPageBytes);
}

int Vl6Index::close() {
    if (!file_.isOpen())
        return kNotOpen;
    // The file is closed even when writing back fails, and the first error is the one returned.
    int status = cache_.writeBack(*this, true);
    int s = file_.close();
    return status ? status : s;
}

int Vl6Index::flush() {
    if (int s = cache_.writeBack(*this, false))
        return s;
    return file_.flush();
}

void Vl6Index::selectTree(std::uint16_t tree) {
    root_ = tree;
    path_.clear();
}

int Vl6Index::makeTree(std::uint16_t &page) {
    if (int s = cache_.newPage(*this, page))
        return s;
    if (int s = store(page, Vl6Page{}))
        return s;
    root_ = page;
    path_.clear();
    return kOk;
}

int Vl6Index::eraseSubtree(std::uint16_t number, std::size_t depth) {
    if (depth >= kMaxDepth)
        return kMalformed;
    Vl6Page page;
    if (int s = load(number, page))
        return s;
    if (!page.leaf) {
        if (int s = eraseSubtree(page.left, depth + 1))
            return s;
        for (const auto &item : page.items)
            if (int s = eraseSubtree(item.child, depth + 1))
                return s;
    }
    return cache_.release(*this, number);
}

int Vl6Index::eraseTree(std::uint16_t tree) {
    path_.clear();
    int s = eraseSubtree(tree, 0);
    root_ = 0;
    return s;
}

int Vl6Index::push(std::uint16_t page, std::size_t pos) {
    if (path_.size() >= kMaxDepth) {
        path_.clear();
        return kMalformed;
    }
    path_.push_back({page, pos});
    return kOk;
}

// Goes down from a page to its leftmost (or rightmost) leaf, pushing every level.
int Vl6Index::descend(std::uint16_t number, bool rightmost) {
    // Page 0 means no child, so a call for a leaf's child pushes nothing. Going right, the
    // position is the item count, which puts the cursor on the last item; going left it is 0,
    // before the first.
    while (number != 0) {
        Vl6Page page;
        if (int s = load(number, page))
            return s;
        std::size_t pos = rightmost ? page.items.size() : 0;
        if (int s = push(number, pos))
            return s;
        number = childAt(page, pos);
    }
    return kOk;
}

// Needs a non-empty path whose last position is 1 or more; nextKey and prevKey see to both before
// calling.
int Vl6Index::current(std::uint32_t &data, std::string &key) {
    Vl6Page page;
    if (int s = load(path_.back().page, page))
        return s;
    const auto &item = page.items[path_.back().pos - 1];
    data = item.data;
    key = item.key;
    return kOk;
}

// After an inner item the next key is the leftmost one in the child behind it; after a leaf item
// it is the next item, or the separator in the nearest page above with items left. With leaves c f
// and r under a root m, f is followed by m: the leaf is used up and popped, and the root's
// position goes from 0 to 1. Past the last key the cursor is emptied, so a further call starts
// again at the first.
int Vl6Index::nextKey(std::uint32_t &data, std::string &key) {
    if (root_ == 0)
        return kNotOpen;
    if (path_.empty()) {
        if (int s = descend(root_, false))
            return s;
    } else {
        Vl6Page page;
        if (int s = load(path_.back().page, page))
            return s;
        if (int s = descend(childAt(page, path_.back().pos), false))
            return s;
    }
    for (;;) {
        Vl6Page page;
        if (int s = load(path_.back().page, page))
            return s;
        if (path_.back().pos < page.items.size()) {
            ++path_.back().pos;
            return current(data, key);
        }
        if (path_.size() == 1) {
            path_.clear();
            return kNo;
        }
        path_.pop_back();
    }
}

int Vl6Index::prevKey(std::uint32_t &data, std::string &key) {
    if (root_ == 0)
        return kNotOpen;
    if (path_.empty()) {
        if (int s = descend(root_, true))
            return s;
    } else if (path_.back().pos > 0) {
        Vl6Page page;
        if (int s = load(path_.back().page, page))
            return s;
        // The lowered position is also the slot of the child just before the old item, and the
        // rightmost leaf under that child holds the previous key. On a leaf there is no child, and
        // the item before is the answer.
        std::size_t pos = --path_.back().pos;
        if (int s = descend(childAt(page, pos), true))
            return s;
    }
    while (path_.size() > 1 && path_.back().pos == 0)
        path_.pop_back();
    if (path_.back().pos == 0) {
        path_.clear();
        return kNo;
    }
    return current(data, key);
}

int Vl6Index::findKey(std::uint32_t &data, const std::string &key) {
    if (root_ == 0)
        return kNotOpen;
    path_.clear();
    std::uint16_t number = root_;
    while (number != 0) {
        Vl6Page page;
        if (int s = load(number, page))
            return s;
        SearchResult r = searchPage(page, key);
        if (int s = push(number, r.pos))
            return s;
        if (r.found) {
            data = page.items[r.pos - 1].data;
            return kOk;
        }
        number = childAt(page, r.pos);
    }
    // The cursor stands on the greatest key below the searched one, if any.
    while (path_.size() > 1 && path_.back().pos == 0)
        path_.pop_back();
    if (path_.back().pos == 0)
        path_.clear();
    return kNo;
}

// Gives the first key not below the searched one. A miss in findKey leaves the cursor just before
// it, or empty when no key is smaller, and nextKey steps on from there and overwrites key with the
// one found.
int Vl6Index::searchKey(std::uint32_t &data, std::string &key) {
    int s = findKey(data, key);
    if (s != kNo)
        return s;
    return nextKey(data, key);
}

// ---- insertion ----

int Vl6Index::addKey(std::uint32_t data, const std::string &key) {
    if (root_ == 0)
        return kNotOpen;
    if (key.size() > 255)
        return kInconsistent;
    path_.clear();
    std::vector<Vl6TreeItem> pending;
    int s = addStep(root_, Vl6TreeItem{key, data & kNilId, 0}, 0, pending);
    if (s == kOk && !pending.empty())
        s = splitRoot(pending.front());
    path_.clear();
    return s;
}

int Vl6Index::addStep(std::uint16_t number, const Vl6TreeItem &x, std::size_t level,
                      std::vector<Vl6TreeItem> &pending) {
    // Below a leaf the new item itself becomes the one to place, so leaves and inner pages take
    // items by the same route.
    if (number == 0) {
        pending.assign(1, x);
        return kOk;
    }
    Vl6Page page;
    if (int s = load(number, page))
        return s;
    SearchResult r = searchPage(page, x.key);
    // A key already present ends the insertion here on the way down, before a page has been
    // changed.
    if (r.found)
        return kNo;
    if (int s = push(number, r.pos))
        return s;
    std::vector<Vl6TreeItem> up;
    if (int s = addStep(childAt(page, r.pos), x, level + 1, up))
        return s;
    pending.clear();
    if (up.empty())
        return kOk;
    return place(level, up.front(), pending);
}

// Places an item that came up from below into the page at path level `level`, right
// after the path's position there. A full page first tries to pass one item to its
// left, then its right neighbour; otherwise it splits.
int Vl6Index::place(std::size_t level, const Vl6TreeItem &x, std::vector<Vl6TreeItem> &pending) {
    const std::uint16_t cNo = path_[level].page;
    const std::size_t k = path_[level].pos;
    Vl6Page c;
    if (int s = load(cNo, c))
        return s;
    if (c.used() + c.itemSize(x) <= kItemArea) {
        c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(k), x);
        return store(cNo, c);
    }
    if (level > 0) {
        bool done = false;
        if (int s = rotateLeft(c, cNo, x, k, level, done, pending))
            return s;
        if (done)
            return kOk;
        if (int s = rotateRight(c, cNo, x, k, level, done, pending))
            return s;
        if (done)
            return kOk;
    }
    return splitPage(c, cNo, k, x, pending);
}

// Makes room by sending the first item of C, counting x, up into the parent P and the old
// separator down to the end of L. With L holding a b, separator c, C holding d e f and new item g,
// L becomes a b c, the separator d and C e f g. done stays false, with nothing changed, when there
// is no left neighbour or a page would overflow.
int Vl6Index::rotateLeft(Vl6Page &c, std::uint16_t cNo, const Vl6TreeItem &x, std::size_t k,
                         std::size_t level, bool &done, std::vector<Vl6TreeItem> &pending) {
    const std::uint16_t pNo = path_[level - 1].page;
    const std::size_t j = path_[level - 1].pos; // c is the child of item j (0: leftmost)
    if (j == 0)
        return kOk;
    Vl6Page p, l;
    if (int s = load(pNo, p))
        return s;
    const std::uint16_t lNo = childAt(p, j - 1);
    if (int s = load(lNo, l))
        return s;
    const Vl6TreeItem &sep = p.items[j - 1];
    const bool hasN = j < p.items.size();
    const Vl6TreeItem &f = k == 0 ? x : c.items.front();
    const std::size_t h = c.leaf ? 4 : 6;
    // The item after the separator, if there is one, is taken out of P and handed back as pending.
    // The new separator may be longer than the old one, and place then puts that item in again at
    // the same position, splitting P if needed. Without such an item P itself must have the room.
    const std::size_t nSize = hasN ? sizeOn(false, p.items[j]) : 0;
    if (c.used() + c.itemSize(x) - (f.key.size() + h) > kItemArea ||
        p.used() + sizeOn(false, f) - sizeOn(false, sep) - nSize > kItemArea ||
        l.used() + sep.key.size() + h > kItemArea)
        return kOk;
    Vl6TreeItem moved = sep;
    // The subtree before the item that leaves C goes along under the old separator, and the one
    // after that item becomes C's leftmost child, so both stay between the right keys.
    moved.child = c.leaf ? 0 : c.left;
    Vl6TreeItem up = f;
    if (k == 0) {
        c.left = c.leaf ? 0 : x.child;
    } else {
        c.items.erase(c.items.begin());
        c.left = c.leaf ? 0 : up.child;
        c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(k - 1), x);
    }
    up.child = cNo;
    l.items.push_back(std::move(moved));
    pending.clear();
    if (hasN)
        pending.push_back(p.items[j]);
    p.items.erase(p.items.begin() + static_cast<std::ptrdiff_t>(j - 1),
                  p.items.begin() + static_cast<std::ptrdiff_t>(hasN ? j + 1 : j));
    p.items.insert(p.items.begin() + static_cast<std::ptrdiff_t>(j - 1), std::move(up));
    for (auto [no, pg] : {std::pair{lNo, &l}, std::pair{cNo, &c}, std::pair{pNo, &p}})
        if (int s = store(no, *pg))
            return s;
    done = true;
    return kOk;
}

// Mirror of rotateLeft: the last item of C, counting x, goes up and the separator goes down to the
// front of R. With C holding d e, new item f, separator g and R holding h, C stays d e, f becomes
// the separator and R becomes g h. P loses the old separator here and gets the new one when the
// caller passes pending to place, so P's size is not tested.
int Vl6Index::rotateRight(Vl6Page &c, std::uint16_t cNo, const Vl6TreeItem &x, std::size_t k,
                          std::size_t level, bool &done, std::vector<Vl6TreeItem> &pending) {
    const std::uint16_t pNo = path_[level - 1].page;
    const std::size_t j = path_[level - 1].pos;
    Vl6Page p, r;
    if (int s = load(pNo, p))
        return s;
    if (j >= p.items.size())
        return kOk;
    const Vl6TreeItem t = p.items[j];
    const std::uint16_t rNo = t.child;
    if (int s = load(rNo, r))
        return s;
    const bool gIsX = k == c.items.size();
    const Vl6TreeItem &g = gIsX ? x : c.items.back();
    const std::size_t h = c.leaf ? 4 : 6;
    if (c.used() + c.itemSize(x) - (g.key.size() + h) > kItemArea || r.used() + t.key.size() + h > kItemArea)
        return kOk;
    Vl6TreeItem down = t;
    down.child = r.leaf ? 0 : r.left;
    r.items.insert(r.items.begin(), std::move(down));
    Vl6TreeItem up = g;
    if (!gIsX) {
        c.items.pop_back();
        c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(k), x);
    }
    r.left = r.leaf ? 0 : up.child;
    up.child = rNo;
    p.items.erase(p.items.begin() + static_cast<std::ptrdiff_t>(j));
    pending.assign(1, std::move(up));
    for (auto [no, pg] : {std::pair{rNo, &r}, std::pair{cNo, &c}, std::pair{pNo, &p}})
        if (int s = store(no, *pg))
            return s;
    done = true;
    return kOk;
}

// Splits a full page with the new item at offset k: the item nearest the middle of
// the bytes goes up with the new right page as its child.
int Vl6Index::splitPage(Vl6Page &c, std::uint16_t cNo, std::size_t k, const Vl6TreeItem &x,
                        std::vector<Vl6TreeItem> &pending) {
    c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(k), x);
    return splitOverfull(c, cNo, pending);
}

int Vl6Index::splitOverfull(Vl6Page &c, std::uint16_t cNo, std::vector<Vl6TreeItem> &pending) {
    std::vector<Vl6TreeItem> seq = std::move(c.items);
    std::size_t total = 0;
    for (const auto &item : seq)
        total += sizeOn(c.leaf, item);
    // The difference between the bytes before and after an item falls and then rises along the
    // page, so the search ends when it stops falling. Item sizes 10, 10, 30 and 10 give
    // differences 50, 30, 10 and 50, and the third item goes up.
    std::size_t before = 0, median = 0, best = total + 1;
    for (std::size_t m = 0; m < seq.size(); ++m) {
        std::size_t size = sizeOn(c.leaf, seq[m]);
        std::size_t after = total - before - size;
        std::size_t d = after > before ? after - before : before - after;
        if (d >= best)
            break;
        best = d;
        median = m;
        before += size;
    }
    std::uint16_t newNo = 0;
    if (int s = cache_.newPage(*this, newNo))
        return s;
    Vl6Page right;
    right.leaf = c.leaf;
    // Keys between the median and the next item lie under the median's child, so that child
    // becomes the right page's leftmost one before the median is pointed at the new page.
    right.left = seq[median].child;
    right.items.assign(std::make_move_iterator(seq.begin() + static_cast<std::ptrdiff_t>(median) + 1),
                       std::make_move_iterator(seq.end()));
    Vl6TreeItem up = std::move(seq[median]);
    up.child = newNo;
    seq.resize(median);
    c.items = std::move(seq);
    if (int s = store(newNo, right))
        return s;
    if (int s = store(cNo, c))
        return s;
    pending.assign(1, std::move(up));
    return kOk;
}

// The root keeps its page number: its content moves to a new page, which becomes the
// leftmost child of a root holding only the median.
int Vl6Index::splitRoot(const Vl6TreeItem &median) {
    // By now the root page holds the left half and the median points to the right half. Trees are
    // selected by root page number, so the content moves and the number stays.
    Vl6Page old;
    if (int s = load(root_, old))
        return s;
    std::uint16_t copyNo = 0;
    if (int s = cache_.newPage(*this, copyNo))
        return s;
    if (int s = store(copyNo, old))
        return s;
    Vl6Page top;
    top.leaf = false;
    top.left = copyNo;
    top.items.push_back(median);
    return store(root_, top);
}

// ---- deletion ----

int Vl6Index::deleteKey(std::uint32_t &data, const std::string &key) {
    if (root_ == 0)
        return kNotOpen;
    path_.clear();
    Unwind out;
    int s = deleteStep(root_, key, data, 0, out);
    // A deletion can still overfill the root, because a replacement or a new separator may be
    // longer than the key it takes the place of.
    if (s == kOk && !out.pending.empty())
        s = splitRoot(out.pending.front());
    // A root left without items hands its only child's content up: the tree loses a
    // level and keeps its root page number.
    while (s == kOk) {
        Vl6Page top;
        if ((s = load(root_, top)))
            break;
        if (top.leaf || !top.items.empty())
            break;
        Vl6Page child;
        if (top.left == root_) {
            s = kMalformed;
            break;
        }
        // The child's content is stored in the root before the child's page is released. The loop
        // then looks at the root again, since the content moved up may have no items either.
        if ((s = load(top.left, child)) || (s = store(root_, child)))
            break;
        s = cache_.release(*this, top.left);
    }
    path_.clear();
    return s;
}

int Vl6Index::deleteStep(std::uint16_t number, const std::string &key, std::uint32_t &data, std::size_t depth,
                         Unwind &out) {
    if (depth >= kMaxDepth)
        return kMalformed;
    Vl6Page page;
    if (int s = load(number, page))
        return s;
    SearchResult r = searchPage(page, key);
    if (!r.found) {
        if (page.leaf)
            return kNo;
        Unwind sub;
        if (int s = deleteStep(childAt(page, r.pos), key, data, depth + 1, sub))
            return s;
        return fixUp(number, r.pos, sub, out);
    }
    data = page.items[r.pos - 1].data;
    if (page.leaf) {
        page.items.erase(page.items.begin() + static_cast<std::ptrdiff_t>(r.pos - 1));
        // Reported upward, because the neighbours to rebalance with are reached through the
        // parent. For the root, deleteKey ignores it.
        out.underfull = page.used() < kUnderfull;
        return store(number, page);
    }
    // An item on an inner page is replaced by the greatest key of the subtree before it.
    Unwind sub;
    Vl6TreeItem repl;
    if (int s = removeLast(childAt(page, r.pos - 1), repl, depth + 1, sub))
        return s;
    if (int s = load(number, page))
        return s;
    auto found = page.items.begin() + static_cast<std::ptrdiff_t>(r.pos - 1);
    if (found == page.items.end() || found->key != key)
        return kInconsistent;
    repl.child = found->child;
    page.items.erase(found);
    // Stored now because fixUp loads the page again by its number.
    if (int s = store(number, page))
        return s;
    // Appended last: items that came up from the same subtree are smaller, and fixUp inserts the
    // run in this order.
    sub.pending.push_back(std::move(repl));
    return fixUp(number, r.pos - 1, sub, out);
}

int Vl6Index::removeLast(std::uint16_t number, Vl6TreeItem &item, std::size_t depth, Unwind &out) {
    if (depth >= kMaxDepth)
        return kMalformed;
    Vl6Page page;
    if (int s = load(number, page))
        return s;
    if (page.leaf) {
        if (page.items.empty())
            return kMalformed;
        item = std::move(page.items.back());
        page.items.pop_back();
        out.underfull = page.used() < kUnderfull;
        return store(number, page);
    }
    Unwind sub;
    std::size_t n = page.items.size();
    if (int s = removeLast(childAt(page, n), item, depth + 1, sub))
        return s;
    return fixUp(number, n, sub, out);
}

// After a deletion below page P at position q: items that came up are placed after
// item q, an underfull child is rebalanced with its neighbours, and P splits when the
// placed items overfill it.
int Vl6Index::fixUp(std::uint16_t pNo, std::size_t q, Unwind &in, Unwind &out) {
    out = {};
    if (!in.underfull && in.pending.empty())
        return kOk;
    Vl6Page p;
    if (int s = load(pNo, p))
        return s;
    if (p.leaf)
        return kInconsistent;
    // Placed before the rebalancing, because a page split off below is reached only through the
    // item that came up. Slot q still names the same child, as the items go in behind it.
    p.items.insert(p.items.begin() + static_cast<std::ptrdiff_t>(q),
                   std::make_move_iterator(in.pending.begin()), std::make_move_iterator(in.pending.end()));
    if (in.underfull)
        if (int s = rebalance(p, q))
            return s;
    if (p.used() > kItemArea)
        return splitOverfull(p, pNo, out.pending);
    out.underfull = p.used() < kUnderfull;
    return store(pNo, p);
}

namespace {

// Lays a run of items out over n pages with a separator between neighbours, each page
// near an even share of the bytes and none above the item area.
bool distribute(std::vector<Vl6TreeItem> &seq, bool leaf, std::size_t n,
                std::vector<std::vector<Vl6TreeItem>> &pages, std::vector<Vl6TreeItem> &seps) {
    pages.assign(n, {});
    seps.clear();
    std::size_t remaining = 0;
    for (const auto &item : seq)
        remaining += sizeOn(leaf, item);
    std::size_t idx = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The share is worked out anew from the bytes left. Seven items of 10 bytes over two pages
        // give a target of 35: the first page takes four, the fifth item becomes the separator,
        // and the last page gets two.
        const std::size_t target = remaining / (n - i);
        std::size_t used = 0;
        // Each later page needs an item and each boundary a separator.
        const std::size_t reserve = 2 * (n - 1 - i);
        while (idx < seq.size() && seq.size() - idx - 1 >= reserve) {
            std::size_t size = sizeOn(leaf, seq[idx]);
            if (used > 0 && (used >= target || used + size > kItemArea))
                break;
            // Copied, not moved: after a false result rebalance calls again with one page more and
            // needs the whole run.
            pages[i].push_back(seq[idx++]);
            used += size;
        }
        if (pages[i].empty() || idx >= seq.size())
            return false;
        remaining -= used + sizeOn(leaf, seq[idx]);
        seps.push_back(seq[idx++]);
    }
    std::size_t used = 0;
    for (; idx < seq.size(); ++idx) {
        used += sizeOn(leaf, seq[idx]);
        pages.back().push_back(seq[idx]);
    }
    return used <= kItemArea && (n == 1 || !pages.back().empty());
}

} // namespace

// Gathers the underfull child at `slot` of P with up to two neighbours and the items of
// P between them, and lays them out again over as few pages as hold them (at most one
// page more than were gathered). P changes only in memory; the caller stores it.
int Vl6Index::rebalance(Vl6Page &p, std::size_t slot) {
    const std::size_t children = p.items.size() + 1;
    if (children < 2)
        return kOk;
    const std::size_t count = std::min<std::size_t>(3, children);
    // The window starts one slot to the left and is pushed back at the right end: with five
    // children, slot 4 gives children 2 to 4 and slot 0 gives 0 to 2.
    std::size_t first = slot == 0 ? 0 : slot - 1;
    first = std::min(first, children - count);
    std::vector<std::uint16_t> nos;
    std::vector<Vl6Page> pages(count);
    for (std::size_t i = 0; i < count; ++i) {
        nos.push_back(childAt(p, first + i));
        if (int s = load(nos.back(), pages[i]))
            return s;
        if (pages[i].leaf != pages[0].leaf)
            return kMalformed;
    }
    const bool leaf = pages[0].leaf;
    std::vector<Vl6TreeItem> seq;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            Vl6TreeItem sep = p.items[first + i - 1];
            // In the run a separator stands as an ordinary item, so it takes the leftmost child of
            // the page behind it. Its link to a page is set again once the new pages are known.
            sep.child = leaf ? 0 : pages[i].left;
            seq.push_back(std::move(sep));
        }
        for (auto &item : pages[i].items)
            seq.push_back(std::move(item));
    }
    std::vector<std::vector<Vl6TreeItem>> groups;
    std::vector<Vl6TreeItem> seps;
    std::size_t n = 1;
    while (!distribute(seq, leaf, n, groups, seps))
        if (++n > count + 1)
            return kInconsistent;
    while (nos.size() < n) {
        std::uint16_t no = 0;
        if (int s = cache_.newPage(*this, no))
            return s;
        nos.push_back(no);
    }
    const std::uint16_t firstLeft = pages[0].left;
    for (std::size_t i = 0; i < n; ++i) {
        Vl6Page page;
        page.leaf = leaf;
        // Must come before the separator's child is overwritten below: until then it is the
        // subtree between the separator and this page's first item.
        page.left = i == 0 ? firstLeft : (leaf ? 0 : seps[i - 1].child);
        page.items = std::move(groups[i]);
        if (i > 0)
            seps[i - 1].child = nos[i];
        if (int s = store(nos[i], page))
            return s;
    }
    for (std::size_t i = n; i < nos.size(); ++i)
        if (int s = cache_.release(*this, nos[i]))
            return s;
    // The count - 1 old separators give way to the n - 1 new ones, so merging three pages into two
    // takes one item from P. The link to the first page stays right because that page number is
    // reused.
    auto at = p.items.begin() + static_cast<std::ptrdiff_t>(first);
    at = p.items.erase(at, at + static_cast<std::ptrdiff_t>(count - 1));
    p.items.insert(at, std::make_move_iterator(seps.begin()), std::make_move_iterator(seps.end()));
    return kOk;
}

} // namespace legacy
