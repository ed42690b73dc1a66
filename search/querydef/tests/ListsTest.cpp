// Namespaced lists of a definition: databases, search fields, strategy lines, the
// tag map with its tag list and filter map, and the HTML types.

#include "TestSupport.h"

TEST(Databases, MembersComeFromTheNamespaceWithoutCarryingValuesOver) {
    CQuery *q = nullptr;
    auto array = load_fixture("databases.xml", &q);
    DatabaseArray *dbs = q->retrieve_database_array();
    ASSERT_EQ(dbs->GetSize(), 4);
    std::pair<const char *, const char *> expected[] = {
        {"MED", "Medicine"}, {"CHEM", "Chemistry & Materials"}, {"", "Unnamed"}, {"EMPTY", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dbs->GetAt(i)->name, expected[i].first);
        EXPECT_EQ(dbs->GetAt(i)->description, expected[i].second);
    }
    // Cached: the same array comes back without growing.
    EXPECT_EQ(q->retrieve_database_array(), dbs);
    EXPECT_EQ(dbs->GetSize(), 4);
}

TEST(Databases, DeletingTheListRemovesItFromTheDocumentOnly) {
    CQuery *q = nullptr;
    auto array = load_fixture("databases.xml", &q);
    DatabaseArray *dbs = q->retrieve_database_array();
    q->delete_database_array();
    EXPECT_EQ(dbs->GetSize(), 4); // the cache is not changed
    dbs->remove_all();
    EXPECT_EQ(q->retrieve_database_array()->GetSize(), 0);
}

TEST(Databases, ADefinitionWithoutDatabasesGivesAnEmptyArrayAndRereads) {
    CQuery *q = nullptr;
    auto array = load_fixture("strategies.xml", &q);
    DatabaseArray *dbs = q->retrieve_database_array();
    ASSERT_NE(dbs, nullptr);
    EXPECT_EQ(dbs->GetSize(), 0);
    EXPECT_EQ(q->retrieve_database_array()->GetSize(), 0);
}

TEST(Fields, FieldsCarryLabelShortIndexNameAndHost) {
    CQuery *q = nullptr;
    auto array = load_fixture("fields.xml", &q);
    FieldInfoArray *fields = q->retrieve_database_fields_array();
    ASSERT_EQ(fields->GetSize(), 4);
    FieldInfo *author = q->retrieve_database_field_info("Author");
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->label, "Author");
    EXPECT_EQ(author->short_name, "AU");
    EXPECT_EQ(author->index, 1);
    EXPECT_EQ(author->host_name, "Field Host");
    EXPECT_FALSE(author->duplicate);
    FieldInfo *year = q->retrieve_database_field_info("Year");
    EXPECT_EQ(year->index, 0);
    FieldInfo *topic = q->retrieve_database_field_info("Topic");
    EXPECT_EQ(topic->short_name, "");
    EXPECT_EQ(topic->index, 0);                                    // "x7"
    EXPECT_EQ(q->retrieve_database_field_info("author"), nullptr); // case matters
    EXPECT_EQ(fields->get_field(4), nullptr);
    EXPECT_EQ(fields->get_field(-1), nullptr);
}

TEST(Fields, DroppingTheCacheRereadsAndInitAppendsAgain) {
    CQuery *q = nullptr;
    auto array = load_fixture("fields.xml", &q);
    FieldInfoArray *fields = q->retrieve_database_fields_array();
    q->init_database_fields_array();
    EXPECT_EQ(fields->GetSize(), 8);
    q->remove_fieldlist_information();
    EXPECT_EQ(fields->GetSize(), 0);
    EXPECT_EQ(q->retrieve_database_fields_array()->GetSize(), 4);
}

TEST(Fields, FindAndDuplicateCompareByFieldName) {
    FieldInfoArray fields;
    fields.add_element("Author", "AU", 1, "Author", "A");
    fields.add_element("Title", "TI", 2, "Title", "A");
    fields.get_field(1)->duplicate = true;
    FieldInfo probe;
    probe.field_name = "Title";
    EXPECT_TRUE(fields.find_field(&probe));
    EXPECT_TRUE(fields.duplicate_field(&probe));
    probe.field_name = "Year";
    EXPECT_FALSE(fields.find_field(&probe));
    EXPECT_FALSE(fields.duplicate_field(&probe));
}

TEST(Strategies, LinesReadConnectorReadOnlyAndType) {
    CQuery *q = nullptr;
    auto array = load_fixture("strategies.xml", &q);
    StrategyInfoArray lines;
    q->retrieve_strategy_template(&lines);
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines.GetAt(0)->field_name, "Title");
    EXPECT_EQ(lines.GetAt(0)->connector, 1);
    EXPECT_FALSE(lines.GetAt(0)->read_only);
    EXPECT_TRUE(lines.GetAt(0)->type);
    EXPECT_EQ(lines.GetAt(1)->connector, 2);
    EXPECT_TRUE(lines.GetAt(1)->read_only);
    EXPECT_FALSE(lines.GetAt(1)->type);
    EXPECT_EQ(lines.GetAt(2)->field_name, "Year");
    EXPECT_EQ(lines.GetAt(2)->connector, 0);
}

TEST(TagMap, ParentsConsumeTheirChildrenAndNonTagsGiveNothing) {
    CQuery *q = nullptr;
    auto array = load_fixture("tagmap.xml", &q);
    std::vector<std::string> map;
    q->retrieve_tag_map(map);
    EXPECT_EQ(map,
              (std::vector<std::string>{"title;T1", "authors:author;AU", "authors:editor;A2", "source;T1"}));
    std::vector<std::string> tags;
    q->retrieve_tag_list(tags);
    EXPECT_EQ(tags, (std::vector<std::string>{"TY", "T1", "AU", "A2", "ER"}));
}

TEST(TagMap, FilterMapJoinsTheFilterTagsAndIsCached) {
    CQuery *q = nullptr;
    auto array = load_fixture("tagmap.xml", &q);
    std::string filter;
    q->retrieve_filter_map(filter);
    EXPECT_EQ(filter, "&filter=F1,F2,F3");
    std::string again = "x";
    q->retrieve_filter_map(again);
    EXPECT_EQ(again, filter);
}

TEST(TagMap, WithoutTheMapFilterNothingIsBuilt) {
    CQuery *q = nullptr;
    auto array = load_fixture("hosts.xml", &q);
    std::string filter = "kept";
    q->retrieve_filter_map(filter);
    EXPECT_EQ(filter, "kept");
    EXPECT_FALSE(q->generate_global_tag_list());
    std::vector<std::string> map{"old"};
    q->retrieve_tag_map(map);
    EXPECT_TRUE(map.empty());
}

TEST(HtmlTypes, EntriesNameTheirAttributesOnlyWhenPresent) {
    CQuery *q = nullptr;
    auto array = load_fixture("tagmap.xml", &q);
    std::string out = "start;";
    q->retrieve_html_types(out);
    EXPECT_EQ(out, "start;row,tr,1;cell,td,2,name,class,value,hit;link,a,3,name,href;");
}
