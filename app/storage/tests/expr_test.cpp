// The conditional-index expression language: scanning, precedence, typing, evaluation and
// error codes, and conditional indexes that take only the records their expression admits.
#include <cmath>
#include <cstring>

#include "kf_expr.h"
#include "kf_isam.h"
#include "kf_test_support.h"

namespace {

// Builds a record layout and one matching record by hand, so that expressions can be compiled and
// evaluated without a data file. The layout holds lengths and types but no offsets: evaluation
// works these out from the lengths and the alignment. A change to a field therefore means changing
// layout, names and record together.
class ExprTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
        // Layout with alignment 8: count (int32, type 51), flag (uint8 24), ratio (double 103),
        // name (delimited text 146), big (uint32 75).
        layout.assign(16, 0);
        layout[0] = 2;
        layout[1] = 8;
        layout[2] = 0;
        layout[3] = ' ';
        // Appends a 4-byte field entry: length in two bytes, then the type, with the last byte
        // left 0. The data pointer is taken after the resize, which may move the bytes.
        auto add = [&](uint16_t len, uint8_t type) {
            size_t at = layout.size();
            layout.resize(at + 4, 0);
            KfPut16(layout.data() + at, len);
            layout[at + 2] = type;
        };
        add(4, 51);
        add(1, 24);
        add(8, 103);
        add(0, 146);
        add(4, 75);
        // The field count must equal the number of entries added, and names must list the fields
        // in the same order.
        KfPut16(layout.data() + 8, 5);
        names = {"count", "flag", "ratio", "name", "big"};
        // count at 0, flag at 4, ratio at 8, name "abc\0" at 16, big at 20.
        record.assign(24, 0);
        KfPut32(record.data(), 5);
        record[4] = 200;
        double r = 2.5;
        // The double is copied to an integer of the same size so that its bits can be stored as
        // two 32-bit halves, low half first.
        uint64_t bits;
        std::memcpy(&bits, &r, 8);
        KfPut32(record.data() + 8, uint32_t(bits));
        KfPut32(record.data() + 12, uint32_t(bits >> 32));
        // Four bytes are copied so that the terminator goes along. The text then ends at offset
        // 20, which is already aligned for the 4-byte field big.
        std::memcpy(record.data() + 16, "abc", 4);
        KfPut32(record.data() + 20, 4000000000u);
    }
    // Returns null when the text is refused; KfExprCompileResult then holds the reason.
    KfExprTree Compile(const std::string &text) {
        return KfCompileExpression(names, layout, text.data(), text.size());
    }
    std::vector<uint8_t> layout, record;
    std::vector<std::string> names;
};

// The type of the expression below the root (the root is the truth value of that type).
uint16_t TypeOf(const KfExprTree &t) {
    return t ? t->left->type : 0;
}

} // namespace

