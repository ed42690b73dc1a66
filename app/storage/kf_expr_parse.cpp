// Conditional-index expression language: the scanner and a recursive-descent parser that
// types every node while it builds the tree (implicit conversions become conversion nodes),
// so that the evaluator never has to decide a type.
#include <cmath>
#include <cstring>

#include "kf_internal.h"

namespace {

// Turns the text of a condition over fields into a typed tree. KfCompileExpression pairs field
// names with type codes and runs the parser, which pulls one token at a time from the scanner and
// holds it as its single token of lookahead. Each precedence level calls the next tighter one,
// down to constants, fields, calls and parentheses, and on success leaves the lookahead on the
// first token it did not use. A null tree means failure and travels up to the top, while the error
// code ends up in the engine context. KfDecodeFieldNames unpacks a name list whose positions serve
// as field numbers.
enum Tok { T_END, T_INT, T_UINT, T_DOUBLE, T_STRING, T_NAME, T_FUNC, T_OP, T_BAD };

// The kind decides which value member counts. Next resets the whole token first, so the others are
// zero or empty, not left over from the token before.
struct Token {
    Tok kind = T_END;
    std::string text; // operator, name, function or string contents
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
};

// Counted in source characters, quotes and escapes included, so a string literal holds at most 98
// plain characters.
constexpr int kMaxToken = 100;
// One pair of parentheses costs ten levels, nine binary ones and Unary, so 149 nested pairs reach
// 1500 and still compile, while the 150th gives error 4. A chain such as a + b + c is built in a
// loop and adds no depth.
constexpr int kMaxDepth = 1500; // parser stack

// A name listed here scans as a function and cannot refer to a field; the match is case-sensitive.
// An entry also needs its signature in Call, or the call is refused.
const char *const kFunctions[] = {"atoi",  "atol", "abs",    "labs",   "atof",    "fabs",    "ceil",
                                  "floor", "fmod", "strlen", "strcmp", "stricmp", "strncmp", "strnicmp"};

// Letters work in both cases, so \N is a newline like \n. Other characters stand for themselves,
// which covers escaped quotes and backslashes; the cast keeps bytes from 128 up positive.
int EscapeValue(char ch) {
    switch (ch) {
    case 'a':
    case 'A':
        return 7;
    case 'b':
    case 'B':
        return 8;
    case 'f':
    case 'F':
        return 12;
    case 'n':
    case 'N':
        return 10;
    case 'r':
    case 'R':
        return 13;
    case 't':
    case 'T':
        return 9;
    case 'v':
    case 'V':
        return 11;
    default:
        return (unsigned char)ch;
    }
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

class Scanner {
public:
    // Zero bytes become blanks and so separate tokens. Operator relies on this: strchr would match
    // a zero byte against the terminator of its list and accept it. A null text scans as an empty
    // one, which Parse refuses.
    Scanner(const char *text, size_t length) : s_(text ? std::string(text, length) : std::string()) {
        for (char &ch : s_)
            if (ch == 0)
                ch = ' ';
    }
    // Returns false for a malformed or overlong token. Reaching the end is no failure: the fresh
    // token keeps T_END, however often it is asked for. An unknown character also returns true, as
    // T_BAD, and the parser refuses it later.
    bool Next(Token &t) {
        t = Token();
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r'))
            ++p_;
        if (p_ >= s_.size())
            return true;
        size_t start = p_;
        char ch = s_[p_];
        bool ok = true;
        // A dot starts a number only when a digit follows, so .5 is a double while a lone dot goes
        // to Operator and becomes T_BAD.
        if (std::isdigit((unsigned char)ch) ||
            (ch == '.' && p_ + 1 < s_.size() && std::isdigit((unsigned char)s_[p_ + 1])))
            ok = Number(t);
        else if (ch == '\'')
            ok = Char(t);
        else if (ch == '"')
            ok = String(t);
        else if (std::isalpha((unsigned char)ch) || ch == '_')
            Name(t);
        else
            Operator(t);
        return ok && p_ - start <= size_t(kMaxToken);
    }

private:
    bool Number(Token &t) {
        size_t start = p_;
        if (s_[p_] == '0' && p_ + 1 < s_.size() && (s_[p_ + 1] == 'x' || s_[p_ + 1] == 'X')) {
            p_ += 2;
            uint64_t v = 0;
            size_t digits = 0;
            while (p_ < s_.size() && HexDigit(s_[p_]) >= 0) {
                v = (v << 4) | uint64_t(HexDigit(s_[p_++]));
                // Sixteen digits fill the 64 bits of v. The token keeps the low 32, so 0x1FFFFFFFF
                // reads as 0xFFFFFFFF.
                if (++digits > 16)
                    return false;
            }
            if (!digits)
                return false;
            if (p_ < s_.size() && (s_[p_] == 'u' || s_[p_] == 'U')) {
                ++p_;
                t.kind = T_UINT;
                t.u = uint32_t(v);
            } else {
                // Hex without a suffix is signed whatever its size: 0xFFFFFFFF becomes -1, whereas
                // decimal 4294967295 becomes unsigned.
                t.kind = T_INT;
                t.i = int32_t(uint32_t(v));
            }
            return true;
        }
        while (p_ < s_.size() && std::isdigit((unsigned char)s_[p_]))
            ++p_;
        bool isFloat = false;
        if (p_ < s_.size() && s_[p_] == '.') {
            isFloat = true;
            ++p_;
            while (p_ < s_.size() && std::isdigit((unsigned char)s_[p_]))
                ++p_;
            if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
                // Looks ahead without moving p_: in 1.5e+ no digit follows, so the number ends at
                // 1.5 and the e is left for the next token. An exponent is looked for only after a
                // decimal point, so 1e5 scans as the integer 1 and the name e5.
                size_t q = p_ + 1;
                if (q < s_.size() && (s_[q] == '+' || s_[q] == '-'))
                    ++q;
                if (q < s_.size() && std::isdigit((unsigned char)s_[q])) {
                    p_ = q;
                    while (p_ < s_.size() && std::isdigit((unsigned char)s_[p_]))
                        ++p_;
                }
            }
        }
        std::string digits = s_.substr(start, p_ - start);
        if (isFloat) {
            t.kind = T_DOUBLE;
            t.d = std::strtod(digits.c_str(), nullptr);
            return true;
        }
        // The size is judged as a double first, so that the integer conversions below get only
        // values they can hold. 2147483647 stays an integer, 2147483648 becomes unsigned, and
        // 4294967296 becomes a double even with a u suffix, which is consumed all the same. The
        // base is fixed at 10, so 010 is ten.
        double v = std::strtod(digits.c_str(), nullptr);
        bool unsignedSuffix = p_ < s_.size() && (s_[p_] == 'u' || s_[p_] == 'U');
        if (unsignedSuffix)
            ++p_;
        if (v > 4294967295.0) {
            t.kind = T_DOUBLE;
            t.d = v;
        } else if (unsignedSuffix || v > 2147483647.0) {
            t.kind = T_UINT;
            t.u = uint32_t(std::strtoull(digits.c_str(), nullptr, 10));
        } else {
            t.kind = T_INT;
            t.i = int32_t(std::strtol(digits.c_str(), nullptr, 10));
        }
        return true;
    }
    // A character constant is an integer, so 'A' yields 65 and can take part in arithmetic. One
    // character or one escape must fill the quotes: 'ab' fails at the test for the closing quote.
    bool Char(Token &t) {
        ++p_; // opening quote
        if (p_ >= s_.size())
            return false;
        int value;
        if (s_[p_] == '\\') {
            ++p_;
            if (p_ >= s_.size())
                return false;
            if (s_[p_] == 'x' || s_[p_] == 'X') {
                ++p_;
                value = 0;
                int n = 0;
                while (p_ < s_.size() && HexDigit(s_[p_]) >= 0 && n < 8)
                    value = value * 16 + HexDigit(s_[p_++]), ++n;
                if (!n)
                    return false;
            } else {
                value = EscapeValue(s_[p_++]);
            }
        } else {
            value = (unsigned char)s_[p_++];
        }
        if (p_ >= s_.size() || s_[p_] != '\'')
            return false;
        ++p_;
        t.kind = T_INT;
        t.i = value;
        return true;
    }
    bool String(Token &t) {
        ++p_;
        std::string out;
        while (p_ < s_.size() && s_[p_] != '"') {
            char ch = s_[p_++];
            if (ch == '\\' && p_ < s_.size()) {
                // The character after a backslash is consumed before the loop tests for a quote
                // again, so an escaped quote does not end the string.
                char e = s_[p_++];
                if (e == 'x' || e == 'X') {
                    int v = 0, n = 0;
                    // Takes two hex digits at most, so "\x414" is the character A followed by 4.
                    while (p_ < s_.size() && n < 2 && HexDigit(s_[p_]) >= 0)
                        v = v * 16 + HexDigit(s_[p_++]), ++n;
                    ch = char(v);
                } else {
                    ch = char(EscapeValue(e));
                }
            }
            if (out.size() < 255)
                out.push_back(ch);
        }
        if (p_ >= s_.size())
            return false;
        ++p_;
        t.kind = T_STRING;
        t.text = out;
        return true;
    }
    void Name(Token &t) {
        size_t start = p_;
        // A dot belongs to the name, so a.b is one token and is compared as a whole with the field
        // names.
        while (p_ < s_.size() && (std::isalnum((unsigned char)s_[p_]) || s_[p_] == '_' || s_[p_] == '.'))
            ++p_;
        t.text = s_.substr(start, p_ - start);
        t.kind = T_NAME;
        for (const char *f : kFunctions)
            if (t.text == f)
                t.kind = T_FUNC;
    }
    void Operator(Token &t) {
        // Pairs are tried before single characters, or <= would scan as < and a stray =. A single
        // = is in neither list and becomes T_BAD.
        static const char *const two[] = {"&&", "||", "<=", ">=", "==", "!="};
        for (const char *op : two)
            if (s_.compare(p_, 2, op) == 0) {
                t.kind = T_OP;
                t.text = op;
                p_ += 2;
                return;
            }
        char ch = s_[p_++];
        t.kind = std::strchr("+-*/%&|^~!<>(),", ch) ? T_OP : T_BAD;
        t.text = std::string(1, ch);
    }

    std::string s_;
    size_t p_ = 0;
};

// The type is the raw code from the layout. Code 0 marks a field with no layout entry, and
// FieldNode refuses it.
struct Field {
    std::string name;
    uint8_t type;
};

class Parser {
public:
    Parser(Scanner &sc, const std::vector<Field> &fields) : sc_(sc), fields_(fields) {}

