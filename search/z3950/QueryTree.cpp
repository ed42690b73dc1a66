// Query tree operations, stored form and conversion to the protocol's RPN query.
#include "QueryTree.h"

#include "FrwgArchive.h"

#include <yaz/oid_std.h>
#include <yaz/proto.h>

BNode::~BNode() {
    delete m_left;
    delete m_right;
}

void AddChild(BNode *node, BNode *child) {
    if (!node->m_left)
        node->m_left = child;
    else
        node->m_right = child;
    child->m_parent = node;
}

void SpliceAbove(BNode *node, BNode *newNode) {
    BNode *parent = node->m_parent;
    if (parent) {
        if (parent->m_left == node)
            parent->m_left = newNode;
        else if (parent->m_right == node)
            parent->m_right = newNode;
    }
    newNode->m_parent = parent;
    newNode->m_left = node;
    node->m_parent = newNode;
}

void Add(QTree &tree, QNode *leaf, QNode *anchor, int32_t op) {
    if (!tree.m_root) {
        tree.m_root = leaf;
        return;
    }
    QNode *at = anchor ? anchor : tree.m_root;
    auto *opNode = new QNode(op);
    bool wasRoot = at == tree.m_root;
    SpliceAbove(at, opNode);
    if (wasRoot)
        tree.m_root = opNode;
    opNode->m_right = leaf;
    leaf->m_parent = opNode;
}

namespace {

bool IsGilsUse(int32_t use) {
    return (use >= 2000 && use <= 2028) || (use >= 2030 && use <= 2074);
}

bool AnyNode(const QNode *n, bool (*pred)(const QNode *)) {
    if (!n)
        return false;
    return pred(n) || AnyNode(n->Left(), pred) || AnyNode(n->Right(), pred);
}

Odr_int *Int(ODR o, int64_t v) {
    return odr_intdup(o, v);
}

Z_RPNStructure *ToRpn(const QNode *n, ODR o) {
    auto *s = static_cast<Z_RPNStructure *>(odr_malloc(o, sizeof(Z_RPNStructure)));
    if (n->m_kind == kNodeOperator) {
        s->which = Z_RPNStructure_complex;
        auto *c = static_cast<Z_Complex *>(odr_malloc(o, sizeof(Z_Complex)));
        s->u.complex = c;
        c->s1 = n->Left() ? ToRpn(n->Left(), o) : nullptr;
        c->s2 = n->Right() ? ToRpn(n->Right(), o) : nullptr;
        auto *op = static_cast<Z_Operator *>(odr_malloc(o, sizeof(Z_Operator)));
        c->roperator = op;
        switch (n->m_operator) {
        case kOpOr:
            op->which = Z_Operator_or;
            op->u.op_or = odr_nullval();
            break;
        case kOpAndNot:
            op->which = Z_Operator_and_not;
            op->u.and_not = odr_nullval();
            break;
        case kOpProx: {
            op->which = Z_Operator_prox;
            auto *p = static_cast<Z_ProximityOperator *>(odr_malloc(o, sizeof(Z_ProximityOperator)));
            p->exclusion = odr_booldup(o, n->m_exclusion != 0);
            p->distance = Int(o, n->m_distance);
            p->ordered = odr_booldup(o, n->m_ordered != 0);
            p->relationType = Int(o, n->m_relationType);
            p->which = Z_ProximityOperator_known;
            p->u.known = Int(o, n->m_unit);
            op->u.prox = p;
            break;
        }
        default:
            op->which = Z_Operator_and;
            op->u.op_and = odr_nullval();
        }
        return s;
    }
    s->which = Z_RPNStructure_simple;
    auto *operand = static_cast<Z_Operand *>(odr_malloc(o, sizeof(Z_Operand)));
    s->u.simple = operand;
    operand->which = Z_Operand_APT;
    auto *apt = static_cast<Z_AttributesPlusTerm *>(odr_malloc(o, sizeof(Z_AttributesPlusTerm)));
    operand->u.attributesPlusTerm = apt;
    auto *list = static_cast<Z_AttributeList *>(odr_malloc(o, sizeof(Z_AttributeList)));
    apt->attributes = list;
    const int32_t values[6] = {n->m_use,       n->m_relation,   n->m_position,
                               n->m_structure, n->m_truncation, n->m_completeness};
    list->attributes = static_cast<Z_AttributeElement **>(odr_malloc(o, 6 * sizeof(Z_AttributeElement *)));
    list->num_attributes = 0;
    for (int i = 0; i < 6; ++i) {
        if (values[i] == 0)
            continue;
        auto *e = static_cast<Z_AttributeElement *>(odr_malloc(o, sizeof(Z_AttributeElement)));
        e->attributeSet = nullptr;
        e->attributeType = Int(o, i + 1);
        e->which = Z_AttributeValue_numeric;
        e->value.numeric = Int(o, values[i]);
        list->attributes[list->num_attributes++] = e;
    }
    auto *term = static_cast<Z_Term *>(odr_malloc(o, sizeof(Z_Term)));
    apt->term = term;
    if (n->m_kind == kNodeNumeric) {
        term->which = Z_Term_numeric;
        term->u.numeric = Int(o, n->m_number);
    } else {
        term->which = Z_Term_general;
        term->u.general = odr_create_Odr_oct(o, n->m_term.data(), static_cast<int>(n->m_term.size()));
    }
    return s;
}

} // namespace

