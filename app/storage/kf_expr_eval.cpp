// Evaluation of compiled conditional-index expressions on record images (a small stack
// machine with a bounded stack; strings are referenced in place), and the conditional
// expressions a data file stores in its resource of type 0, number 5.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "kf_internal.h"
#include "kf_isam.h"

namespace {

// Evaluation walks the expression tree recursively: leaves push values taken from constants or
// from the record image, and operators pop their operands and push a result. KfEvaluateExpression
// runs the walk on a fresh Machine, turns the last value into 0 or 1 and leaves the error code in
// the engine context, where KfEvalCondExpr reads it straight afterwards. The trees come from
// KfLoadCondExprs, which compiles the texts of the stored resource into the data file's condExprs
// map, keyed by key number. KfStoreCondExprs writes that resource, loads it again and then
// refreshes the conditional bit of the indexes already defined.
constexpr int kSlots = 512;

// The type decides which member holds the value: i, u, d, or p with len for a string; the other
// members stay zero. Operators read the member their node kind implies and don't convert, so mixed
// operands need the conversion kinds 6 to 11 in the tree. String bytes are borrowed from the
// record or from a tree node, so both must outlive the value, and a string from a record has no
// terminator to rely on.
struct Value {
    uint16_t type = KF_EXPR_INT;
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    const char *p = nullptr;
    uint32_t len = 0;
};

struct Machine {
    const std::vector<uint8_t> &layout;
    const uint8_t *rec;
    uint32_t len;
    std::vector<Value> stack;
    int slots = 0;
    int error = 0;

