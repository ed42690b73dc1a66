// CQuery's query state and request URLs: the search URL with its record range, the
// record-id request, the hit-count request, editions and search-term tokens.
// Definition texts are copied literally; every value from outside is encoded for
// its place (UrlText.h), and templates are filled by plain placeholder replacement.

#include "Query.h"

#include "QueryDocument.h"
#include "UrlText.h"

#include <cctype>

XERCES_CPP_NAMESPACE_USE
using kelvane::QueryDocument;
using kelvane::UrlPlace;

void CQuery::set_formatted_search(const std::string &search, bool valid) {
    formatted_search_ = search;
    valid_search_fields_ = valid;
}

void CQuery::set_editions(const std::string &edition, bool restart) {
    if (edition.empty())
        return;
    if (restart)
        selected_editions_.clear();
    // The editions follow the search in the query part of the URL.
    std::string encoded = kelvane::encode_url_value(edition, UrlPlace::Query);
    if (selected_editions_.empty()) {
        std::string param = setting(u"edition_param");
        if (param.empty())
            return;
        selected_editions_ = param + encoded;
    } else {
        selected_editions_ += "+" + encoded;
    }
}

void CQuery::insert_search_param(std::string &term, const std::string &field_name) {
    // The term is a value typed by the user: it must not add parameters of its own.
    std::string encoded = kelvane::encode_url_value(term, UrlPlace::Query);
    QueryDocument doc(document_);
    DOMElement *tokens = doc.first_element(u"search_tokens");
    if (!tokens) {
        term = encoded;
        return;
    }
    std::string delimiter;
    QueryDocument::attribute(tokens, u"delimiter", delimiter);
    term = delimiter + encoded;
    for (DOMElement *member : doc.members(u"search_tokens")) {
        if (QueryDocument::name_of(member) != field_name)
            continue;
        if (member->getFirstChild()) {
            std::string text, append;
            QueryDocument::text_of(member, text);
            term = delimiter + text + encoded;
            if (QueryDocument::attribute(member, u"append", append) && !append.empty())
                term += delimiter + append;
        }
        break;
    }
}

void CQuery::get_search_url(std::string &out, long first, long last) {
    QueryDocument doc(document_);
    std::string prefix, general, range_template, range, search;
    doc.read_text(u"search_prefix", prefix);
    doc.read_text(u"general_search", general);
    doc.read_text(u"retrieve_range", range_template);
    // Without a range template the service gets its terms through the other
    // request templates, so the search is left out too.
    if (!range_template.empty()) {
        range = kelvane::fill_template(range_template, {std::to_string(first), std::to_string(last)});
        search = kelvane::encode_url_loose(formatted_search_);
    }
    out = prefix + general + search + selected_editions_ + range;
}

void CQuery::get_HttpReqIDList(std::string &out, int first, int last) {
    if (!unique_identifier_search())
        return;
    QueryDocument doc(document_);
    std::string prefix, id_template;
    doc.read_text(u"search_prefix", prefix);
    // Without the template there is no id request to build; the caller reports
    // the missing entry instead of sending the bare prefix.
    if (!doc.read_text(u"http_fetch_recid_list", id_template))
        return;
    std::string part =
        kelvane::fill_template(id_template, {kelvane::encode_url_loose(formatted_search_),
                                             std::to_string(last - first + 1), std::to_string(first - 1)});
    out = prefix + part;
}

void CQuery::get_HttpReqNumRef(std::string &out) {
    std::string count = setting(u"http_fetch_rec_count");
    if (count.empty())
        return;
    std::string record_name;
    retrieve_record_name(record_name);
    // The maker's citation service takes its count template as it stands.
    if (record_name != "HalvornScientific")
        count = kelvane::fill_template(count, {kelvane::encode_url_loose(formatted_search_)});
    std::string url;
    get_search_url(url, 1, 1);
    out = url + count;
}

bool CQuery::_escape_it(std::string &text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        if (c >= 0x10)
            out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    text = out;
    return true;
}
