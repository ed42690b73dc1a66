// TTxPattern: compiling a pattern text into a node tree, and the pattern's own
// bookkeeping (text copy, reset, search over positions). Matching itself lives
// in TTxPatternMatch.cpp.
//
// Syntax, read left to right (items follow each other as a sequence):
//   c        any other character, literally      ?        any one byte
//   "..."    the quoted bytes literally          \e       one escaped byte
//   [...]    a set; [~...] its complement        {name}   a named library pattern
//   (...)    a group                             * + <n> <n,> <n,m>  repetition
//   a|b      alternation, loosest, nesting to the right
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "TTxPatternLib.h"

namespace {

// Deeper nesting than this is refused as a syntax error: it only comes from
// damaged input and would otherwise exhaust the stack.
constexpr int kMaxNesting = 1000;

using NodePtr = std::unique_ptr<TTxPatternNode>;

// A run of linked nodes under construction. head owns the whole chain through fNext, while tail
// only borrows its last node so the next piece can be linked without a walk. A null head means
// nothing was parsed, and tail then has no meaning.
struct Fragment {
    NodePtr head;
    TTxPatternNode *tail = nullptr;
};

// Recursive descent over the text with one shared cursor, i: Alternation calls Sequence, Sequence
// calls Item, and Item calls Alternation again for a group. Each step leaves i just past what it
// consumed. An error code abandons the whole run, so neither i nor depth is restored on those
// paths, and the Fragments on the stack free the nodes they hold.
class Compiler {
public:
    Compiler(const char *text, TTxPatternLib *lib) : s(text), n(std::strlen(text)), lib(lib) {}

    int Run(TTxPatternNode **root) {
        Fragment f;
        int err = Alternation(f);
        // Sequence stops only at the end, at "|" or at ")", and Alternation consumes each "|", so
        // leftover text starts with ")". For "ab)" i stays at 2 while n is 3.
        if (err == 0 && i < n)
            err = kPatSyntax; // a ")" without its "("
        if (err == 0 && !f.head)
            err = kPatEmpty;
        if (err == 0)
            *root = f.head.release();
        return err;
    }

private:
    bool AtEnd() const { return i >= n; }

    // Everything up to the group's end: a sequence, or sequence "|" alternation.
    int Alternation(Fragment &out) {
        Fragment left;
        if (int err = Sequence(left))
            return err;
        if (AtEnd() || s[i] != '|') {
            out = std::move(left);
            return 0;
        }
        // The two empty sides give different codes: "|a" is a syntax error, while "a|" reports
        // kPatEmpty further down.
        if (!left.head)
            return kPatSyntax;
        ++i;
        // The right side is parsed by recursion, so "a|b|c" becomes Or(a, Or(b, c)) and each bar
        // costs one level. Bars and open groups share the kMaxNesting budget, so a flat list of
        // more than 1000 bars is refused too.
        if (++depth > kMaxNesting)
            return kPatSyntax;
        Fragment right;
        int err = Alternation(right);
        --depth;
        if (err)
            return err;
        if (!right.head)
            return kPatEmpty;
        auto *node = new TOrNode(left.head.release(), right.head.release());
        out.head.reset(node);
        out.tail = node;
        return 0;
    }

    // Items are collected first and linked at the end, because a repetition sign must wrap the
    // complete item before it. In "ab*" only b goes into the closure; in "(ab)*" the item is the
    // chain a, b and both are repeated. An empty sequence returns 0 with out.head null, and the
    // caller decides whether that is an error.
    int Sequence(Fragment &out) {
        std::vector<Fragment> items;
        while (!AtEnd() && s[i] != '|' && s[i] != ')') {
            char c = s[i];
            if (c == '*' || c == '+' || c == '<') {
                if (items.empty())
                    return kPatEmpty;
                int lo = 0, hi = TClosureNode::kNoLimit;
                if (c == '+')
                    lo = 1;
                if (c == '<') {
                    if (int err = Counts(lo, hi))
                        return err;
                } else {
                    ++i;
                }
                // The closure replaces the item in place, so a second sign wraps the first
                // closure: "a*<2>" is a closure of exactly two around a closure of a. The tail
                // must move to the new node, or the following item would be linked inside the
                // repeated part.
                Fragment &last = items.back();
                auto *node = new TClosureNode(lo, hi, last.head.release());
                last.head.reset(node);
                last.tail = node;
                continue;
            }
            Fragment item;
            if (int err = Item(item))
                return err;
            items.push_back(std::move(item));
        }
        // Ownership of each head passes to the fNext of the tail before it. A group without a
        // repetition thus leaves no trace: "(ab)c" becomes the flat chain a, b, c.
        for (size_t k = 0; k + 1 < items.size(); ++k)
            items[k].tail->fNext = items[k + 1].head.release();
        if (!items.empty()) {
            out.tail = items.back().tail;
            out.head = std::move(items.front().head);
        }
        return 0;
    }

    static void Append(Fragment &f, TTxPatternNode *node) {
        if (!f.head)
            f.head.reset(node);
        else
            f.tail->fNext = node;
        f.tail = node;
    }