    bool Push(const Value &v) {
        // A string costs two slots and any other value one, so the limit counts slots and not
        // stack entries. With 511 slots in use a number still fits, but a string would need 513
        // and fails with error 6.
        int need = v.type == KF_EXPR_STRING ? 2 : 1;
        if (slots + need > kSlots) {
            error = 6;
            return false;
        }
        slots += need;
        stack.push_back(v);
        return true;
    }
    bool Pop(Value &v) {
        if (stack.empty()) {
            error = 7;
            return false;
        }
        v = stack.back();
        stack.pop_back();
        // This must give back exactly what Push charged for the same type, or the slot count
        // drifts away from the real stack.
        slots -= v.type == KF_EXPR_STRING ? 2 : 1;
        return true;
    }
};

Value Int(int32_t v) {
    Value r;
    r.type = KF_EXPR_INT;
    r.i = v;
    return r;
}
Value Uint(uint32_t v) {
    Value r;
    r.type = KF_EXPR_UINT;
    r.u = v;
    return r;
}
Value Dbl(double v) {
    Value r;
    r.type = KF_EXPR_DOUBLE;
    r.d = v;
    return r;
}

// Rounds an offset up to the boundary its field type needs. The low three bits of the type select
// it: 0 and 2 mean none, 4 means four bytes, and otherwise the bits are capped by the layout's
// alignment. Type 51 has low bits 3, so with alignment 8 the boundary is 4 and offset 5 becomes 8.
// Type 103 has low bits 7, which gives a boundary of 8 with alignment 8 but of 4 with alignment 4.
uint64_t AlignEval(uint64_t d, uint8_t type, uint8_t alignment) {
    int k = type & 7;
    if (k == 0 || k == 2)
        return d;
    if (k == 4)
        return (d + 3) / 4 * 4;
    uint64_t m = uint64_t((k & (alignment - 1)) + 1);
    return (d + m - 1) / m * m;
}

// Size in bytes of the length prefix in front of a counted string, or 0 for types without one.
int PrefixOf(uint8_t t) {
    return (t == 152 || t == 154) ? 1 : (t == 160 || t == 162) ? 2 : (t == 168 || t == 170) ? 4 : 0;
}

// Finds field n by walking over all fields before it, because delimited and counted fields make
// its offset depend on the record's content. Returns false with m.error set to 11 without a
// record, or to 10 when the layout, the field number or the record length doesn't fit.
bool FieldValue(Machine &m, int n, Value &out) {
    // The record is tested only when a field is read, so an expression made of constants evaluates
    // without one.
    if (!m.rec)
        return m.error = 11, false;
    const std::vector<uint8_t> &lay = m.layout;
    if (lay.size() < 16)
        return m.error = 10, false;
    size_t count = KfGet16(lay.data() + 8);
    std::vector<std::pair<uint16_t, uint8_t>> fields;
    // Layout entries start at byte 16 and take 4 bytes: length (2), type, and the number of extra
    // repeats. A last byte of 2 therefore yields three equal fields, and the total stops at the
    // count from the layout head.
    for (size_t off = 16; off + 4 <= lay.size() && fields.size() < count; off += 4)
        for (int r = 0; r <= lay[off + 3] && fields.size() < count; ++r)
            fields.push_back({KfGet16(&lay[off]), lay[off + 2]});
    if (n < 0 || size_t(n) >= fields.size())
        return m.error = 10, false;
    uint8_t alignment = lay[1] ? lay[1] : 8, delimiter = lay[2];
    uint64_t d = 0;
    auto prefix = [&](uint64_t at, int size) -> uint64_t {
        // UINT64_MAX marks a prefix that would reach past the record. No real prefix can equal it,
        // since the widest has 4 bytes.
        if (at + size > m.len)
            return UINT64_MAX;
        return size == 1 ? m.rec[at] : size == 2 ? KfGet16(m.rec + at) : KfGet32(m.rec + at);
    };
    for (int i = 0; i < n; ++i) {
        auto [flen, t] = fields[size_t(i)];
        if (t == 146) {
            while (d < m.len && m.rec[d] != delimiter)
                ++d;
            // Steps over the delimiter itself. If none was found, the offset ends one past the
            // record length and the check at the end of the loop body reports error 10.
            ++d;
        } else if (t == 154 || t == 162 || t == 170) {
            uint64_t l = prefix(d, PrefixOf(t));
            if (l == UINT64_MAX)
                return m.error = 10, false;
            d += uint64_t(PrefixOf(t)) + l;
        } else if (t >= 144) {
            d += flen;
        } else {
            d = AlignEval(d, t, alignment) + flen;
        }
        if (d > m.len)
            return m.error = 10, false;
    }
    auto [flen, t] = fields[size_t(n)];
    // The skipping loop aligned only the earlier fields, so the wanted field needs its own
    // rounding; types from 144 up are not aligned.
    if (t < 144)
        d = AlignEval(d, t, alignment);
    auto need = [&](uint64_t bytes) { return d + bytes <= m.len; };
    const uint8_t *p = m.rec + d;
    switch (t) {
    case 8:
        if (!need(1))
            break;
        out = Int(p[0] ? 1 : 0);
        return true;
    case 16:
        if (!need(1))
            break;
        out = Int(int8_t(p[0]));
        return true;
    case 24:
        if (!need(1))
            break;
        out = Int(p[0]);
        return true;
    case 33:
        if (!need(2))
            break;
        out = Int(int16_t(KfGet16(p)));
        return true;
    case 41:
        if (!need(2))
            break;
        out = Int(KfGet16(p));
        return true;
    case 51:
    case 59:
    case 67:
        if (!need(4))
            break;
        out = Int(int32_t(KfGet32(p)));
        return true;
    case 75:
    case 83:
        if (!need(4))
            break;
        out = Uint(KfGet32(p));
        return true;
    case 91: {
        if (!need(4))
            break;
        uint32_t bits = KfGet32(p);
        float f;
        std::memcpy(&f, &bits, 4);
        out = Dbl(f);
        return true;
    }
    case 103: {
        if (!need(8))
            break;
        // The two halves are joined in an integer and then copied bytewise, so the double never
        // has to be read through a pointer into the record, which may not be aligned for it.
        uint64_t bits = uint64_t(KfGet32(p)) | (uint64_t(KfGet32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, 8);
        out = Dbl(v);
        return true;
    }
    case 144:
    case 146: {
        // A type 144 string ends at the delimiter, at its declared length or at the record end,
        // whichever comes first; type 146 has no declared length to stop it.
        uint64_t limit = t == 144 ? std::min<uint64_t>(m.len, d + flen) : m.len;
        uint64_t e = d;
        while (e < limit && m.rec[e] != delimiter)
            ++e;
        if (d > m.len)
            break;
        out.type = KF_EXPR_STRING;
        out.p = reinterpret_cast<const char *>(p);
        out.len = uint32_t(e - d);
        return true;
    }
    case 152:
    case 154:
    case 160:
    case 162:
    case 168:
    case 170: {
        int ps = PrefixOf(t);
        uint64_t l = prefix(d, ps);
        if (l == UINT64_MAX || !need(uint64_t(ps) + l))
            break;
        out.type = KF_EXPR_STRING;
        out.p = reinterpret_cast<const char *>(p + ps);
        out.len = uint32_t(l);
        return true;
    }
    default:
        break;
    }
    m.error = 10;
    return false;
}

// Returns -1, 0 or 1. A negative limit compares whole strings and lets the length decide first, so
// "b" sorts before "aa". With a limit of 0 or more only that many characters count: "abc" and
// "ABd" are equal when folded with limit 2. Bytes compare as signed values, so those above 127
// sort before ASCII.
int CompareStrings(const Value &a, const Value &b, bool fold, long limit) {
    if (!a.p)
        return b.p ? -1 : 0;
    if (!b.p)
        return 1;
    if (limit < 0 && a.len != b.len)
        return a.len < b.len ? -1 : 1;
    uint32_t n = limit < 0 ? a.len : uint32_t(std::min<long>(limit, LONG_MAX));
    for (uint32_t k = 0; k < n; ++k) {
        // INT_MIN stands for the end of a string. It is below any character value, so the shorter
        // string sorts first when the limit reaches past its end.
        int ca = k < a.len ? (signed char)a.p[k] : INT_MIN, cb = k < b.len ? (signed char)b.p[k] : INT_MIN;
        if (ca == INT_MIN && cb == INT_MIN)
            return 0;
        if (fold) {
            if (ca != INT_MIN)
                ca = std::toupper(ca & 0xFF) > 127 ? ca : std::toupper(ca & 0xFF);
            if (cb != INT_MIN)
                cb = std::toupper(cb & 0xFF) > 127 ? cb : std::toupper(cb & 0xFF);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

std::string Text(const Value &v) {
    return v.p ? std::string(v.p, v.len) : std::string();
}

bool Truth(const Value &v) {
    switch (v.type) {
    case KF_EXPR_INT:
        return v.i != 0;
    case KF_EXPR_UINT:
        return v.u != 0;
    case KF_EXPR_DOUBLE:
        return v.d != 0.0;
    default:
        // A string is true when it has a pointer at all, so an empty field or literal still counts
        // as true.
        return v.p != nullptr;
    }
}

bool Eval(Machine &m, const KfExprNode *n);

bool Binary(Machine &m, const KfExprNode *n, Value &a, Value &b) {
    if (!n->left || !n->right)
        return m.error = 8, false;
    if (!Eval(m, n->left.get()) || !Eval(m, n->right.get()))
        return false;
    return m.Pop(b) && m.Pop(a);
}

// On success a node leaves one value on the stack, except kind 12, which leaves two. On failure it
// returns false with m.error set, and callers must stop there because the stack may then hold
// leftovers.
bool Eval(Machine &m, const KfExprNode *n) {
    if (!n || n->kind < 1 || n->kind > 84)
        return m.error = 8, false;
    int k = n->kind;
    Value a, b, r;
    switch (k) {
    case 1:
        if (!FieldValue(m, n->field, r))
            return false;
        // Narrow fields are always loaded as signed values, whose u member is 0. Where the tree
        // types the field as unsigned, the value must move to u, or an unsigned operator would
        // read 0.
        if (n->type == KF_EXPR_UINT && r.type == KF_EXPR_INT)
            r = Uint(uint32_t(r.i));
        return m.Push(r);
    case 2:
        return m.Push(Int(n->i));
    case 3:
        return m.Push(Uint(n->u));
    case 4:
        return m.Push(Dbl(n->d));
    case 5: {
        r.type = KF_EXPR_STRING;
        r.p = n->text.c_str();
        r.len = uint32_t(n->text.size());
        return m.Push(r);
    }
    case 12:
        // Both values stay on the stack on purpose: kinds 13 and 14 take their two strings from
        // such a pair. A missing child is caught by the null test at the top of Eval.
        return Eval(m, n->left.get()) && Eval(m, n->right.get());
    default:
        break;
    }
    // Operators with one operand.
    if ((k >= 6 && k <= 11) || k == 17 || (k >= 19 && k <= 33) || (k >= 81 && k <= 84)) {
        if (!n->left)
            return m.error = 8, false;
        if (!Eval(m, n->left.get()) || !m.Pop(a))
            return false;
        switch (k) {
        case 6:
            r = Dbl(a.i);
            break;
        case 7:
            r = Uint(uint32_t(a.i));
            break;
        case 8:
            r = Dbl(a.u);
            break;
        case 9:
            r = Int(int32_t(a.u));
            break;
        case 10:
            // Converting a double outside the target range is undefined in C++, so such values,
            // infinities and NaN become 0; 2147483648.0 gives 0, for example.
            r = Int(std::isfinite(a.d) && std::fabs(a.d) < 2147483648.0 ? int32_t(a.d) : 0);
            break;
        case 11:
            r = Uint(std::isfinite(a.d) && std::fabs(a.d) < 9.2e18 ? uint32_t(int64_t(a.d)) : 0);
            break;
        case 17:
            r = Int(int32_t(a.len));
            break;
        case 19:
            r = Dbl(std::floor(a.d));
            break;
        case 20:
            r = Dbl(std::ceil(a.d));
            break;
        case 21:
            r = Dbl(std::fabs(a.d));
            break;
        case 22:
        case 23:
            // Negating through unsigned avoids signed overflow; the smallest int, -2147483648,
            // stays as it is.
            r = Int(a.i < 0 ? int32_t(0u - uint32_t(a.i)) : a.i);
            break;
        case 24:
        case 25:
            // Text makes a terminated copy because atol needs one. Strings longer than 126
            // characters count as 0.
            r = Int(a.len <= 126 ? int32_t(std::atol(Text(a).c_str())) : 0);
            break;
        case 26:
            r = Dbl(a.len <= 126 ? std::atof(Text(a).c_str()) : 0.0);
            break;
        case 27:
            r = Int(int32_t(0u - uint32_t(a.i)));
            break;
        case 28:
            r = Dbl(-a.d);
            break;
        case 29:
            r = Int(~a.i);
            break;
        case 30:
        case 31:
        case 32:
            r = Int(Truth(a) ? 0 : 1);
            break;
        case 33:
            r = Int(a.p ? 0 : 1);
            break;
        default:
            r = Int(Truth(a) ? 1 : 0);
            break;
        }
        return m.Push(r);
    }
    if (k == 13 || k == 14) {
        if (!n->left || !n->right || !Eval(m, n->left.get()) || !Eval(m, n->right.get())) {
            // An error from deeper in the tree is kept; 8 is set only when a child was missing.
            if (!m.error)
                m.error = 8;
            return false;
        }
        Value cnt, s2, s1;
        // Values come off in reverse order: the count from the right child, then the second and
        // the first string from the left one. A negative count is treated as 0.
        if (!m.Pop(cnt) || !m.Pop(s2) || !m.Pop(s1))
            return false;
        return m.Push(Int(CompareStrings(s1, s2, k == 13, std::max<int32_t>(cnt.i, 0))));
    }
    if (k == 73 || k == 77) {
        // Integer logical operators; a missing operand (a string refused at compile) fails.
        if (!n->left || !n->right)
            return m.error = 8, false;
    }
    // Both operands are evaluated before any operator runs, including the logical ones, so an
    // error on the right fails the expression even when the left side would settle the result.
    if (!Binary(m, n, a, b))
        return false;
    int t = 0; // 0 integer, 1 unsigned, 2 double within a triplet
    auto cmp = [&](int base) { t = k - base; };
    auto zeroDivisor = [&]() {
        return (b.type == KF_EXPR_DOUBLE && b.d == 0.0) || (b.type == KF_EXPR_UINT && b.u == 0) ||
               (b.type == KF_EXPR_INT && b.i == 0);
    };
    switch (k) {
    case 15:
        return m.Push(Int(CompareStrings(a, b, true, -1)));
    case 16:
        return m.Push(Int(CompareStrings(a, b, false, -1)));
    case 18:
        if (b.d == 0.0)
            return m.Push(Dbl(0)), m.error = 9, false;
        return m.Push(Dbl(std::fmod(a.d, b.d)));
    case 34:
        // Sums, differences and products go through unsigned arithmetic so that overflow wraps:
        // 2147483647 + 1 gives -2147483648.
        return m.Push(Int(int32_t(uint32_t(a.i) + uint32_t(b.i))));
    case 35:
        return m.Push(Int(int32_t(a.u + b.u)));
    case 36:
        return m.Push(Dbl(a.d + b.d));
    case 37:
        return m.Push(Int(int32_t(uint32_t(a.i) - uint32_t(b.i))));
    case 38:
        return m.Push(Int(int32_t(a.u - b.u)));
    case 39:
        return m.Push(Dbl(a.d - b.d));
    case 40:
        return m.Push(Int(int32_t(uint32_t(a.i) * uint32_t(b.i))));
    case 41:
        return m.Push(Int(int32_t(a.u * b.u)));
    case 42:
        return m.Push(Dbl(a.d * b.d));
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
        if (zeroDivisor()) {
            m.Push(Int(0));
            m.error = 9;
            return false;
        }
        // The smallest int divided by -1 doesn't fit and would be undefined, so it yields itself;
        // the remainder by -1 is set to 0 for the same reason.
        if (k == 43)
            return m.Push(Int(a.i == INT32_MIN && b.i == -1 ? INT32_MIN : a.i / b.i));
        if (k == 44)
            return m.Push(Int(int32_t(a.u / b.u)));
        if (k == 45)
            return m.Push(Dbl(a.d / b.d));
        if (k == 46)
            return m.Push(Int(b.i == -1 ? 0 : a.i % b.i));
        if (k == 47)
            return m.Push(Int(int32_t(a.u % b.u)));
        return m.Push(Dbl(std::fmod(a.d, b.d)));
    default:
        break;
    }
    auto compare = [&](int base) -> int {
        cmp(base);
        if (t == 0)
            return a.i < b.i ? -1 : a.i > b.i;
        if (t == 1)
            return a.u < b.u ? -1 : a.u > b.u;
        // The value 2 means unordered, which happens when an operand is NaN. Of the six
        // comparisons only "not equal" is then true.
        return a.d < b.d ? -1 : (a.d > b.d ? 1 : (a.d == b.d ? 0 : 2));
    };
    if (k >= 49 && k <= 66) {
        // Comparison kinds come in threes for int, unsigned and double. Kind 56 gives base 55, an
        // equality test, and offset 1, the unsigned variant.
        int base = 49 + (k - 49) / 3 * 3;
        int c = compare(base);
        bool v = false;
        switch (base) {
        case 49:
            v = c == -1;
            break;
        case 52:
            v = c == -1 || c == 0;
            break;
        case 55:
            v = c == 0;
            break;
        case 58:
            v = c != 0;
            break;
        case 61:
            v = c == 1;
            break;
        case 64:
            v = c == 1 || c == 0;
            break;
        }
        return m.Push(Int(v ? 1 : 0));
    }
    switch (k) {
    case 67:
        return m.Push(Int(a.i & b.i));
    case 68:
        return m.Push(Uint(a.u & b.u));
    case 69:
        return m.Push(Int(a.i | b.i));
    case 70:
        return m.Push(Uint(a.u | b.u));
    case 71:
        return m.Push(Int(a.i ^ b.i));
    case 72:
        return m.Push(Uint(a.u ^ b.u));
    case 73:
    case 74:
    case 75:
        return m.Push(Int(Truth(a) && Truth(b) ? 1 : 0));
    case 76:
        return m.Push(Int(a.p && b.p ? 1 : 0));
    case 77:
    case 78:
    case 79:
        return m.Push(Int(Truth(a) || Truth(b) ? 1 : 0));
    case 80:
        return m.Push(Int(a.p || b.p ? 1 : 0));
    default:
        m.error = 8;
        return false;
    }
}

} // namespace

int KfEvaluateExpression(const KfExprNode *tree, const std::vector<uint8_t> &layout, const uint8_t *record,
                         uint32_t length) {
    KfEngineContext *c = KfCurrentContext();
    Machine m{layout, record, length, {}, 0, 0};
    m.stack.reserve(64);
    int result = 0;
    if (Eval(m, tree)) {
        Value v;
        if (m.Pop(v))
            result = Truth(v) ? 1 : 0;
    }
    // An error overrides the result, so callers must read the error code to tell a failure from a
    // plain false. The code is stored after each run, which also resets it to 0 on success.
    if (m.error)
        result = 0;
    if (c)
        c->exprEvalError = m.error;
    return result;
}

int KfExprEvalError() {
    KfEngineContext *c = KfCurrentContext();
    return c ? c->exprEvalError : 0;
}

// Resource body of the conditional expressions (type 0, number 5), after the 16-byte body
// head (type, number, name area): per-key count (2), further count (2), then per expression
// key number (2), text length with terminator (2), 4 reserved bytes, then the texts in order.
int KfStoreCondExprs(int dataNo, const std::map<int, std::string> &perKey) {
    KfEngineContext &c = KfCtx();
    std::vector<uint8_t> body(16 + 4, 0);
    KfPut32(body.data(), 0);
    KfPut32(body.data() + 4, 5);
    KfPut16(body.data() + 16, uint16_t(perKey.size()));
    for (auto &[key, text] : perKey) {
        size_t at = body.size();
        body.resize(at + 8, 0);
        KfPut16(body.data() + at, uint16_t(key));
        KfPut16(body.data() + at + 2, uint16_t(text.size() + 1));
    }
    // The texts follow in the same map order as the entries above, because the loader pairs them
    // by position only. For keys 1 and 3 with "a>0" and "b" the body has 20 + 16 bytes of head and
    // entries, then 4 + 2 bytes of text, 42 in all.
    for (auto &[key, text] : perKey) {
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
    }
    KfResourceKey k;
    k.number = 5;
    uint8_t id[12];
    int rc;
    if (KfFindResource(dataNo, k, id, sizeof id, KF_RES_EXACT | KF_RES_IDENTITY))
        rc = KfUpdateResource(dataNo, body.data(), uint32_t(body.size()));
    else
        rc = KfAddResource(dataNo, body.data(), uint32_t(body.size())) ? 0 : c.lastError;
    if (rc)
        return rc;
    rc = KfLoadCondExprs(dataNo);
    // Indexes already defined learn whether they are conditional now.
    KfFileControl *data = KfBlock(c, dataNo);
    for (int no : data->indexList) {
        KfFileControl *idx = no >= 0 ? KfBlock(c, no) : nullptr;
        if (!idx)
            continue;
        // KfHasCondExpr answers 16 or 0, so its result can be put straight into the bit cleared
        // here. The loop also runs after a failed load, so the flags follow what is really in
        // condExprs.
        idx->isamNullMode = (idx->isamNullMode & ~16) | KfHasCondExpr(dataNo, idx->isamKey);
    }
    return rc;
}

int KfLoadCondExprs(int dataNo) {
    KfEngineContext &c = KfCtx();
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data)
        return c.lastError;
    // Old trees go first, so an early return can't leave expressions that no longer match the
    // resource.
    data->condExprs.clear();
    if (!data->hdr.resourceAnchor)
        return 0;
    KfResourceKey k;
    k.number = 5;
    uint8_t id[12];
    if (!KfFindResource(dataNo, k, id, sizeof id, KF_RES_EXACT | KF_RES_IDENTITY))
        return 0; // none: no error
    // The identity lookup returns 12 bytes, with the body length at offset 8; it sizes the buffer
    // for the second lookup, which fetches the body itself.
    std::vector<uint8_t> body(KfGet32(id + 8));
    if (body.size() < 20 || body.size() > (1u << 20))
        return KF_EXPRESSION_COMPILE;
    KfFindResource(dataNo, k, body.data(), uint32_t(body.size()), KF_RES_EXACT);
    size_t count = KfGet16(body.data() + 16) + size_t(KfGet16(body.data() + 18));
    size_t text = 20 + 8 * count;
    if (text > body.size())
        return KF_EXPRESSION_COMPILE;
    std::vector<uint8_t> namesSlot;
    int rc = KfGetDefinition(dataNo, 2, namesSlot);
    if (rc || data->layout.size() < 16)
        return count ? KF_NO_SCHEMA : 0;
    std::vector<std::string> names = KfDecodeFieldNames(namesSlot);
    for (size_t e = 0; e < count; ++e) {
        int key = KfGet16(body.data() + 20 + 8 * e);
        size_t len = KfGet16(body.data() + 22 + 8 * e);
        // The stored length includes the terminator, so 0 is invalid, and len - 1 would wrap to a
        // huge value.
        if (text + len > body.size() || len == 0)
            return KF_EXPRESSION_COMPILE;
        KfExprTree tree = KfCompileExpression(names, data->layout,
                                              reinterpret_cast<const char *>(body.data() + text), len - 1);
        if (!tree) {
            data->condExprs.clear();
            return KF_EXPRESSION_COMPILE;
        }
        // Entries beyond the per-key count must compile too, but their trees are dropped. Their
        // texts still have to be stepped over.
        if (e < KfGet16(body.data() + 16))
            data->condExprs[key] = std::move(tree);
        text += len;
    }
    return 0;
}

// Returns the flag bit 16, not 1, because callers combine it directly with isamNullMode.
int KfHasCondExpr(int dataNo, int keyNumber) {
    KfFileControl *data = KfBlock(KfCtx(), dataNo);
    return data && data->condExprs.count(keyNumber) ? 16 : 0;
}

int KfEvalCondExpr(int dataNo, int keyNumber, const uint8_t *record, uint32_t length) {
    KfEngineContext &c = KfCtx();
    KfFileControl *data = KfBlock(c, dataNo);
    if (!data)
        return -KF_NO_EXPRESSION;
    auto it = data->condExprs.find(keyNumber);
    if (it == data->condExprs.end())
        return -KF_NO_EXPRESSION;
    int r = KfEvaluateExpression(it->second.get(), data->layout, record, length);
    // The evaluator answers 0 both for false and for failure, so its error code has to be checked
    // before the result is used.
    if (c.exprEvalError)
        return -KF_EXPRESSION_FAILED;
    return r;
}
