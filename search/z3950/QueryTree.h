// Binary query tree: term leaves with their Bib-1 attributes, operator nodes for
// and/or/and-not/proximity; splicing, the stored form, and conversion to the RPN
// query of a search request (type-1, or type-101 when a proximity node is present).
// Owned by one thread at a time.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <yaz/odr.h>
#include <yaz/z-core.h>

class CArchiveReader;
class CArchiveWriter;

enum QueryOperator : int32_t { kOpAnd = 0, kOpOr = 1, kOpAndNot = 2, kOpProx = 3 };
enum QNodeKind : int32_t { kNodeOperator = 0, kNodeTerm = 1, kNodeNumeric = 2 };
enum AttributeSetValue : int32_t { kAttrSetBib1 = 3, kAttrSetGils = 7 };

class BNode {
public:
    BNode() = default;
    BNode(const BNode &) = delete;
    BNode &operator=(const BNode &) = delete;
    virtual ~BNode(); // destroys the children
    BNode *m_parent = nullptr;
    BNode *m_left = nullptr;
    BNode *m_right = nullptr;
};

class QNode : public BNode {
public:
    QNode() = default; // a term node
    explicit QNode(int32_t op) : m_kind(kNodeOperator), m_operator(op) {}
    QNode *Left() const { return static_cast<QNode *>(m_left); }
    QNode *Right() const { return static_cast<QNode *>(m_right); }

    int32_t m_kind = kNodeTerm;
    int32_t m_operator = 0;
    std::string m_term;
    int32_t m_number = 0;
    int32_t m_exclusion = 0;
    int32_t m_distance = 8;
    int32_t m_ordered = 0;
    int32_t m_relationType = 2;
    int32_t m_unit = 2;
    std::string m_secondText;
    int32_t m_use = 0, m_relation = 0, m_position = 0, m_structure = 0, m_truncation = 0, m_completeness = 0;
    std::list<std::string> m_textList;
    std::string m_fieldName;
};

class QTree {
public:
    QTree() = default;
    QTree(const QTree &) = delete;
    QTree &operator=(const QTree &) = delete;
    ~QTree() { delete m_root; }
    QNode *m_root = nullptr;
    int32_t m_attributeSet = kAttrSetBib1;
};

void AddChild(BNode *node, BNode *child);
void SpliceAbove(BNode *node, BNode *newNode);
// Adds `leaf` (taking ownership) joined by `op` above `anchor` (the root when null).
void Add(QTree &tree, QNode *leaf, QNode *anchor, int32_t op);

// The Z39.50 query of the tree, allocated in `odr`. The tree must have a root.
Z_Query *ToQuery(const QTree &tree, ODR odr);

// Stored form (little-endian): tree = byte 0 | byte 1, byte attribute set, node.
// node = byte kind; kind 0: byte operator, [proximity: 5 x int32 exclusion, distance,
// ordered, relation type, unit], left node, right node; kind 1: text term; kind 2: byte
// number; kinds 1 and 2 then 6 x int32 attributes and text field name.
void StoreTree(const QTree &tree, CArchiveWriter &ar);
void LoadTree(QTree &tree, CArchiveReader &ar); // throws CArchiveError