    // Succeeds only when the whole text is used up, so "a b" fails although "a" alone may compile.
    // The result is 0 with a tree, or null with 4 for nesting that is too deep and 1 for other
    // errors.
    KfExprTree Parse(int &result) {
        if (!Advance())
            return Fail(result, 1);
        KfExprTree e = Or();
        if (!e || error_ || tok_.kind != T_END)
            return Fail(result, error_ ? error_ : 1);
        // The type is read before e is moved away, since afterwards e is null. The root's kind
        // records the type of the whole expression: 81 for an integer, 82 for unsigned, 83 for a
        // double.
        uint16_t kind = uint16_t(81 + (e->type - KF_EXPR_INT));
        KfExprTree root = Node(kind, KF_EXPR_INT, std::move(e), nullptr);
        result = 0;
        return root;
    }

private:
    KfExprTree Fail(int &result, int code) {
        result = code;
        return nullptr;
    }
    // Replaces tok_, so whatever is needed from the current token has to be taken before this
    // call.
    bool Advance() {
        if (!sc_.Next(tok_)) {
            error_ = 1;
            return false;
        }
        return true;
    }
    bool IsOp(const char *op) const { return tok_.kind == T_OP && tok_.text == op; }

    static KfExprTree Node(uint16_t kind, uint16_t type, KfExprTree l, KfExprTree r) {
        auto n = std::make_unique<KfExprNode>();
        n->kind = kind;
        n->type = type;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    // Conversion of a numeric node to another numeric type.
    static KfExprTree Convert(KfExprTree e, uint16_t to) {
        if (!e || e->type == to)
            return e;
        // Callers must refuse strings before this point: a string node matches none of the tests
        // below and would get kind 0.
        uint16_t kind = 0;
        if (e->type == KF_EXPR_INT)
            kind = to == KF_EXPR_DOUBLE ? 6 : 7;
        if (e->type == KF_EXPR_UINT)
            kind = to == KF_EXPR_DOUBLE ? 8 : 9;
        if (e->type == KF_EXPR_DOUBLE)
            kind = to == KF_EXPR_INT ? 10 : 11;
        return Node(kind, to, std::move(e), nullptr);
    }
    // Double outranks unsigned and unsigned outranks integer, so an integer compared with an
    // unsigned field is converted to unsigned.
    static uint16_t Common(uint16_t a, uint16_t b) {
        if (a == KF_EXPR_DOUBLE || b == KF_EXPR_DOUBLE)
            return KF_EXPR_DOUBLE;
        if (a == KF_EXPR_UINT || b == KF_EXPR_UINT)
            return KF_EXPR_UINT;
        return KF_EXPR_INT;
    }
    // Keeps the first code. When nesting runs too deep, the null passes back through the
    // parenthesis branch of Primary, which calls this too and must not turn 4 into 1.
    KfExprTree Refuse() {
        if (!error_)
            error_ = 1;
        return nullptr;
    }
    bool Enter() {
        if (++depth_ > kMaxDepth) {
            error_ = 4;
            return false;
        }
        return true;
    }

    // Arithmetic and comparisons: kind base + 0 integer, + 1 unsigned, + 2 double.
    KfExprTree Numeric(int base, bool comparison, KfExprTree a, KfExprTree b) {
        if (!a || !b)
            return nullptr;
        if (a->type == KF_EXPR_STRING || b->type == KF_EXPR_STRING)
            return Refuse();
        uint16_t t = Common(a->type, b->type);
        // Unsigned operands select the unsigned kind, yet the arithmetic result is typed integer.
        // For an unsigned field u, u + 1 is kind 35 with integer type, so u + 1 > 5 compares with
        // the integer kind 61.
        uint16_t result = comparison ? KF_EXPR_INT : (t == KF_EXPR_DOUBLE ? KF_EXPR_DOUBLE : KF_EXPR_INT);
        return Node(uint16_t(base + (t - KF_EXPR_INT)), result, Convert(std::move(a), t),
                    Convert(std::move(b), t));
    }
    KfExprTree Bitwise(int base, KfExprTree a, KfExprTree b) {
        if (!a || !b)
            return nullptr;
        auto intLike = [](uint16_t t) { return t == KF_EXPR_INT || t == KF_EXPR_UINT; };
        // Doubles are refused here, not truncated. That leaves two kinds per operator, 67 and 68
        // for &, which is why the bases step by two. Unlike in Numeric, an unsigned operand makes
        // the result unsigned.
        if (!intLike(a->type) || !intLike(b->type))
            return Refuse();
        uint16_t t = Common(a->type, b->type);
        return Node(uint16_t(base + (t - KF_EXPR_INT)), t, Convert(std::move(a), t),
                    Convert(std::move(b), t));
    }
    // Unlike the other binary operators, this one accepts a string operand: the compile still
    // succeeds, so an evaluator must be ready for a missing child under kinds 73 and 77.
    KfExprTree Logical(int base, KfExprTree a, KfExprTree b) {
        if (!a || !b)
            return nullptr;
        // A string cannot take part; its place stays empty and evaluation reports it.
        if (a->type == KF_EXPR_STRING || b->type == KF_EXPR_STRING) {
            if (a->type == KF_EXPR_STRING)
                a.reset();
            if (b && b->type == KF_EXPR_STRING)
                b.reset();
            return Node(uint16_t(base), KF_EXPR_INT, std::move(a), std::move(b));
        }
        uint16_t t = Common(a->type, b->type);
        return Node(uint16_t(base + (t - KF_EXPR_INT)), KF_EXPR_INT, Convert(std::move(a), t),
                    Convert(std::move(b), t));
    }

    // Parses one level of left-associative operators: the loop folds each further operand into
    // left, so a - b - c becomes (a - b) - c. A null from make refuses the operand types and ends
    // the loop. Early returns leave depth_ raised, which does not matter because a null ends the
    // whole parse.
    template <class Next, class Make>
    KfExprTree Binary(Next next, std::initializer_list<const char *> ops, Make make) {
        if (!Enter())
            return nullptr;
        KfExprTree left = (this->*next)();
        while (left && !error_) {
            const char *found = nullptr;
            for (const char *op : ops)
                if (IsOp(op))
                    found = op;
            if (!found)
                break;
            if (!Advance())
                return nullptr;
            KfExprTree right = (this->*next)();
            if (!right)
                return nullptr;
            left = make(found, std::move(left), std::move(right));
        }
        --depth_;
        return error_ ? nullptr : std::move(left);
    }

    // This is the loosest level; the methods below follow in order of tighter binding. As in C,
    // the bitwise operators bind looser than comparisons, so a & b == c groups as a & (b == c).
    KfExprTree Or() {
        return Binary(&Parser::And, {"||"}, [this](const char *, KfExprTree a, KfExprTree b) {
            return Logical(77, std::move(a), std::move(b));
        });
    }
    KfExprTree And() {
        return Binary(&Parser::BitOr, {"&&"}, [this](const char *, KfExprTree a, KfExprTree b) {
            return Logical(73, std::move(a), std::move(b));
        });
    }
    KfExprTree BitOr() {
        return Binary(&Parser::BitXor, {"|"}, [this](const char *, KfExprTree a, KfExprTree b) {
            return Bitwise(69, std::move(a), std::move(b));
        });
    }
    KfExprTree BitXor() {
        return Binary(&Parser::BitAnd, {"^"}, [this](const char *, KfExprTree a, KfExprTree b) {
            return Bitwise(71, std::move(a), std::move(b));
        });
    }
    KfExprTree BitAnd() {
        return Binary(&Parser::Equality, {"&"}, [this](const char *, KfExprTree a, KfExprTree b) {
            return Bitwise(67, std::move(a), std::move(b));
        });
    }
    KfExprTree Equality() {
        return Binary(&Parser::Relation, {"==", "!="}, [this](const char *op, KfExprTree a, KfExprTree b) {
            return Numeric(std::strcmp(op, "==") == 0 ? 55 : 58, true, std::move(a), std::move(b));
        });
    }
    KfExprTree Relation() {
        return Binary(&Parser::Additive, {"<", ">", "<=", ">="},
                      [this](const char *op, KfExprTree a, KfExprTree b) {
                          // Each comparison owns three consecutive kinds, one per operand type, so
                          // >= on doubles gives 64 + 2 = 66. A new operator needs a range that
                          // overlaps no other.
                          int base = std::strcmp(op, "<") == 0    ? 49
                                     : std::strcmp(op, "<=") == 0 ? 52
                                     : std::strcmp(op, ">") == 0  ? 61
                                                                  : 64;
                          return Numeric(base, true, std::move(a), std::move(b));
                      });
    }
    KfExprTree Additive() {
        return Binary(&Parser::Multiplicative, {"+", "-"},
                      [this](const char *op, KfExprTree a, KfExprTree b) {
                          return Numeric(op[0] == '+' ? 34 : 37, false, std::move(a), std::move(b));
                      });
    }
    KfExprTree Multiplicative() {
        return Binary(&Parser::Unary, {"*", "/", "%"}, [this](const char *op, KfExprTree a, KfExprTree b) {
            return Numeric(op[0] == '*' ? 40 : op[0] == '/' ? 43 : 46, false, std::move(a), std::move(b));
        });
    }
    // Calls itself for the operand, so prefixes stack, as in !-a, and bind tighter than the binary
    // operators. A string is accepted after ! but refused after - and ~.
    KfExprTree Unary() {
        if (!Enter())
            return nullptr;
        KfExprTree result;
        if (IsOp("!") || IsOp("~") || IsOp("-")) {
            char op = tok_.text[0];
            if (!Advance())
                return nullptr;
            KfExprTree e = Unary();
            if (!e)
                return nullptr;
            if (op == '!') {
                uint16_t kind = uint16_t(30 + (e->type - KF_EXPR_INT));
                result = Node(kind, KF_EXPR_INT, std::move(e), nullptr);
            } else if (e->type == KF_EXPR_STRING) {
                return Refuse();
            } else if (op == '~') {
                // A double is accepted here through a conversion: ~2.5 becomes kind 29 over a
                // conversion node of kind 10, while the binary & refuses doubles.
                result = Node(29, KF_EXPR_INT, Convert(std::move(e), KF_EXPR_INT), nullptr);
            } else if (e->type == KF_EXPR_DOUBLE) {
                result = Node(28, KF_EXPR_DOUBLE, std::move(e), nullptr);
            } else {
                // An unsigned operand is negated as an integer. In -2147483648 the digits scan as
                // unsigned, get conversion node 9, and kind 27 goes on top.
                result = Node(27, KF_EXPR_INT, Convert(std::move(e), KF_EXPR_INT), nullptr);
            }
        } else {
            result = Primary();
        }
        --depth_;
        return result;
    }
    // Takes all values from tok_ before Advance replaces them. If the token after the constant is
    // malformed, the constant fails with it.
    KfExprTree Constant(uint16_t kind, uint16_t type) {
        KfExprTree n = Node(kind, type, nullptr, nullptr);
        n->i = tok_.i;
        n->u = tok_.u;
        n->d = tok_.d;
        n->text = tok_.text;
        if (!Advance())
            return nullptr;
        return n;
    }
    KfExprTree Primary() {
        switch (tok_.kind) {
        case T_INT:
            return Constant(2, KF_EXPR_INT);
        case T_UINT:
            return Constant(3, KF_EXPR_UINT);
        case T_DOUBLE:
            return Constant(4, KF_EXPR_DOUBLE);
        case T_STRING:
            return Constant(5, KF_EXPR_STRING);
        case T_NAME:
            return FieldNode();
        case T_FUNC:
            return Call();
        case T_OP:
            if (IsOp("(")) {
                if (!Advance())
                    return nullptr;
                // Parentheses start again at the loosest level and leave no node of their own; the
                // grouping shows only in the shape of the tree.
                KfExprTree e = Or();
                if (!e || !IsOp(")"))
                    return Refuse();
                if (!Advance())
                    return nullptr;
                return e;
            }
            return Refuse();
        default:
            return Refuse();
        }
    }
    KfExprTree FieldNode() {
        // The index becomes the field number in the node, so unnamed entries are skipped but still
        // counted. Among duplicate names the first wins.
        for (size_t n = 0; n < fields_.size(); ++n) {
            if (fields_[n].name.empty() || fields_[n].name != tok_.text)
                continue;
            uint8_t t = fields_[n].type;
            uint16_t type;
            switch (t) {
            case 8:
            case 16:
            case 24:
            case 33:
            case 41:
            case 51:
            case 59:
            case 67:
                type = KF_EXPR_INT;
                break;
            case 75:
            case 83:
                type = KF_EXPR_UINT;
                break;
            case 91:
            case 103:
                type = KF_EXPR_DOUBLE;
                break;
            case 144:
            case 146:
            case 152:
            case 154:
            case 160:
            case 162:
            case 168:
            case 170:
                type = KF_EXPR_STRING;
                break;
            default:
                // An unlisted type code fails the compile only when the expression names that
                // field; other fields of the layout stay usable.
                return Refuse();
            }
            // Unsigned 8- and 16-bit fields read as integers; 4-byte unsigned types as unsigned.
            KfExprTree f = Node(1, type, nullptr, nullptr);
            f->field = int(n);
            if (!Advance())
                return nullptr;
            return f;
        }
        return Refuse();
    }
    // Arguments of a call, converted to the parameter types ('i' integer, 'd' double, 's' string).
    KfExprTree Call() {
        // Kept in a copy because the Advance on the next line replaces tok_.
        std::string name = tok_.text;
        if (!Advance() || !IsOp("("))
            return Refuse();
        if (!Advance())
            return nullptr;
        std::vector<KfExprTree> args;
        // An empty argument list passes here and fails at the count check, since each signature
        // has at least one parameter.
        if (!IsOp(")")) {
            while (true) {
                KfExprTree a = Or();
                if (!a)
                    return nullptr;
                args.push_back(std::move(a));
                if (IsOp(",")) {
                    if (!Advance())
                        return nullptr;
                    continue;
                }
                break;
            }
        }
        if (!IsOp(")"))
            return Refuse();
        if (!Advance())
            return nullptr;
        struct Sig {
            const char *name;
            uint16_t kind;
            const char *params;
            uint16_t result;
        };
        static const Sig sigs[] = {{"strnicmp", 13, "ssi", KF_EXPR_INT}, {"strncmp", 14, "ssi", KF_EXPR_INT},
                                   {"stricmp", 15, "ss", KF_EXPR_INT},   {"strcmp", 16, "ss", KF_EXPR_INT},
                                   {"strlen", 17, "s", KF_EXPR_INT},     {"fmod", 18, "dd", KF_EXPR_DOUBLE},
                                   {"floor", 19, "d", KF_EXPR_DOUBLE},   {"ceil", 20, "d", KF_EXPR_DOUBLE},
                                   {"fabs", 21, "d", KF_EXPR_DOUBLE},    {"abs", 22, "i", KF_EXPR_INT},
                                   {"labs", 23, "i", KF_EXPR_INT},       {"atoi", 24, "s", KF_EXPR_INT},
                                   {"atol", 25, "s", KF_EXPR_INT},       {"atof", 26, "s", KF_EXPR_DOUBLE}};
        for (const Sig &s : sigs) {
            if (name != s.name)
                continue;
            size_t n = std::strlen(s.params);
            if (args.size() != n)
                return Refuse();
            for (size_t k = 0; k < n; ++k) {
                bool wantString = s.params[k] == 's';
                // Strings and numbers do not convert into each other: strlen(5) and abs("5") are
                // refused, whereas abs(2.7) gets its argument converted to integer.
                if ((args[k]->type == KF_EXPR_STRING) != wantString)
                    return Refuse();
                if (!wantString)
                    args[k] = Convert(std::move(args[k]), s.params[k] == 'd' ? KF_EXPR_DOUBLE : KF_EXPR_INT);
            }
            if (n == 3) {
                // A node has two children, so the two strings of a three-argument call share a
                // node of kind 12. strncmp(a, b, 3) becomes kind 14 with that pair on the left and
                // the constant 3 on the right.
                KfExprTree pair = Node(12, KF_EXPR_STRING, std::move(args[0]), std::move(args[1]));
                return Node(s.kind, s.result, std::move(pair), std::move(args[2]));
            }
            if (n == 2)
                return Node(s.kind, s.result, std::move(args[0]), std::move(args[1]));
            return Node(s.kind, s.result, std::move(args[0]), nullptr);
        }
        return Refuse();
    }

    Scanner &sc_;
    const std::vector<Field> &fields_;
    Token tok_;
    int error_ = 0;
    int depth_ = 0;
};

} // namespace

// Unpacks names stored one after another, each behind a length byte that counts itself, the name
// and one trailing byte. A length of 5 means three name bytes, with the next entry 5 bytes on. A
// zero length ends the list, as does the end of the slot.
std::vector<std::string> KfDecodeFieldNames(const std::vector<uint8_t> &slot) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < slot.size()) {
        uint8_t len = slot[at];
        if (len == 0)
            break;
        if (len == 1) {
            // A length of 1 marks a field without a name. The empty string holds its place, so
            // that later names keep their field numbers.
            names.emplace_back();
            ++at;
            continue;
        }
        size_t n = size_t(len) - 2;
        // A name that would run past the slot ends the list; the names before it are still
        // returned.
        if (at + 1 + n > slot.size())
            break;
        // The name stops at its first zero byte, if there is one, while the step to the next entry
        // still uses the full length.
        names.emplace_back(reinterpret_cast<const char *>(slot.data() + at + 1),
                           strnlen(reinterpret_cast<const char *>(slot.data() + at + 1), n));
        at += 1 + n + 1;
    }
    return names;
}

