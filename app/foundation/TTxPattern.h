// The pattern language of import filters: TTxPattern compiles a pattern text
// into a tree of TTxPatternNode objects and matches it against 8-bit text with
// backtracking; TTxParsing entries report what the named sub-patterns matched.
//
// Contract: a TTxPattern owns its tree and its copy of the pattern text; the
// library it names for {variables} is borrowed and must outlive it (or until the
// next Compile/Reset). Compile returns 0 or an error code (TTxPatternError); on
// error the pattern stays uncompiled. Positions are byte indexes; `last` is the
// index of the last byte that may be matched, and a reported end is the index of
// the last byte matched (an empty match ends one before its start). Patterns and
// the node pool are for one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "TSetOfChar.h"

class TTxPatternLib;
struct TTxMatchState; // matcher's private state (TTxPatternMatch.cpp)
struct TTxCont;       // continuation frame: what follows the node being matched

// Error codes of Compile and of the library loader.
enum TTxPatternError {
    kPatOk = 0,
    kPatNoMemory = 1,
    kPatUnknownVariable = 2,
    kPatSyntax = 3,
    kPatNoLibrary = 4,
    kPatEmpty = 5,
    kPatLibCompileFailed = 6,
    kPatLibDuplicateName = 7,
    kPatLibTooLong = 8,
};

// One entry of a parse tree: a named pattern (id > 0) or one repetition of a
// repeated item that held variables (id 0), spanning [start, end].
class TTxParsing {
public:
    TTxParsing(int id, int start, int end) : fID(id), fStart(start), fEnd(end) {}
    virtual ~TTxParsing(); // frees the whole chain of next entries without deep recursion

    int fID;
    int fStart;
    int fEnd;
    std::unique_ptr<TTxParsing> fNext;  // next entry on the same level
    std::unique_ptr<TTxParsing> fChild; // first entry inside this one
};

// A node of a compiled pattern; nodes of a sequence are chained through fNext.
// Nodes come from a pooled allocator (FreePatternNodePool empties it).
class TTxPatternNode {
public:
    explicit TTxPatternNode(int kind) : fKind(kind) {}
    virtual ~TTxPatternNode(); // frees the chain of following nodes iteratively
    // Matches this node and its sequence at `pos`, then continues with `k`.
    virtual bool Match(TTxMatchState &state, int pos, const TTxCont *k) const = 0;

    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size);

    int fKind;
    TTxPatternNode *fNext = nullptr; // owned
};

class TLitCharNode : public TTxPatternNode {
public:
    explicit TLitCharNode(uint8_t c) : TTxPatternNode(1), fChar(c) {}
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
    uint8_t fChar;
};

class TAnyCharNode : public TTxPatternNode {
public:
    TAnyCharNode() : TTxPatternNode(2) {}
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
};

class TCharSetNode : public TTxPatternNode {
public:
    explicit TCharSetNode(const TSetOfChar &set) : TTxPatternNode(3), fSet(set) {}
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
    TSetOfChar fSet;
};

class TOrNode : public TTxPatternNode {
public:
    TOrNode(TTxPatternNode *left, TTxPatternNode *right) : TTxPatternNode(4), fLeft(left), fRight(right) {}
    ~TOrNode() override;
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
    TTxPatternNode *fLeft;  // owned
    TTxPatternNode *fRight; // owned
};

class TClosureNode : public TTxPatternNode {
public:
    static constexpr int kNoLimit = 2147483647;
    TClosureNode(int minCount, int maxCount, TTxPatternNode *item)
        : TTxPatternNode(5), fMin(minCount), fMax(maxCount), fItem(item) {}
    ~TClosureNode() override;
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
    int fMin;
    int fMax;
    TTxPatternNode *fItem; // owned
};

class TPatVarNode : public TTxPatternNode {
public:
    TPatVarNode(TTxPatternLib *lib, std::string name, int id)
        : TTxPatternNode(6), fLib(lib), fName(std::move(name)), fID(id) {}
    bool Match(TTxMatchState &state, int pos, const TTxCont *k) const override;
    TTxPatternLib *fLib; // borrowed
    std::string fName;
    int fID;
};

class TTxPattern {
public:
    TTxPattern() = default;
    // Compiles at once; check IsCompiled() (or call Compile for the code).
    TTxPattern(const char *text, TTxPatternLib *lib);
    TTxPattern(const TTxPattern &) = delete;
    TTxPattern &operator=(const TTxPattern &) = delete;
    virtual ~TTxPattern();

    // Tries MatchAt at every position from start to last; true at the first
    // success with its start and end (and parse tree when `parse` is given).
    virtual bool Search(const char *text, int start, int last, int *matchStart, int *matchEnd,
                        std::unique_ptr<TTxParsing> *parse = nullptr);
    // Matches at exactly `start`; true with the index of the last byte matched.
    virtual bool MatchAt(const char *text, int start, int last, int *end);
    // As MatchAt, handing over the parse tree (null when no variable matched).
    virtual bool MatchAtWithParse(const char *text, int start, int last, std::unique_ptr<TTxParsing> *parse);
    // Keeps a copy of `text`, stores `lib` (may be null) and compiles; 0 or an error.
    virtual int Compile(const char *text, TTxPatternLib *lib);
    // Destroys the tree, forgets the library, frees the text copy when `size` is
    // 0 or beyond its capacity.
    virtual void Reset(size_t size = 0);
    // A new copy of the pattern text, or null when there is none.
    virtual std::unique_ptr<char[]> GetText() const;
    virtual bool IsCompiled() const { return fRoot != nullptr; }
    // Compiles the stored text; returns 0 or an error code.
    virtual int DoCompile();

    // The matching core shared by the three entry points.
    bool MatchCore(const char *text, int start, int last, int *end, std::unique_ptr<TTxParsing> *parse) const;
    const TTxPatternNode *Root() const { return fRoot; }
    TTxPatternLib *Library() const { return fLib; }

private:
    TTxPatternNode *fRoot = nullptr; // owned
    std::unique_ptr<char[]> fText;   // owned copy of the pattern text
    size_t fCapacity = 0;
    TTxPatternLib *fLib = nullptr; // borrowed
};

// Releases the blocks the pattern engine keeps for reuse.
void FreePatternNodePool();
void FreeMatchFramePool();
