// CQuery: one loaded query definition (the XML description of a web search
// service). It owns the definition's DOM document and answers the questions of the
// online search and the web-database library: settings, search fields, databases,
// tag map, and the request URLs for a search, a block of record ids and the count.
//
// Contract:
// - Output strings are assigned only when the definition holds a value; otherwise
//   they keep what the caller put in. Missing settings give empty texts, false flags
//   or the stated defaults; DOM failures end the operation quietly.
// - Search terms, database names and record values that go into URLs are
//   percent-encoded for their place; definition texts are copied literally.
// - The lists it hands out (FieldInfoArray, DatabaseArray) stay owned by the CQuery.
// - Not thread-safe: one thread at a time per object (the DOM lookups are not safe
//   for concurrent use). The XML system must be started (initialize_xerces_xml_system
//   or XMLPlatformUtils::Initialize) before any CQuery with a document exists and
//   ended only after the last one is gone.
#pragma once

#include "HostInformation.h"
#include "KelvaneApi.h"
#include "QueryArrays.h"

#include <string>
#include <vector>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

class KELVANE_API CQuery {
public:
    // Takes the document the parser has just built (the parser gives it up).
    explicit CQuery(XERCES_CPP_NAMESPACE::XercesDOMParser *parser);
    // Takes a document directly (owned from now on).
    explicit CQuery(XERCES_CPP_NAMESPACE::DOMDocument *document);
    // No document and no lists: only the query-state operations may be used.
    CQuery();
    ~CQuery();
    CQuery(const CQuery &) = delete;
    CQuery &operator=(const CQuery &) = delete;

    // ---- plain settings (assigned only when the element has text) ----
    void retrieve_database_capture_format(std::string &out);
    void retrieve_records_by_recid_format(std::string &out);
    void get_retrieve_params(std::string &out);
    void retrieve_formatted_linkout(std::string &out);
    void get_link_url(std::string &out);
    void retrieve_key_ut(std::string &out);
    void retrieve_general_search_params(std::string &out);
    void retrieve_ip_address(std::string &out);
    void get_url_address(std::string &out);
    void retrieve_type_data_stream(std::string &out);
    void retrieve_get_url(std::string &out);
    void retrieve_number_of_documents(std::string &out);
    void get_search_prefix(std::string &out);
    void retrieve_config_file_name(std::string &out);
    // Also keeps host_url in the object.
    void retrieve_database_host_name(std::string &out);
    void retrieve_record_name(std::string &out);
    // Each output assigned only when its attribute is present.
    void retrieve_record_text_type(std::string &type, std::string &text_type);
    // 20 when the text is empty; C atoi otherwise.
    int retrieve_max_docs_per_access();
    // 0 when the text is empty; C atoi otherwise.
    void retrieve_html_record_limit(int &out);

    // ---- flags (true only when the text is exactly "true") ----
    bool unique_identifier_search();
    bool is_phrase_search();
    bool use_boolean_connectors();
    bool allow_subparameters();
    bool add_fieldname_to_query();
    bool apply_map_filter();
    bool automated_display_of_documents();
    bool has_strategy_template() { return false; }

    // ---- lists ----
    DatabaseArray *retrieve_database_array();
    FieldInfoArray *retrieve_database_fields_array();
    void init_database_fields_array();
    void remove_fieldlist_information();
    // Null for an unknown field name.
    FieldInfo *retrieve_database_field_info(const std::string &field_name);
    void delete_database_array();
    void retrieve_strategy_template(StrategyInfoArray *strategies);
    void retrieve_tag_map(std::vector<std::string> &out);
    bool generate_global_tag_list();
    void retrieve_tag_list(std::vector<std::string> &out);
    void retrieve_filter_map(std::string &out);
    void retrieve_html_types(std::string &out);

    // ---- host record ----
    void retrieve_host_information(HostInformation *record);
    // Writes the record into the document and rewrites the definition file; false
    // when the file could not be written (the document keeps the new values).
    bool save_host_information(HostInformation *record);

    // ---- query state ----
    void set_search_field(const std::string &field) { search_field_ = field; }
    void set_formatted_search(const std::string &search, bool valid);
    void get_formatted_search(std::string &out) const { out = formatted_search_; }
    bool has_valid_search_fields() const { return valid_search_fields_; }
    void set_editions(const std::string &edition, bool restart);
    void get_selected_editions(std::string &out) const { out = selected_editions_; }
    // Wraps one search term in the field's token; the term is percent-encoded as a
    // URL value, the token texts are kept as the definition writes them.
    void insert_search_param(std::string &term, const std::string &field_name);

    // ---- request URLs (output kept when there is nothing to build) ----
    void get_search_url(std::string &out, long first, long last);
    void get_HttpReqIDList(std::string &out, int first, int last);
    void get_HttpReqNumRef(std::string &out);

    XERCES_CPP_NAMESPACE::DOMDocument *document() const { return document_; }

private:
    const std::string &selected_editions() const { return selected_editions_; }
    bool _escape_it(std::string &text);
    std::string setting(const char16_t *name);
    bool flag(const char16_t *name);
    bool has_list(const char16_t *ns);
    void build_tag_map();
    void read_databases();
    void read_fields();

    XERCES_CPP_NAMESPACE::DOMDocument *document_ = nullptr;
    FieldInfoArray *field_list_ = nullptr;
    DatabaseArray *database_list_ = nullptr;
    std::vector<std::string> tag_map_;
    std::vector<std::string> tag_list_;
    std::string host_url_;
    std::string search_field_ = "ALL";
    std::string formatted_search_;
    bool valid_search_fields_ = false;
    std::string filter_map_;
    std::string selected_editions_;

    friend class QueryTestAccess;
};