    int Item(Fragment &out) {
        char c = s[i];
        switch (c) {
        case '?':
            ++i;
            Append(out, new TAnyCharNode());
            return 0;
        // A backslash has no special meaning between quotes, and a quote cannot appear there. The
        // bytes form one item, so a sign after the closing quote repeats the whole text, not its
        // last byte.
        case '"': {
            size_t close = i + 1;
            while (close < n && s[close] != '"')
                ++close;
            if (close >= n || close == i + 1)
                return kPatSyntax;
            for (size_t k = i + 1; k < close; ++k)
                Append(out, new TLitCharNode(static_cast<uint8_t>(s[k])));
            i = close + 1;
            return 0;
        }
        case '\\': {
            ++i;
            uint8_t code;
            if (!Escape(code))
                return kPatSyntax;
            Append(out, new TLitCharNode(code));
            return 0;
        }
        case '[':
            return CharSet(out);
        case '{':
            return Variable(out);
        case '(': {
            ++i;
            if (++depth > kMaxNesting)
                return kPatSyntax;
            int err = Alternation(out);
            --depth;
            if (err)
                return err;
            if (AtEnd() || s[i] != ')')
                return kPatSyntax;
            ++i;
            return out.head ? 0 : kPatEmpty;
        }
        default:
            ++i;
            Append(out, new TLitCharNode(static_cast<uint8_t>(c)));
            return 0;
        }
    }

    // Reads the escape after a backslash (i is just past the backslash).
    bool Escape(uint8_t &code) {
        if (AtEnd())
            return false;
        char c = s[i];
        // Up to three octal digits, cut to eight bits: \101 gives 65, and \777 is 511 and becomes
        // 255. \0 lets a pattern match a NUL, which the NUL-terminated pattern text cannot contain
        // directly.
        if (c >= '0' && c <= '7') {
            int v = 0;
            for (int k = 0; k < 3 && !AtEnd() && s[i] >= '0' && s[i] <= '7'; ++k)
                v = v * 8 + (s[i++] - '0');
            code = static_cast<uint8_t>(v);
            return true;
        }
        ++i;
        switch (c) {
        case 'x': {
            int v = 0, digits = 0;
            while (digits < 2 && !AtEnd() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                char h = s[i++];
                // OR with 0x20 folds A-F to a-f, so \x4A gives 4 * 16 + 10 = 74. With no hex digit
                // after it, \x stands for the letter x.
                v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
            }
            code = digits ? static_cast<uint8_t>(v) : static_cast<uint8_t>('x');
            return true;
        }
        case 'a':
            code = 7;
            return true;
        case 'b':
            code = 8;
            return true;
        case 'f':
            code = 12;
            return true;
        case 'n':
            code = 10;
            return true;
        case 'r':
            code = 13;
            return true;
        case 's':
            code = 32;
            return true;
        case 't':
            code = 9;
            return true;
        case 'v':
            code = 11;
            return true;
        default:
            code = static_cast<uint8_t>(c);
            return true;
        }
    }

    int CharSet(Fragment &out) {
        ++i; // "["
        TSetOfChar set;
        bool complement = false;
        if (!AtEnd() && s[i] == '~') {
            complement = true;
            ++i;
        }
        // Directly after "[" or "[~" these two are ordinary members, so "[]a]" holds "]" and "a",
        // and "[]" fails as unclosed.
        if (!AtEnd() && (s[i] == '-' || s[i] == ']'))
            set.Add(static_cast<uint8_t>(s[i++]));
        for (;;) {
            if (AtEnd())
                return kPatSyntax;
            if (s[i] == ']') {
                ++i;
                break;
            }
            uint8_t lo;
            if (!SetMember(lo))
                return kPatSyntax;
            // A range with its upper bound below its lower one adds nothing and is no error, as in
            // "[z-a]". Because of the signed order, \x80-\xff runs from -128 to -1 and works, but
            // a-\xff runs from 97 to -1 and is empty.
            if (!AtEnd() && s[i] == '-') {
                ++i;
                if (AtEnd() || s[i] == '-' || s[i] == ']')
                    return kPatSyntax;
                uint8_t hi;
                if (!SetMember(hi))
                    return kPatSyntax;
                // Codes compare as signed 8-bit values.
                for (int v = static_cast<int8_t>(lo); v <= static_cast<int8_t>(hi); ++v)
                    set.Add(static_cast<uint8_t>(v));
            } else {
                set.Add(lo);
            }
        }
        if (complement)
            set.complement();
        Append(out, new TCharSetNode(set));
        return 0;
    }

    // Needs i < n on entry. An escaped "-" or "]" passes through here as a plain member.
    bool SetMember(uint8_t &code) {
        if (s[i] == '\\') {
            ++i;
            return Escape(code);
        }
        code = static_cast<uint8_t>(s[i++]);
        return true;
    }

