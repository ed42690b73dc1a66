// Plain settings, flags and numbers of a definition: found by tag name anywhere in
// the document, assigned only when the element has text, flags on only for "true".

#include "TestSupport.h"

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        array_ = load_fixture("hosts.xml", &q_);
        ASSERT_NE(q_, nullptr);
    }
    std::unique_ptr<QueryObjectArray> array_;
    CQuery *q_ = nullptr;
};

TEST_F(Settings, TextsAreReadByNameAtAnyDepthFirstInDocumentOrder) {
    struct Case {
        void (CQuery::*read)(std::string &);
        const char *expected;
    } cases[] = {
        {&CQuery::retrieve_database_host_name, "Example Library Catalogue"},
        {&CQuery::retrieve_ip_address, "https://search.example.org/cgi/find"},
        {&CQuery::get_url_address, "https://search.example.org/cgi/find"},
        {&CQuery::retrieve_config_file_name, "hosts"},
        {&CQuery::retrieve_database_capture_format, "Example XML"},
        {&CQuery::retrieve_type_data_stream, "cvnxml"},
        {&CQuery::retrieve_key_ut, "UT"},
        {&CQuery::retrieve_get_url, "https://search.example.org/get?id="},
        {&CQuery::retrieve_number_of_documents, "50"},
        {&CQuery::retrieve_records_by_recid_format, "https://search.example.org/cgi/fetch?ids=%s"},
        {&CQuery::get_retrieve_params, "https://search.example.org/cgi/fetch?ids=%s"},
        // link_url stands three levels down, inside search.
        {&CQuery::get_link_url, "https://www.example.org/record/%s"},
        {&CQuery::retrieve_formatted_linkout, "https://www.example.org/record/%s"},
        {&CQuery::retrieve_record_name, "Example Library"},
    };
    for (const Case &c : cases) {
        std::string out = "previous";
        (q_->*c.read)(out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(Settings, MissingOrEmptyElementsLeaveTheOutputAsGiven) {
    void (CQuery::*reads[])(std::string &) = {&CQuery::get_search_prefix,
                                              &CQuery::retrieve_general_search_params};
    for (auto read : reads) {
        std::string out = "kept";
        (q_->*read)(out);
        EXPECT_EQ(out, "kept");
    }
    std::string type = "t", text_type = "tt";
    q_->retrieve_record_text_type(type, text_type);
    EXPECT_EQ(type, "XML");
    EXPECT_EQ(text_type, "UTF8");
}

TEST_F(Settings, FlagsAreOnOnlyForExactlyTrue) {
    EXPECT_TRUE(q_->is_phrase_search());
    EXPECT_FALSE(q_->use_boolean_connectors());         // "True"
    EXPECT_FALSE(q_->allow_subparameters());            // "1"
    EXPECT_FALSE(q_->add_fieldname_to_query());         // "yes"
    EXPECT_FALSE(q_->automated_display_of_documents()); // " true"
    EXPECT_FALSE(q_->unique_identifier_search());       // empty element
    EXPECT_FALSE(q_->apply_map_filter());               // missing
    EXPECT_FALSE(q_->has_strategy_template());
}

TEST_F(Settings, NumbersFollowAtoiWithTheirDefaults) {
    EXPECT_EQ(q_->retrieve_max_docs_per_access(), 20); // empty element
    int limit = -1;
    q_->retrieve_html_record_limit(limit);
    EXPECT_EQ(limit, 250);

    CQuery *other = nullptr;
    auto array = load_fixture("databases.xml", &other);
    EXPECT_EQ(other->retrieve_max_docs_per_access(), 0); // "abc"
    other->retrieve_html_record_limit(limit);
    EXPECT_EQ(limit, 0);
}

TEST_F(Settings, HostNameAlsoKeepsTheHostUrlAndTextsComeBackAsWindows1252) {
    std::string description;
    HostInformation record;
    q_->retrieve_host_information(&record);
    EXPECT_EQ(record.description, "Books & journals of the example library");
    EXPECT_EQ(record.host_url, "https://www.example.org/");
    EXPECT_TRUE(record.search_one_database_at_a_time);
}

TEST(QueryState, ObjectWithoutDocumentServesOnlyTheQueryState) {
    CQuery q;
    q.set_formatted_search("x", true);
    std::string out;
    q.get_formatted_search(out);
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(q.has_valid_search_fields());
    // Lookups on a missing document are quiet and change nothing.
    std::string kept = "kept";
    q.get_search_prefix(kept);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(q.retrieve_database_array(), nullptr);
    EXPECT_EQ(q.retrieve_database_field_info("Author"), nullptr);
}