TEST_F(ExprTest, Evaluation) {
    // A failed evaluation also gives 0, so the error column is what tells "count / 0" (error 9)
    // from a plain false such as "!count" (error 0). The string comparisons give -1, 0 or 1 and
    // not a difference of characters: "abc" against "ab" is 1.
    struct Case {
        const char *text;
        int result;
        int error;
    } cases[] = {
        {"count > 3", 1, 0},
        {"count / 0", 0, 9},
        {"count % 0", 0, 9},
        {"ratio / 0.0 > 1", 0, 9},
        {"1 + 2 * 3 == 7", 1, 0},
        {"(1 + 2) * 3 == 9", 1, 0},
        {"2 < 1 < 1", 1, 0},       // (2 < 1) is 0, and 0 < 1
        {"1 || 0 && 0", 1, 0},     // && binds tighter than ||
        {"6 & 3 | 8 == 10", 1, 0}, // == binds tighter than &: 6 & 3 | 0
        {"-count == -5", 1, 0},
        {"~0 == -1", 1, 0},
        {"!count", 0, 0},
        {"!name", 0, 0},
        {"name", 1, 0}, // a string is always true
        {"flag == 200", 1, 0},
        {"ratio * 2 == 5.0", 1, 0},
        {"big > 3000000000u", 1, 0},
        {"strlen(name) == 3", 1, 0},
        {"strcmp(name, \"ab\") == 1", 1, 0},
        {"strcmp(\"ab\", \"ac\") == -1", 1, 0},
        {"stricmp(\"ab\", \"AC\") == -1", 1, 0},
        {"strncmp(name, \"abd\", 2) == 0", 1, 0},
        {"strnicmp(name, \"ABD\", 3) == -1", 1, 0},
        {"atoi(\"  42x\") == 42", 1, 0},
        {"atof(\"2.5\") == ratio", 1, 0},
        {"abs(-7) == 7 && labs(7) == 7", 1, 0},
        {"fmod(7.5, 2.0) == 1.5 && floor(ratio) == 2.0 && ceil(ratio) == 3.0 && fabs(-ratio) == ratio", 1, 0},
        {"fmod(ratio, 0.0) == 0.0", 0, 9},
        {"'A' == 65 && '\\n' == 10 && '\\x41' == 65", 1, 0},
        {"strcmp(\"a\\x41b\", \"aAb\") == 0", 1, 0},
        {"\"text\" && 1", 0, 8}, // a string cannot take part in &&
        {"0x1F == 31", 1, 0},
        {"1.e5 == 100000.0", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        KfExprTree t = Compile(c.text);
        ASSERT_NE(t, nullptr) << KfExprCompileResult();
        EXPECT_EQ(KfEvaluateExpression(t.get(), layout, record.data(), uint32_t(record.size())), c.result);
        // Must be read before the next evaluation, which sets it anew: the case after "count % 0"
        // expects 0 again, not the 9 left before it.
        EXPECT_EQ(KfExprEvalError(), c.error);
    }
    // A text of more than 126 characters converts to 0.
    std::vector<uint8_t> longRecord(record.begin(), record.begin() + 16);
    // The first 16 bytes keep count, flag and ratio in place. The 127 digits fill offsets 16 to
    // 142 and the terminator is at 143, so big moves to 144, inside the 8 zero bytes added below.
    longRecord.insert(longRecord.end(), 127, '1');
    longRecord.push_back(0);
    longRecord.resize(longRecord.size() + 8, 0);
    KfExprTree t = Compile("atoi(name) == 0 && strlen(name) == 127");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(KfEvaluateExpression(t.get(), layout, longRecord.data(), uint32_t(longRecord.size())), 1);
    // Cuts the text to 126 characters, so strlen gives 126, the second condition is false and the
    // whole expression gives 0.
    longRecord[16 + 126] = 0;
    EXPECT_EQ(KfEvaluateExpression(t.get(), layout, longRecord.data(), uint32_t(longRecord.size())), 0);
}

TEST_F(ExprTest, ConstantsAndTypes) {
    // Whole constants take the first type that holds them: 2147483647 is INT, one more is UINT,
    // and 4294967296 no longer fits 32 bits and becomes DOUBLE. Mixing signed count with unsigned
    // big gives INT, and a comparison is INT even when an operand is a double.
    struct Case {
        const char *text;
        uint16_t type;
    } cases[] = {{"2147483647", KF_EXPR_INT},
                 {"2147483648", KF_EXPR_UINT},
                 {"4294967296", KF_EXPR_DOUBLE},
                 {"17u", KF_EXPR_UINT},
                 {"0x1F", KF_EXPR_INT},
                 {"0x1Fu", KF_EXPR_UINT},
                 {"1.5", KF_EXPR_DOUBLE},
                 {".5", KF_EXPR_DOUBLE},
                 {"\"s\"", KF_EXPR_STRING},
                 {"count + big", KF_EXPR_INT},
                 {"count + ratio", KF_EXPR_DOUBLE},
                 {"count < ratio", KF_EXPR_INT},
                 {"big & 1u", KF_EXPR_UINT},
                 {"name", KF_EXPR_STRING},
                 {"atof(name)", KF_EXPR_DOUBLE}};
    for (const Case &c : cases) {
        KfExprTree t = Compile(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(TypeOf(t), c.type) << c.text;
    }
}

TEST_F(ExprTest, CompileErrors) {
    // Result 1 covers bad syntax, unknown names and wrong types alike; 4 is the answer to 3000
    // nested parentheses. An exponent needs a decimal point before it: "1e5" is refused here,
    // while "1.e5" evaluates to 100000 above.
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {"1e5", 1},           // 1 followed by the name e5
        {"ATOI(name)", 1},    // function names are lower case only
        {"count + \"x\"", 1}, // string in arithmetic
        {"ratio & 1", 1},     // bitwise on a double
        {"-name", 1},
        {"nosuchfield > 1", 1},
        {"strlen(count)", 1}, // a number where a string is wanted
        {"abs(name)", 1},
        {"strcmp(name)", 1},
        {"(1 + 2", 1},
        {"1 $ 2", 1},
        {"", 1},
        {std::string(101, 'a'), 1}, // token longer than 100 characters
        {std::string(3000, '(') + "1" + std::string(3000, ')'), 4},
    };
    for (const Case &c : cases) {
        KfExprTree t = Compile(c.text);
        // The message is cut to 40 characters because the nested case is 6001 characters long.
        EXPECT_EQ(t, nullptr) << c.text.substr(0, 40);
        EXPECT_EQ(KfExprCompileResult(), c.result) << c.text.substr(0, 40);
    }
}

TEST_F(ExprTest, FieldAccessErrors) {
    KfExprTree t = Compile("count > 1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(KfEvaluateExpression(t.get(), layout, nullptr, 0), 0);
    EXPECT_EQ(KfExprEvalError(), 11);
    // Only 2 bytes are given while count needs 4, so the field reaches past the record's end. This
    // has its own code, 10, apart from the 11 for a missing record.
    EXPECT_EQ(KfEvaluateExpression(t.get(), layout, record.data(), 2), 0);
    EXPECT_EQ(KfExprEvalError(), 10);
    std::vector<uint8_t> none;
    // The tree was compiled with the full layout, yet it fails with an empty one: fields are
    // located through the layout passed at evaluation, so callers must pass the matching one each
    // time.
    EXPECT_EQ(KfEvaluateExpression(t.get(), none, record.data(), 24), 0);
    EXPECT_EQ(KfExprEvalError(), 10);
    // String operands of && are refused at evaluation (error 8).
    KfExprTree s = Compile("name && 1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(KfEvaluateExpression(s.get(), layout, record.data(), 24), 0);
    EXPECT_EQ(KfExprEvalError(), 8);
}

TEST_F(ExprTest, AlignmentOfFields) {
    // With alignment 2 a double after a 1-byte field starts at offset 2.
    std::vector<uint8_t> lay(16, 0);
    lay[1] = 2;
    lay.resize(24, 0);
    KfPut16(lay.data() + 16, 1);
    lay[18] = 24;
    KfPut16(lay.data() + 20, 8);
    lay[22] = 103;
    KfPut16(lay.data() + 8, 2);
    std::vector<std::string> n = {"b", "d"};
    // The record is one byte, one byte of padding and eight for the double. With alignment 8 the
    // double would start at offset 8 and run past these 10 bytes.
    std::vector<uint8_t> rec(10, 0);
    double v = 1.25;
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    KfPut32(rec.data() + 2, uint32_t(bits));
    KfPut32(rec.data() + 6, uint32_t(bits >> 32));
    std::string text = "d == 1.25";
    KfExprTree t = KfCompileExpression(n, lay, text.data(), text.size());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(KfEvaluateExpression(t.get(), lay, rec.data(), 10), 1);
}

TEST_F(ExprTest, ConditionalIndexFollowsRewrites) {
    IFIL set;
    set.dataFileName = Path("c");
    set.recordLength = 8;
    set.dataMode = KF_MODE_VARIABLE;
    KfIndexDesc all;
    all.keyLength = 4;
    all.segments = {{0, 4, 0}};
    all.fileName = Path("c.idx");
    // Both indexes take their key from the same first four bytes, the id, so a difference in their
    // entry counts can come only from the expression.
    KfIndexDesc big = all;
    big.fileName = Path("c2.idx");
    set.indexes = {all, big};
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    // The schema is written before the expressions because it supplies the field name amount that
    // the expression uses.
    ASSERT_EQ(KfWriteSchema(d, {{"id", 51, 4}, {"amount", 51, 4}}), 0);
    // The 1 is a position in set.indexes counted from 0, so it means c2.idx, which is open as file
    // d + 2.
    ASSERT_EQ(KfStoreCondExprs(d, {{1, "amount >= 100"}}), 0) << KfExprCompileResult();
    EXPECT_EQ(KfHasCondExpr(d, 1), 16);
    auto rec = [](uint32_t id, int32_t amount) {
        std::vector<uint8_t> r(8);
        KfPut32(r.data(), id);
        KfPut32(r.data() + 4, uint32_t(amount));
        return r;
    };
    for (uint32_t id = 1; id <= 10; ++id) {
        // Amounts run from 20 to 200 in steps of 20, so ids 5 to 10 pass the condition and ids 1
        // to 4 stay out of the second index.
        auto r = rec(id, int32_t(id * 20));
        ASSERT_EQ(KfAddVarRecord(d, r.data(), 8), 0);
    }
    EXPECT_EQ(KfGetEntryCount(d + 1), 10u);
    EXPECT_EQ(KfGetEntryCount(d + 2), 6u); // amounts 100 to 200
    // A record that becomes included gets its key; rewritten back, it loses it again.
    uint8_t key[4], fixed[8];
    KfPut32(key, 2);
    // The read makes record 2 current. The rewrites below take no key or position, so they depend
    // on this call coming first. Its amount is 40, so it has no entry in the second index yet.
    ASSERT_EQ(KfReadRecordByKey(d + 1, key, fixed), 0);
    auto in = rec(2, 500);
    ASSERT_EQ(KfRewriteVarRecord(d, in.data(), 8), 0);
    EXPECT_EQ(KfGetEntryCount(d + 2), 7u);
    auto out = rec(2, 5);
    ASSERT_EQ(KfRewriteVarRecord(d, out.data(), 8), 0);
    EXPECT_EQ(KfGetEntryCount(d + 2), 6u);
    // The expressions come back when the set is opened again.
    ASSERT_EQ(KfCloseFileSet(set), 0);
    ASSERT_EQ(KfOpenFileSet(set, nullptr, nullptr), 0);
    // The number is taken again from the set, because the open may assign a different one.
    d = set.openFileNumber;
    // Neither the schema nor the expression was stored again, so both came from the data file. The
    // next record shows that the condition works as well: amount 1000 raises the count from 6 to
    // 7.
    EXPECT_EQ(KfHasCondExpr(d, 1), 16);
    auto more = rec(11, 1000);
    ASSERT_EQ(KfAddVarRecord(d, more.data(), 8), 0);
    EXPECT_EQ(KfGetEntryCount(d + 2), 7u);
    EXPECT_EQ(CheckIndexInvariants(d + 2), 7);
}
