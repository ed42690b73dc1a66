// Matching of compiled patterns: continuation passing with backtracking, the
// parse tree built from the variables of the successful path, and the pooled
// allocation of pattern nodes.
//
// A continuation (TTxCont) says what follows the node being matched: another
// sequence, the end of a variable (which closes its parse entry), or "accept"
// for an item of a repetition, which is matched on its own. Parse events are
// pushed on one vector while matching and cut back on every backtrack, so when
// the whole pattern succeeds the vector holds exactly the successful path.
#include <algorithm>
#include <vector>

#include "TTxPatternLib.h"

struct TTxCont {
    enum Kind { kSeq, kVarEnd, kAccept } fKind;
    const TTxPatternNode *fNode; // kSeq: the sequence that follows
    const TTxCont *fUp;          // what follows after that
};

namespace {

// Beyond this many nested alternations, repetitions and variables a match
// fails instead of exhausting the stack.
constexpr int kMaxDepth = 20000;

struct Event {
    enum Type { kOpenVar, kOpenRep, kClose } fType;
    int fID;
    int fPos;
};

} // namespace

struct TTxMatchState {
    const uint8_t *fText = nullptr;
    int fLast = 0;
    int fEnd = 0;       // end of the whole match
    int fAcceptEnd = 0; // end of the last item matched on its own
    int fDepth = 0;
    std::vector<Event> fEvents;
    std::vector<int> fReps; // per repetition: its end and the event mark after it
};

namespace {

// Reused between matches; FreeMatchFramePool releases what it holds.
thread_local TTxMatchState tState;

bool MatchFrom(TTxMatchState &st, const TTxPatternNode *node, int pos, const TTxCont *k);

// The end of a sequence: continue with whatever follows it.
bool Continue(TTxMatchState &st, int pos, const TTxCont *k) {
    if (!k) {
        st.fEnd = pos - 1;
        return true;
    }
    switch (k->fKind) {
    case TTxCont::kSeq:
        return MatchFrom(st, k->fNode, pos, k->fUp);
    case TTxCont::kAccept:
        st.fAcceptEnd = pos - 1;
        return true;
    case TTxCont::kVarEnd: {
        st.fEvents.push_back({Event::kClose, 0, pos - 1});
        if (Continue(st, pos, k->fUp))
            return true;
        st.fEvents.pop_back();
        return false;
    }
    }
    return false;
}

// Matches a sequence; runs of single-byte nodes are matched in a loop so that a
// long literal costs no stack.
bool MatchFrom(TTxMatchState &st, const TTxPatternNode *node, int pos, const TTxCont *k) {
    while (node && node->fKind <= 3) {
        if (pos < 0 || pos > st.fLast)
            return false;
        uint8_t c = st.fText[pos];
        bool ok = node->fKind == 2 ||
                  (node->fKind == 1 ? static_cast<const TLitCharNode *>(node)->fChar == c
                                    : static_cast<const TCharSetNode *>(node)->fSet.Contains(c));
        if (!ok)
            return false;
        ++pos;
        node = node->fNext;
    }
    if (!node)
        return Continue(st, pos, k);
    if (st.fDepth >= kMaxDepth)
        return false;
    ++st.fDepth;
    bool ok = node->Match(st, pos, k);
    --st.fDepth;
    return ok;
}

// The continuation "node's sequence, then k", without a frame when nothing follows.
const TTxCont *Then(const TTxPatternNode *next, const TTxCont *k, TTxCont &frame) {
    if (!next)
        return k;
    frame = {TTxCont::kSeq, next, k};
    return &frame;
}

// Builds the parse tree from the events of the successful path.
std::unique_ptr<TTxParsing> BuildParse(const std::vector<Event> &events) {
    std::unique_ptr<TTxParsing> root;
    TTxParsing *rootLast = nullptr;
    struct Open {
        TTxParsing *entry;
        TTxParsing *lastChild;
    };
    std::vector<Open> stack;
    for (const Event &e : events) {
        if (e.fType == Event::kClose) {
            if (!stack.empty()) {
                stack.back().entry->fEnd = e.fPos;
                stack.pop_back();
            }
            continue;
        }
        auto entry = std::make_unique<TTxParsing>(e.fType == Event::kOpenVar ? e.fID : 0, e.fPos, e.fPos - 1);
        TTxParsing *raw = entry.get();
        if (stack.empty()) {
            if (rootLast)
                rootLast->fNext = std::move(entry);
            else
                root = std::move(entry);
            rootLast = raw;
        } else {
            Open &parent = stack.back();
            if (parent.lastChild)
                parent.lastChild->fNext = std::move(entry);
            else
                parent.entry->fChild = std::move(entry);
            parent.lastChild = raw;
        }
        stack.push_back({raw, nullptr});
    }
    return root;
}

// Block pool for pattern nodes: a freed node goes to the head of the list and
// the next node is taken from there.
constexpr size_t kNodeBlock = 128;

// Set once the thread's pool is gone: nodes freed later (by static objects at
// exit) go straight back to the heap.
thread_local bool tPoolClosed = false;

struct NodePool {
    struct Block {
        Block *next;
    };
    Block *head = nullptr;
    ~NodePool() {
        Clear();
        tPoolClosed = true;
    }
    void Clear() {
        while (head) {
            Block *b = head;
            head = b->next;
            ::operator delete(b);
        }
    }
};

thread_local NodePool tNodePool;

} // namespace

void *TTxPatternNode::operator new(size_t size) {
    if (size <= kNodeBlock && !tPoolClosed && tNodePool.head) {
        auto *b = tNodePool.head;
        tNodePool.head = b->next;
        return b;
    }
    return ::operator new(std::max(size, kNodeBlock));
}

