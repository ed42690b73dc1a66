// CQuery construction, plain settings, flags and the cached lists (databases,
// search fields, strategy lines, tag map, tag list, filter map, HTML types).
// The URL builders are in QueryUrls.cpp, the host record in QueryHostRecord.cpp.

#include "Query.h"

#include "QueryDocument.h"

#include <cstdlib>
#include <xercesc/parsers/XercesDOMParser.hpp>

XERCES_CPP_NAMESPACE_USE
using kelvane::QueryDocument;

namespace {

// A tag is a non-empty text whose characters all lie between "0" and "z".
bool is_tag(const std::string &text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (c < '0' || c > 'z')
            return false;
    return true;
}

std::string last_two(const std::string &text) {
    return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

} // namespace

CQuery::CQuery(XercesDOMParser *parser) {
    if (parser)
        document_ = parser->adoptDocument();
    field_list_ = new FieldInfoArray;
    database_list_ = new DatabaseArray;
}

CQuery::CQuery(DOMDocument *document) : document_(document) {
    field_list_ = new FieldInfoArray;
    database_list_ = new DatabaseArray;
}

CQuery::CQuery() = default;

CQuery::~CQuery() {
    if (document_) {
        try {
            document_->release();
        } catch (...) {
        }
    }
    delete field_list_;
    delete database_list_;
}

std::string CQuery::setting(const char16_t *name) {
    std::string out;
    QueryDocument(document_).read_text(name, out);
    return out;
}

bool CQuery::flag(const char16_t *name) {
    return setting(name) == "true";
}

bool CQuery::has_list(const char16_t *ns) {
    return !QueryDocument(document_).namespace_elements(ns).empty();
}

// ---- plain settings ----

void CQuery::retrieve_database_capture_format(std::string &out) {
    QueryDocument(document_).read_text(u"capture_format", out);
}
void CQuery::retrieve_records_by_recid_format(std::string &out) {
    QueryDocument(document_).read_text(u"retrieve_params", out);
}
void CQuery::get_retrieve_params(std::string &out) {
    QueryDocument(document_).read_text(u"retrieve_params", out);
}
void CQuery::retrieve_formatted_linkout(std::string &out) {
    QueryDocument(document_).read_text(u"link_url", out);
}
void CQuery::get_link_url(std::string &out) {
    QueryDocument(document_).read_text(u"link_url", out);
}
void CQuery::retrieve_key_ut(std::string &out) {
    QueryDocument(document_).read_text(u"key_ut", out);
}
void CQuery::retrieve_general_search_params(std::string &out) {
    QueryDocument(document_).read_text(u"general_search", out);
}
void CQuery::retrieve_ip_address(std::string &out) {
    QueryDocument(document_).read_text(u"ip_address", out);
}
void CQuery::get_url_address(std::string &out) {
    QueryDocument(document_).read_text(u"ip_address", out);
}
void CQuery::retrieve_type_data_stream(std::string &out) {
    QueryDocument(document_).read_text(u"type_data_stream", out);
}
void CQuery::retrieve_get_url(std::string &out) {
    QueryDocument(document_).read_text(u"GET", out);
}
void CQuery::retrieve_number_of_documents(std::string &out) {
    QueryDocument(document_).read_text(u"num_recs_to_display", out);
}
void CQuery::get_search_prefix(std::string &out) {
    QueryDocument(document_).read_text(u"search_prefix", out);
}
void CQuery::retrieve_config_file_name(std::string &out) {
    QueryDocument(document_).read_text(u"config_file", out);
}

void CQuery::retrieve_database_host_name(std::string &out) {
    QueryDocument doc(document_);
    doc.read_text(u"host_name", out);
    doc.read_text(u"host_url", host_url_);
}

void CQuery::retrieve_record_name(std::string &out) {
    if (!document_)
        return;
    try {
        QueryDocument::attribute(document_->getDocumentElement(), u"name", out);
    } catch (...) {
    }
}

void CQuery::retrieve_record_text_type(std::string &type, std::string &text_type) {
    QueryDocument doc(document_);
    DOMElement *format = doc.first_element(u"record_format");
    QueryDocument::attribute(format, u"type", type);
    QueryDocument::attribute(format, u"text_type", text_type);
}

int CQuery::retrieve_max_docs_per_access() {
    std::string text = setting(u"max_docs_per_access");
    return text.empty() ? 20 : std::atoi(text.c_str());
}

void CQuery::retrieve_html_record_limit(int &out) {
    std::string text = setting(u"RECORDLIMIT");
    out = text.empty() ? 0 : std::atoi(text.c_str());
}

// ---- flags ----

bool CQuery::unique_identifier_search() {
    return flag(u"unique_identifier_search");
}
bool CQuery::is_phrase_search() {
    return flag(u"phrase_search");
}
bool CQuery::use_boolean_connectors() {
    return flag(u"use_boolean_connectors");
}
bool CQuery::allow_subparameters() {
    return flag(u"allow_curley_braces");
}
bool CQuery::add_fieldname_to_query() {
    return flag(u"add_fieldname_to_query");
}
bool CQuery::apply_map_filter() {
    return flag(u"apply_map_filter");
}
bool CQuery::automated_display_of_documents() {
    return flag(u"auto_display");
}

// ---- lists ----

void CQuery::read_databases() {
    if (!database_list_)
        return;
    for (DOMElement *member : QueryDocument(document_).members(u"databases")) {
        std::string name, description;
        QueryDocument::attribute(member, u"name", name);
        QueryDocument::text_of(member, description);
        database_list_->add_element(name, description);
    }
}

void CQuery::read_fields() {
    if (!field_list_)
        return;
    QueryDocument doc(document_);
    std::string host;
    doc.read_text(u"host_name", host);
    for (DOMElement *member : doc.members(u"database_fields")) {
        std::string label, short_name, index;
        QueryDocument::text_of(member, label);
        QueryDocument::attribute(member, u"short", short_name);
        QueryDocument::attribute(member, u"index", index);
        field_list_->add_element(label, short_name, std::atoi(index.c_str()), QueryDocument::name_of(member),
                                 host);
    }
}

DatabaseArray *CQuery::retrieve_database_array() {
    if (database_list_ && database_list_->GetSize() == 0)
        read_databases();
    return database_list_;
}

FieldInfoArray *CQuery::retrieve_database_fields_array() {
    if (field_list_ && field_list_->GetSize() == 0)
        read_fields();
    return field_list_;
}

void CQuery::init_database_fields_array() {
    read_fields();
}

void CQuery::remove_fieldlist_information() {
    if (field_list_)
        field_list_->remove_all();
}

FieldInfo *CQuery::retrieve_database_field_info(const std::string &field_name) {
    FieldInfoArray *fields = retrieve_database_fields_array();
    if (!fields)
        return nullptr;
    for (int i = 0; i < fields->GetSize(); ++i) {
        FieldInfo *field = fields->get_field(i);
        if (field->field_name == field_name)
            return field;
    }
    return nullptr;
}

void CQuery::delete_database_array() {
    QueryDocument(document_).remove_list(u"databases");
}

void CQuery::retrieve_strategy_template(StrategyInfoArray *strategies) {
    if (!strategies)
        return;
    for (DOMElement *member : QueryDocument(document_).members(u"strategy_fields")) {
        std::string connector, read_only, type;
        QueryDocument::attribute(member, u"connector", connector);
        QueryDocument::attribute(member, u"RO", read_only);
        QueryDocument::attribute(member, u"Type", type);
        strategies->add_element(std::atoi(connector.c_str()), std::atoi(read_only.c_str()) != 0,
                                QueryDocument::name_of(member), std::atoi(type.c_str()) != 0);
    }
}

void CQuery::build_tag_map() {
    tag_map_.clear();
    auto members = QueryDocument(document_).members(u"map_tags");
    for (size_t pos = 0; pos < members.size(); ++pos) {
        DOMElement *member = members[pos];
        std::string name = QueryDocument::name_of(member);
        std::string text;
        QueryDocument::text_of(member, text);
        if (is_tag(text)) {
            tag_map_.push_back(name + ";" + text);
            continue;
        }
        std::string count;
        if (!QueryDocument::attribute(member, u"count", count))
            continue;
        // A parent consumes the next n members as its children.
        int n = std::atoi(count.c_str());
        for (int i = 0; i < n && pos + 1 < members.size(); ++i) {
            DOMElement *child = members[++pos];
            std::string child_text;
            QueryDocument::text_of(child, child_text);
            if (is_tag(child_text))
                tag_map_.push_back(name + ":" + QueryDocument::name_of(child) + ";" + child_text);
        }
    }
}

void CQuery::retrieve_tag_map(std::vector<std::string> &out) {
    if (tag_map_.empty() && apply_map_filter() && has_list(u"map_tags"))
        build_tag_map();
    out = tag_map_;
}

bool CQuery::generate_global_tag_list() {
    if (tag_map_.empty()) {
        if (apply_map_filter() && has_list(u"map_tags"))
            build_tag_map();
        else
            return false;
    }
    tag_list_ = {"TY", "ER"};
    for (const std::string &entry : tag_map_) {
        std::string tag = last_two(entry);
        bool known = false;
        for (const std::string &t : tag_list_)
            if (t == tag)
                known = true;
        if (!known)
            tag_list_.insert(tag_list_.end() - 1, tag);
    }
    return true;
}

void CQuery::retrieve_tag_list(std::vector<std::string> &out) {
    if (tag_list_.empty())
        generate_global_tag_list();
    out = tag_list_;
}

void CQuery::retrieve_filter_map(std::string &out) {
    if (!filter_map_.empty()) {
        out = filter_map_;
        return;
    }
    if (!apply_map_filter() || !has_list(u"map_tags"))
        return;
    if (tag_map_.empty())
        build_tag_map();
    generate_global_tag_list();
    std::string joined;
    for (DOMElement *member : QueryDocument(document_).members(u"filter_field_tags")) {
        if (!joined.empty())
            joined += ",";
        joined += QueryDocument::name_of(member);
    }
    filter_map_ = joined.empty() ? std::string() : "&filter=" + joined;
    out = filter_map_;
}

void CQuery::retrieve_html_types(std::string &out) {
    for (DOMElement *member : QueryDocument(document_).members(u"html_tags")) {
        std::string text, order, nm, val;
        QueryDocument::text_of(member, text);
        QueryDocument::attribute(member, u"order", order);
        QueryDocument::attribute(member, u"name", nm);
        QueryDocument::attribute(member, u"value", val);
        std::string entry = QueryDocument::name_of(member) + "," + text + "," + order;
        if (!nm.empty()) {
            entry += ",name," + nm;
            if (!val.empty())
                entry += ",value," + val;
        }
        out += entry + ";";
    }
}