KfExprTree KfCompileExpression(const std::vector<std::string> &fieldNames, const std::vector<uint8_t> &layout,
                               const char *text, size_t length) {
    KfEngineContext *c = KfCurrentContext();
    std::vector<Field> fields;
    // A layout shorter than 16 bytes gives no types at all, so an expression that names a field
    // fails, while one made of constants can still compile.
    size_t count = layout.size() >= 16 ? KfGet16(layout.data() + 8) : 0;
    std::vector<uint8_t> types;
    // Entries of four bytes start at offset 16. Byte 2 is the type and byte 3 the number of
    // further fields sharing it, so type 8 with count 2 describes three fields. The counter is an
    // int because a count of 255 needs 256 passes. Both loops stop once the header's field count
    // is reached.
    for (size_t off = 16; off + 4 <= layout.size() && types.size() < count; off += 4)
        for (int r = 0; r <= layout[off + 3] && types.size() < count; ++r)
            types.push_back(layout[off + 2]);
    // Names and types are matched by position alone, so fieldNames must be in layout order with
    // its empty entries kept.
    for (size_t n = 0; n < fieldNames.size(); ++n)
        fields.push_back({fieldNames[n], n < types.size() ? types[n] : uint8_t(0)});
    Scanner sc(text, length);
    Parser p(sc, fields);
    int result = 0;
    KfExprTree tree = p.Parse(result);
    // Each compile overwrites the code in the context, success included. Without a context the
    // code is lost, but the tree is still returned.
    if (c)
        c->exprCompileResult = result;
    return tree;
}

// Leaves the caller's pointer null, so freeing the same tree variable twice does nothing the
// second time.
void KfFreeExpression(KfExprTree &tree) {
    tree.reset();
}

// Reports the last compile made in the current context. It also returns 0 when there is no
// context, so a null tree is the surer sign of failure.
int KfExprCompileResult() {
    KfEngineContext *c = KfCurrentContext();
    return c ? c->exprCompileResult : 0;
}
