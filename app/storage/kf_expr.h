// Conditional-index expressions: a small C-like expression language over the fields of a
// record (scanner, parser with typing, expression trees) and its evaluator. A conditional
// index holds only the records for which its expression is true.
// Contract: compilation results are kept in the current engine context (KfExprCompileResult:
// 0 ok, 1 syntax or type error, 2 no memory, 4 nesting too deep); evaluation errors likewise
// (KfExprEvalError: 6 stack full, 7 too few values, 8 bad node, 9 division by zero, 10 field
// or layout problem, 11 no record image). One thread uses an instance at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Value types of tree nodes.
enum : uint16_t { KF_EXPR_INT = 2, KF_EXPR_UINT = 3, KF_EXPR_DOUBLE = 4, KF_EXPR_STRING = 5 };

// One node of a compiled expression: kinds 1 to 5 are leaves (field, constants), the others
// operators with one (left) or two children.
struct KfExprNode {
    uint16_t kind = 0;
    uint16_t type = 0;
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    int field = -1;
    std::string text;
    std::unique_ptr<KfExprNode> left, right;
};

using KfExprTree = std::unique_ptr<KfExprNode>;

// Compiles `text` against the field names of the record layout (in field order; an empty
// name for an unnamed field) and the layout itself (record layout bytes, for field types).
// Returns the tree, or none with the result code in KfExprCompileResult().
KfExprTree KfCompileExpression(const std::vector<std::string> &fieldNames, const std::vector<uint8_t> &layout,
                               const char *text, size_t length);
void KfFreeExpression(KfExprTree &tree);
int KfExprCompileResult();

// Evaluates a tree on a record image with the record layout: 1 or 0 (0 also on error).
int KfEvaluateExpression(const KfExprNode *tree, const std::vector<uint8_t> &layout, const uint8_t *record,
                         uint32_t length);
int KfExprEvalError();

// Field names stored in slot 2: per field a length byte (name length + 2) and the name with its
// terminator, or the single byte 1 for a field without a name.
std::vector<std::string> KfDecodeFieldNames(const std::vector<uint8_t> &slot);

// Conditional expressions of a data file (resource type 0, number 5).
int KfStoreCondExprs(int dataNo, const std::map<int, std::string> &perKey);
int KfLoadCondExprs(int dataNo);
int KfHasCondExpr(int dataNo, int keyNumber);
// 0 excluded, 1 included, -598 when there is no expression for the key number, -599 when the
// evaluation failed (the evaluator's error in KfExprEvalError()).
int KfEvalCondExpr(int dataNo, int keyNumber, const uint8_t *record, uint32_t length);
