// Plain settings, flags and numbers of a definition: found by tag name anywhere in
// the document, assigned only when the element has text, flags on only for "true".

#include "TestSupport.h"

#include <functional>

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
    using Read = std::function<void(CQuery &, std::string &)>;
    struct Case {
        const char *what;
        Read read;
        const char *expected;
    } cases[] = {
        {"host_name", &CQuery::retrieve_database_host_name, "Example Library Catalogue"},
        {"ip_address", &CQuery::retrieve_ip_address, "https://search.example.org/cgi/find"},
        {"url address", &CQuery::get_url_address, "https://search.example.org/cgi/find"},
        {"config_file", &CQuery::retrieve_config_file_name, "hosts"},
        {"capture_format", &CQuery::retrieve_database_capture_format, "Example XML"},
        {"type_data_stream", &CQuery::retrieve_type_data_stream, "cvnxml"},
        {"key_ut", &CQuery::retrieve_key_ut, "UT"},
        {"GET", &CQuery::retrieve_get_url, "https://search.example.org/get?id="},
        {"num_recs_to_display", &CQuery::retrieve_number_of_documents, "50"},
        {"retrieve_params", &CQuery::retrieve_records_by_recid_format,
         "https://search.example.org/cgi/fetch?ids=%s"},
        {"retrieve_params again", &CQuery::get_retrieve_params,
         "https://search.example.org/cgi/fetch?ids=%s"},
        // link_url stands three levels down, inside search.
        {"link_url", &CQuery::get_link_url, "https://www.example.org/record/%s"},
        {"linkout", &CQuery::retrieve_formatted_linkout, "https://www.example.org/record/%s"},
        {"record name", &CQuery::retrieve_record_name, "Example Library"},
    };
    for (const Case &c : cases) {
        std::string out = "previous";
        c.read(*q_, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(Settings, MissingOrEmptyElementsLeaveTheOutputAsGiven) {
    std::string out = "kept";
    q_->get_search_prefix(out);
    EXPECT_EQ(out, "kept");
    q_->retrieve_general_search_params(out);
    EXPECT_EQ(out, "kept");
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