    // The name is taken byte for byte up to "}", blanks included. It must already be in the
    // library when this pattern is compiled, which LoadPatternLibrary meets by adding the lower
    // definitions first.
    int Variable(Fragment &out) {
        size_t close = i + 1;
        while (close < n && s[close] != '}')
            ++close;
        if (close >= n || close == i + 1)
            return kPatSyntax;
        std::string name(s + i + 1, close - i - 1);
        i = close + 1;
        if (!lib)
            return kPatNoLibrary;
        int id = lib->GetPatternID(name.c_str());
        if (id == 0)
            return kPatUnknownVariable;
        Append(out, new TPatVarNode(lib, std::move(name), id));
        return 0;
    }

    // One C-notation number (decimal, 0x hexadecimal, 0 octal); false if none.
    bool Number(int &value) {
        const char *start = s + i;
        // The digit test keeps out the blanks and signs that strtoul would accept.
        if (AtEnd() || !std::isdigit(static_cast<unsigned char>(*start)))
            return false;
        char *end = nullptr;
        errno = 0;
        unsigned long v = std::strtoul(start, &end, 0);
        if (end == start)
            return false;
        i += static_cast<size_t>(end - start);
        // Oversized counts become INT_MAX, which equals kNoLimit, so "<2,3000000000>" means the
        // same as "<2,>".
        value = (errno == ERANGE || v > static_cast<unsigned long>(INT_MAX)) ? INT_MAX : static_cast<int>(v);
        return true;
    }

    // "<n>", "<n,>" or "<n,m>" (i at "<").
    int Counts(int &lo, int &hi) {
        ++i;
        if (!Number(lo))
            return kPatSyntax;
        // Without a comma both bounds are equal: "<3>" is exactly three. "<5,2>" is refused.
        hi = lo;
        if (!AtEnd() && s[i] == ',') {
            ++i;
            if (!AtEnd() && s[i] == '>') {
                hi = TClosureNode::kNoLimit;
            } else if (!Number(hi) || hi < lo) {
                return kPatSyntax;
            }
        }
        if (AtEnd() || s[i] != '>')
            return kPatSyntax;
        ++i;
        return 0;
    }

    const char *s;
    size_t n;
    size_t i = 0;
    TTxPatternLib *lib;
    int depth = 0;
};

} // namespace

TTxPattern::TTxPattern(const char *text, TTxPatternLib *lib) {
    Compile(text, lib);
}

TTxPattern::~TTxPattern() {
    Reset(0);
}

// Null text is treated as "" and ends in kPatEmpty. The old tree and library are dropped first, so
// a failure never leaves the previous pattern active.
int TTxPattern::Compile(const char *text, TTxPatternLib *lib) {
    if (!text)
        text = "";
    size_t size = std::strlen(text) + 1;
    Reset(size);
    try {
        if (!fText) {
            fText.reset(new char[size]);
            fCapacity = size;
        }
    } catch (const std::bad_alloc &) {
        return kPatNoMemory;
    }
    std::memcpy(fText.get(), text, size);
    // Must come after Reset, which clears fLib, and before DoCompile, which reads it.
    fLib = lib;
    return DoCompile();
}

// Can be repeated on the stored text and library. fRoot is cleared first, so it stays null on any
// error. The nodes hold their own bytes, sets and names and do not point into fText.
int TTxPattern::DoCompile() {
    delete fRoot;
    fRoot = nullptr;
    if (!fText)
        return kPatEmpty;
    try {
        TTxPatternNode *root = nullptr;
        int err = Compiler(fText.get(), fLib).Run(&root);
        fRoot = root;
        return err;
    } catch (const std::bad_alloc &) {
        return kPatNoMemory;
    }
}

// size is the room the next text needs. A large enough buffer is kept with its old contents, so
// GetText still returns the old text until it is overwritten.
void TTxPattern::Reset(size_t size) {
    delete fRoot;
    fRoot = nullptr;
    fLib = nullptr;
    if (size == 0 || size > fCapacity) {
        fText.reset();
        fCapacity = 0;
    }
}

std::unique_ptr<char[]> TTxPattern::GetText() const {
    if (!fText)
        return nullptr;
    size_t size = std::strlen(fText.get()) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), fText.get(), size);
    return copy;
}

bool TTxPattern::MatchAt(const char *text, int start, int last, int *end) {
    return MatchCore(text, start, last, end, nullptr);
}

bool TTxPattern::MatchAtWithParse(const char *text, int start, int last, std::unique_ptr<TTxParsing> *parse) {
    int end = 0;
    return MatchCore(text, start, last, &end, parse);
}

bool TTxPattern::Search(const char *text, int start, int last, int *matchStart, int *matchEnd,
                        std::unique_ptr<TTxParsing> *parse) {
    // An empty range is never tried, even for a pattern that can match nothing.
    if (last < start || !IsCompiled() || start < 0)
        return false;
    // The leftmost success wins, even an empty one: "b*" on "abb" from 0 reports start 0 and end
    // -1. The outputs matchStart and matchEnd are not written on failure.
    for (int pos = start; pos <= last; ++pos) {
        int end = 0;
        if (MatchCore(text, pos, last, &end, parse)) {
            if (matchStart)
                *matchStart = pos;
            if (matchEnd)
                *matchEnd = end;
            return true;
        }
    }
    return false;
}