Z_Query *ToQuery(const QTree &tree, ODR o) {
    const Odr_oid *set = yaz_oid_attset_bib_1;
    if (tree.m_attributeSet == kAttrSetGils)
        set = yaz_oid_attset_gils;
    else if (tree.m_attributeSet == kAttrSetBib1 && AnyNode(tree.m_root, [](const QNode *n) {
                 return n->m_kind != kNodeOperator && IsGilsUse(n->m_use);
             }))
        set = yaz_oid_attset_gils;
    auto *rpn = static_cast<Z_RPNQuery *>(odr_malloc(o, sizeof(Z_RPNQuery)));
    rpn->attributeSetId = odr_oiddup(o, set);
    rpn->RPNStructure = ToRpn(tree.m_root, o);
    auto *q = static_cast<Z_Query *>(odr_malloc(o, sizeof(Z_Query)));
    bool prox = AnyNode(
        tree.m_root, [](const QNode *n) { return n->m_kind == kNodeOperator && n->m_operator == kOpProx; });
    if (prox) {
        q->which = Z_Query_type_101;
        q->u.type_101 = rpn;
    } else {
        q->which = Z_Query_type_1;
        q->u.type_1 = rpn;
    }
    return q;
}

namespace {

void StoreNode(const QNode *n, CArchiveWriter &ar) {
    ar.Byte(static_cast<uint8_t>(n->m_kind));
    if (n->m_kind == kNodeOperator) {
        ar.Byte(static_cast<uint8_t>(n->m_operator));
        if (n->m_operator == kOpProx) {
            for (int32_t v : {n->m_exclusion, n->m_distance, n->m_ordered, n->m_relationType, n->m_unit})
                ar.Int32(v);
        }
        // An operator node always has both children once built by Add.
        if (n->Left())
            StoreNode(n->Left(), ar);
        if (n->Right())
            StoreNode(n->Right(), ar);
        return;
    }
    if (n->m_kind == kNodeTerm)
        ar.Text(n->m_term);
    else
        ar.Byte(static_cast<uint8_t>(n->m_number));
    for (int32_t v :
         {n->m_use, n->m_relation, n->m_position, n->m_structure, n->m_truncation, n->m_completeness})
        ar.Int32(v);
    ar.Text(n->m_fieldName);
}

QNode *LoadNode(CArchiveReader &ar, int depth) {
    // A damaged stream must not drive the recursion arbitrarily deep.
    if (depth > 1000)
        throw CArchiveError("query tree too deep");
    auto *n = new QNode();
    try {
        n->m_kind = ar.Byte();
        if (n->m_kind == kNodeOperator) {
            n->m_operator = ar.Byte();
            if (n->m_operator == kOpProx) {
                n->m_exclusion = ar.Int32();
                n->m_distance = ar.Int32();
                n->m_ordered = ar.Int32();
                n->m_relationType = ar.Int32();
                n->m_unit = ar.Int32();
            }
            AddChild(n, LoadNode(ar, depth + 1));
            AddChild(n, LoadNode(ar, depth + 1));
            return n;
        }
        if (n->m_kind == kNodeTerm)
            n->m_term = ar.Text();
        else if (n->m_kind == kNodeNumeric)
            n->m_number = ar.Byte();
        else
            throw CArchiveError("unknown query node kind");
        n->m_use = ar.Int32();
        n->m_relation = ar.Int32();
        n->m_position = ar.Int32();
        n->m_structure = ar.Int32();
        n->m_truncation = ar.Int32();
        n->m_completeness = ar.Int32();
        n->m_fieldName = ar.Text();
    } catch (...) {
        delete n;
        throw;
    }
    return n;
}

} // namespace

void StoreTree(const QTree &tree, CArchiveWriter &ar) {
    if (!tree.m_root) {
        ar.Byte(0);
        return;
    }
    ar.Byte(1);
    ar.Byte(static_cast<uint8_t>(tree.m_attributeSet));
    StoreNode(tree.m_root, ar);
}

void LoadTree(QTree &tree, CArchiveReader &ar) {
    delete tree.m_root;
    tree.m_root = nullptr;
    if (ar.Byte() == 0)
        return;
    tree.m_attributeSet = ar.Byte();
    tree.m_root = LoadNode(ar, 0);
}
