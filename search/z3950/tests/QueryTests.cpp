// Query trees, their conversion to RPN queries and stored form, the term normalisers
// and the mapping of query items onto a database's search fields.
#include "ApduExchange.h"
#include "FrwgArchive.h"
#include "ObjectModel.h"
#include "QueryTree.h"
#include "SearchTerms.h"

#include <gtest/gtest.h>

#include <yaz/querytowrbuf.h>
#include <yaz/wrbuf.h>

namespace {

QNode *Term(const std::string &t, int use = 0, int truncation = 0) {
    auto *n = new QNode();
    n->m_term = t;
    n->m_use = use;
    n->m_truncation = truncation;
    return n;
}

std::string Pqf(const QTree &tree, int *type = nullptr) {
    ODR o = odr_createmem(ODR_ENCODE);
    Z_Query *q = ToQuery(tree, o);
    if (type)
        *type = q->which;
    WRBUF w = wrbuf_alloc();
    yaz_query_to_wrbuf(w, q);
    std::string s = wrbuf_cstr(w);
    wrbuf_destroy(w);
    odr_destroy(o);
    return s;
}

TEST(QueryTree, SingleTermCarriesOnlyNonZeroAttributes) {
    QTree tree;
    Add(tree, Term("smith", 4, 1), nullptr, kOpAnd);
    int type = 0;
    EXPECT_EQ(Pqf(tree, &type), "RPN @attrset Bib-1 @attr 1=4 @attr 5=1 smith");
    EXPECT_EQ(type, Z_Query_type_1);
}

TEST(QueryTree, EachOperatorBecomesTheNewRoot) {
    QTree tree;
    Add(tree, Term("t1", 1003), nullptr, kOpAnd);
    Add(tree, Term("t2", 4), nullptr, kOpAnd);
    Add(tree, Term("t3", 21), nullptr, kOpOr);
    ASSERT_EQ(tree.m_root->m_kind, kNodeOperator);
    EXPECT_EQ(tree.m_root->m_operator, kOpOr);
    EXPECT_EQ(tree.m_root->Left()->m_operator, kOpAnd);
    EXPECT_EQ(tree.m_root->Right()->m_term, "t3");
    EXPECT_EQ(tree.m_root->Left()->m_parent, tree.m_root);
    EXPECT_EQ(Pqf(tree), "RPN @attrset Bib-1 @or @and @attr 1=1003 t1 @attr 1=4 t2 @attr 1=21 t3");
}

TEST(QueryTree, GilsUseAttributesSelectTheGilsSet) {
    for (auto [use, set] : {std::pair{2016, "GILS"}, std::pair{2029, "Bib-1"}, std::pair{2074, "GILS"}}) {
        QTree tree;
        Add(tree, Term("x", use), nullptr, kOpAnd);
        EXPECT_EQ(Pqf(tree).rfind(std::string("RPN @attrset ") + set + " ", 0), 0u) << use;
    }
}

TEST(QueryTree, ProximityMakesType101WithDefaults) {
    QTree tree;
    Add(tree, Term("a"), nullptr, kOpAnd);
    Add(tree, Term("b"), nullptr, kOpProx);
    int type = 0;
    std::string pqf = Pqf(tree, &type);
    EXPECT_EQ(type, Z_Query_type_101);
    EXPECT_NE(pqf.find("@prox 0 8 0 2 k 2"), std::string::npos) << pqf;
}

TEST(QueryTree, StoredFormRoundTrips) {
    QTree tree;
    Add(tree, Term("first", 1003, 1), nullptr, kOpAnd);
    auto *num = new QNode();
    num->m_kind = kNodeNumeric;
    num->m_number = 0x1234; // only the low byte is stored
    num->m_use = 31;
    num->m_fieldName = "Year";
    Add(tree, num, nullptr, kOpProx);
    Add(tree, Term("third"), nullptr, kOpAndNot);
    CArchiveWriter w;
    StoreTree(tree, w);
    QTree back;
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    LoadTree(back, r);
    EXPECT_TRUE(r.AtEnd());
    CArchiveWriter again;
    StoreTree(back, again);
    EXPECT_EQ(again.Bytes(), w.Bytes());
    EXPECT_EQ(back.m_root->Left()->Right()->m_number, 0x34);
    EXPECT_EQ(back.m_root->Left()->Right()->m_fieldName, "Year");
    EXPECT_EQ(back.m_root->Left()->m_operator, kOpProx);

    QTree empty;
    CArchiveWriter e;
    StoreTree(empty, e);
    EXPECT_EQ(e.Bytes(), std::string(1, '\0'));
    // A damaged stream (unknown node kind, or truncated) is an archive error.
    std::string bad = w.Bytes();
    bad[2] = 9;
    QTree t1;
    CArchiveReader r1(bad.data(), bad.size());
    EXPECT_THROW(LoadTree(t1, r1), CArchiveError);
    QTree t2;
    CArchiveReader r2(w.Bytes().data(), w.Bytes().size() - 1);
    EXPECT_THROW(LoadTree(t2, r2), CArchiveError);
}

struct NormCase {
    int kind;
    const char *in;
    const char *out;
};

TEST(Normalisers, Table) {
    const NormCase cases[] = {
        {kNormGeneric, "Anything, at all", "Anything, at all"},
        {kNormAuthorFull, "Smith, John R.", "Smith John R."},
        {kNormAuthorFull, "Smith", "Smith"},
        {kNormAuthorFull, "=Committee on Standards", "=Committee on Standards"},
        {kNormAuthorFull, "Dupont, J.-P.", "Dupont J.-P."},
        {kNormAuthorFull, "van Dyke , Anne- Marie", "van Dyke  Anne Marie"},
        {kNormAuthorInitials, "Smith, John Ronald", "Smith JR"},
        {kNormAuthorInitials, "Dupont, J.-P.", "Dupont J"},
        {kNormAuthorInitials, "=Literal, Name", "=Literal, Name"},
        {kNormDate, "1998-03-05", "1998/03/05"},
        {kNormDate, "March 5, 1998", "1998/03/05"},
        {kNormDate, "1998", "1998"},
        {kNormDate, "5 1998", "1998/05"},
        {kNormDate, "nonsense", "nonsense"},
        {kNormDate, "In Press", "32767"},
        {kNormDate, "unpublished", "32764"},
        {kNormDate, "1990-1995", "1990-1995"},
        {kNormDate, "7", "7"},
        {kNormTitleWords, "The Theory of Everything", "Theory Everything"},
        {kNormTitleWords, "it's over", "s"},
        {kNormTitleWords, "A Theory", "A Theory"},
        {kNormTitleWords, "Caf\xE9 culture, and more!", "Caf\xE9 culture more"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormaliseTerm(c.kind, c.in), c.out) << c.kind << " " << c.in;
}

class TermMapping : public ::testing::Test {
protected:
    void SetUp() override {
        host = new CHost();
        hosts.m_ownsHosts = 1;
        hosts.push_back(host);
        db = new CDatabaseDef(host);
        auto add = [&](const char *name, int norm, int use, int trunc) {
            SrchAttrItem f;
            f.SetName(name);
            f.normaliser = norm;
            f.use = use;
            f.truncation = trunc;
            f.relation = 3;
            db->m_fields.push_back(f);
        };
        add("Author", 1, 1003, 0);
        add("Subject", 0, 21, 2);
        add("Title", 4, 4, 0);
        database = new CBaseObject<ZFarrowgate::ZDatabase>(db);
        database->AddRef();
        query = new CBaseObject<ZFarrowgate::ZQuery>();
        query->AddRef();
    }
    void TearDown() override {
        database->Release();
        query->Release();
    }
    CHostArray hosts;
    CHost *host = nullptr;
    CDatabaseDef *db = nullptr;
    IFarrowgate::IDatabase *database = nullptr;
    IFarrowgate::IQuery *query = nullptr;
};

TEST_F(TermMapping, FieldsAreMatchedWithoutCaseAndTermsNormalised) {
    query->AddItem(0, "author", "Smith, John R.");
    query->AddItem(0, "Nowhere", "dropped");
    query->AddItem(1, "TITLE", "The Theory of Everything");
    query->AddItem(0, "Subject", "");
    QTree tree;
    BuildQueryTree(query, tree, database);
    EXPECT_EQ(Pqf(tree),
              "RPN @attrset Bib-1 @or @attr 1=1003 @attr 2=3 \"Smith John R.\" @attr 1=4 @attr 2=3 "
              "\"Theory Everything\"");
}

TEST_F(TermMapping, TrailingStarAsksForRightTruncation) {
    for (const char *field : {"Author", "Subject"}) {
        ZFarrowgate::ZQuery *q = static_cast<ZFarrowgate::ZQuery *>(query);
        q->m_items.clear();
        query->AddItem(0, field, "smith*");
        QTree tree;
        BuildQueryTree(query, tree, database);
        ASSERT_NE(tree.m_root, nullptr);
        EXPECT_EQ(tree.m_root->m_term, "smith");
        EXPECT_EQ(tree.m_root->m_truncation, 1) << field;
    }
}

TEST_F(TermMapping, NoUsableItemLeavesTheTreeEmpty) {
    query->AddItem(0, "Unknown", "x");
    QTree tree;
    BuildQueryTree(query, tree, database);
    EXPECT_EQ(tree.m_root, nullptr);
}

TEST(Requests, InitAndSearchValues) {
    auto none = MakeInitRequest(3, nullptr, nullptr);
    Z_InitRequest *r = none->m_apdu->u.initRequest;
    EXPECT_EQ(r->idAuthentication, nullptr);
    EXPECT_EQ(*r->preferredMessageSize, 0x10000);
    EXPECT_EQ(*r->maximumRecordSize, 0x80000);
    EXPECT_STREQ(r->implementationId, "53");
    EXPECT_TRUE(ODR_MASK_GET(r->protocolVersion, Z_ProtocolVersion_3));
    EXPECT_TRUE(ODR_MASK_GET(r->options, Z_Options_scan));
    EXPECT_FALSE(ODR_MASK_GET(r->options, Z_Options_sort));
    auto pw = MakeInitRequest(3, nullptr, "secret");
    EXPECT_STREQ(pw->m_apdu->u.initRequest->idAuthentication->u.open, "secret");
    auto both = MakeInitRequest(3, "u", "p");
    EXPECT_STREQ(both->m_apdu->u.initRequest->idAuthentication->u.open, "u/p");

    QTree tree;
    Add(tree, Term("x", 4), nullptr, kOpAnd);
    for (auto [type, wantSyntax] : {std::pair{0, true}, std::pair{3, false}, std::pair{7, false}}) {
        auto s = MakeSearchRequest(tree, {"Default"}, type, 0, 1, 10);
        EXPECT_EQ(s->m_apdu->u.searchRequest->preferredRecordSyntax != nullptr, wantSyntax) << type;
    }
    auto p = MakePresentRequest(10, 11, 0, "F");
    EXPECT_EQ(*p->m_apdu->u.presentRequest->resultSetStartPoint, 11);
}

} // namespace
