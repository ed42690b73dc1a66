// The definition array: the citation service at index 0, range errors, deletion
// closing the gap, and views that never delete what they do not own.

#include "TestSupport.h"

#include <stdexcept>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

namespace {

std::unique_ptr<CQuery> named(const std::string &config) {
    std::string xml = "<REC name=\"n\"><h><config_file>" + config + "</config_file></h></REC>";
    xercesc::XercesDOMParser parser;
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(xml.data()), xml.size(), "inline");
    parser.parse(source);
    return std::make_unique<CQuery>(&parser);
}

} // namespace

TEST(QueryObjects, TheCitationServiceGoesToIndexZero) {
    QueryObjectArray array;
    EXPECT_EQ(array.add_element(named("A"), "/x/xmlConfigFiles/A.xml"), 0);
    EXPECT_EQ(array.add_element(named("B"), "/x/xmlConfigFiles/B.xml"), 1);
    EXPECT_EQ(array.add_element(named("HS"), "/x/xmlConfigFiles/HSQuery.xml"), 0);
    EXPECT_EQ(array.add_element(named("C"), "/x/xmlConfigFiles/hsquery.xml"), 3); // case matters
    EXPECT_EQ(config_file_names(array), (std::vector<std::string>{"HS", "A", "B", "C"}));
}

TEST(QueryObjects, IndexesOutsideTheArrayRaiseOutOfRange) {
    QueryObjectArray array;
    array.add_element(named("A"), "A.xml");
    EXPECT_THROW(array.get_element(1), std::out_of_range);
    EXPECT_THROW(array.get_element(-1), std::out_of_range);
    EXPECT_THROW(array.delete_element(1), std::out_of_range);
    EXPECT_NO_THROW(array.get_element(0));
}

TEST(QueryObjects, DeletingTheMiddleMovesTheLaterOnesDown) {
    QueryObjectArray array;
    for (const char *n : {"A", "B", "C"})
        array.add_element(named(n), std::string(n) + ".xml");
    array.delete_element(1);
    EXPECT_EQ(config_file_names(array), (std::vector<std::string>{"A", "C"}));
}

TEST(QueryObjects, AnAssignedCopyIsAViewThatDeletesNothing) {
    QueryObjectArray owner;
    owner.add_element(named("A"), "A.xml");
    owner.add_element(named("B"), "B.xml");
    {
        QueryObjectArray view(false);
        view = owner;
        EXPECT_FALSE(view.owns());
        EXPECT_EQ(view.get_element(1), owner.get_element(1));
        QueryObjectArray owning_copy;
        owning_copy = owner; // would delete everything twice if it kept owning
        EXPECT_FALSE(owning_copy.owns());
    }
    EXPECT_EQ(config_file_names(owner), (std::vector<std::string>{"A", "B"}));
}

TEST(QueryObjects, ANonOwningArrayBorrowsOnly) {
    QueryObjectArray owner;
    owner.add_element(named("A"), "A.xml");
    {
        QueryObjectArray chosen(false);
        chosen.Add(owner.get_element(0));
        chosen.RemoveAll();
        chosen.Add(owner.get_element(0));
    }
    EXPECT_EQ(config_file_names(owner), (std::vector<std::string>{"A"}));
}

TEST(Databases, DeleteElementClosesTheGapAndIgnoresBadIndexes) {
    DatabaseArray dbs;
    dbs.add_element("a", "A");
    dbs.add_element("b", "B");
    dbs.add_element("c", "C");
    dbs.delete_element(1, 0);
    dbs.delete_element(7, 0);
    dbs.delete_element(-1, 0);
    ASSERT_EQ(dbs.GetSize(), 2);
    EXPECT_EQ(dbs.GetAt(1)->name, "c");
    EXPECT_EQ(dbs.GetAt(2), nullptr);
}