void TTxPatternNode::operator delete(void *p, size_t size) {
    if (!p)
        return;
    if (size <= kNodeBlock && !tPoolClosed) {
        auto *b = static_cast<NodePool::Block *>(p);
        b->next = tNodePool.head;
        tNodePool.head = b;
        return;
    }
    ::operator delete(p);
}

void FreePatternNodePool() {
    tNodePool.Clear();
}

void FreeMatchFramePool() {
    std::vector<Event>().swap(tState.fEvents);
    std::vector<int>().swap(tState.fReps);
}

TTxParsing::~TTxParsing() {
    // Long chains of siblings (many repetitions) are freed in a loop.
    std::unique_ptr<TTxParsing> next = std::move(fNext);
    while (next)
        next = std::move(next->fNext);
}

TTxPatternNode::~TTxPatternNode() {
    TTxPatternNode *next = fNext;
    fNext = nullptr;
    while (next) {
        TTxPatternNode *after = next->fNext;
        next->fNext = nullptr;
        delete next;
        next = after;
    }
}

TOrNode::~TOrNode() {
    delete fLeft;
    delete fRight;
}

TClosureNode::~TClosureNode() {
    delete fItem;
}

bool TLitCharNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    return MatchFrom(st, this, pos, k);
}

bool TAnyCharNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    return MatchFrom(st, this, pos, k);
}

bool TCharSetNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    return MatchFrom(st, this, pos, k);
}

bool TOrNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    TTxCont frame;
    const TTxCont *rest = Then(fNext, k, frame);
    size_t mark = st.fEvents.size();
    if (MatchFrom(st, fLeft, pos, rest))
        return true;
    st.fEvents.resize(mark);
    return MatchFrom(st, fRight, pos, rest);
}

bool TPatVarNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    // Looked up by name at match time, so a redefined library is honoured.
    TTxPattern *pattern = fLib ? fLib->GetPattern(fName.c_str()) : nullptr;
    if (!pattern || !pattern->Root())
        return false;
    TTxCont frame;
    TTxCont varEnd{TTxCont::kVarEnd, nullptr, Then(fNext, k, frame)};
    size_t mark = st.fEvents.size();
    st.fEvents.push_back({Event::kOpenVar, fLib->GetPatternID(fName.c_str()), pos});
    if (MatchFrom(st, pattern->Root(), pos, &varEnd))
        return true;
    st.fEvents.resize(mark);
    return false;
}

// Greedy repetition. Each repetition is the item's first match on its own, so
// the run of repetitions is fixed once found; the rest of the pattern is then
// tried after the longest run, giving up one whole repetition at a time.
bool TClosureNode::Match(TTxMatchState &st, int pos, const TTxCont *k) const {
    const size_t mark0 = st.fEvents.size();
    const size_t base = st.fReps.size();
    int count = 0;
    int p = pos;
    bool emptyRun = false;
    while (count == 0 || count < fMax) { // a first repetition is always attempted
        size_t repMark = st.fEvents.size();
        st.fEvents.push_back({Event::kOpenRep, 0, p});
        TTxCont accept{TTxCont::kAccept, nullptr, nullptr};
        if (!MatchFrom(st, fItem, p, &accept)) {
            st.fEvents.resize(repMark);
            break;
        }
        int e = st.fAcceptEnd;
        if (st.fEvents.size() == repMark + 1)
            st.fEvents.resize(repMark); // no variable inside: no entry for it
        else
            st.fEvents.push_back({Event::kClose, 0, e});
        ++count;
        st.fReps.push_back(e);
        st.fReps.push_back(static_cast<int>(st.fEvents.size()));
        if (e + 1 == p) {
            // An item that matched nothing would match nothing forever: it
            // stands for any number of further repetitions.
            emptyRun = true;
            break;
        }
        p = e + 1;
    }
    TTxCont frame;
    const TTxCont *rest = Then(fNext, k, frame);
    for (int c = count; c >= 1; --c) {
        if (c < fMin && !(emptyRun && c == count))
            break;
        int end = st.fReps[base + 2 * static_cast<size_t>(c - 1)];
        st.fEvents.resize(static_cast<size_t>(st.fReps[base + 2 * static_cast<size_t>(c - 1) + 1]));
        if (Continue(st, end + 1, rest)) {
            st.fReps.resize(base);
            return true;
        }
    }
    st.fEvents.resize(mark0);
    st.fReps.resize(base);
    if (fMin == 0)
        return Continue(st, pos, rest);
    return false;
}

bool TTxPattern::MatchCore(const char *text, int start, int last, int *end,
                           std::unique_ptr<TTxParsing> *parse) const {
    if (parse)
        parse->reset();
    if (!fRoot || !text || start < 0)
        return false;
    // Matching may run inside the match of another pattern only through
    // variables, which share this state; a fresh state keeps reentry safe.
    TTxMatchState local;
    TTxMatchState &st = tState.fDepth == 0 && tState.fEvents.empty() ? tState : local;
    st.fText = reinterpret_cast<const uint8_t *>(text);
    st.fLast = last;
    st.fEvents.clear();
    st.fReps.clear();
    st.fDepth = 1;
    bool ok = MatchFrom(st, fRoot, start, nullptr);
    if (ok) {
        if (end)
            *end = st.fEnd;
        if (parse)
            *parse = BuildParse(st.fEvents);
    }
    st.fEvents.clear();
    st.fReps.clear();
    st.fDepth = 0;
    return ok;
}
