// CQuery's host record: reading the settings the host editor shows, writing its
// changes into the document and rewriting the definition file. The file name comes
// from the definition's config_file and is confined to the definitions folder.

#include "Query.h"

#include "AnsiText.h"
#include "DefinitionWriter.h"
#include "LibraryFolder.h"
#include "PasswordProtection.h"
#include "QueryDocument.h"

#include <utility>

XERCES_CPP_NAMESPACE_USE
using kelvane::QueryDocument;

namespace {

void read_flag(const QueryDocument &doc, const char16_t *name, int &out) {
    std::string text;
    if (doc.read_text(name, text))
        out = text == "true" ? 1 : 0;
}

// The record's plain texts by element name, in the order a save writes them: those
// before the login, then those after it.
const std::pair<const char16_t *, std::string HostInformation::*> kTextsBeforeLogin[] = {
    {u"config_file", &HostInformation::config_file},
    {u"host_name", &HostInformation::host_name},
    {u"host_url", &HostInformation::host_url},
    {u"ip_address", &HostInformation::ip_address},
    {u"description", &HostInformation::description},
    {u"library_type", &HostInformation::library_type},
    {u"library_location", &HostInformation::library_location}};
const std::pair<const char16_t *, std::string HostInformation::*> kTextsAfterLogin[] = {
    {u"search_prefix", &HostInformation::search_prefix},
    {u"retrieve_params", &HostInformation::retrieve_params},
    {u"link_url", &HostInformation::link_url}};

} // namespace

void CQuery::retrieve_host_information(HostInformation *record) {
    if (!record)
        return;
    QueryDocument doc(document_);
    retrieve_record_name(record->record_name);
    for (auto [name, member] : kTextsBeforeLogin)
        doc.read_text(name, record->*member);
    for (auto [name, member] : kTextsAfterLogin)
        doc.read_text(name, record->*member);
    read_flag(doc, u"user_required", record->user_required);
    doc.read_text(u"username", record->username);
    read_flag(doc, u"password_required", record->password_required);
    std::string stored;
    if (doc.read_text(u"password", stored)) {
        std::string password;
        kelvane::unprotect_password(stored, password);
        record->password = password;
    }
    record->search_one_database_at_a_time = flag(u"search_one_database_at_a_time");
}

bool CQuery::save_host_information(HostInformation *record) {
    if (!record || !document_)
        return false;
    QueryDocument doc(document_);
    for (auto [name, member] : kTextsBeforeLogin)
        doc.write_text(name, record->*member);
    doc.write_text(u"user_required", record->user_required ? "true" : "false");
    doc.write_text(u"username", record->username);
    doc.write_text(u"password_required", record->password_required ? "true" : "false");
    // The password is never written in clear. Without a key a sealed value is left as it
    // was (it opens again once the key is back), and an older one kept in plain text is
    // removed: after a save no password stands in the file unprotected.
    std::string stored, opened;
    const bool had = doc.read_text(u"password", stored) && !stored.empty();
    const bool unreadable = had && !kelvane::unprotect_password(stored, opened);
    const bool plain = had && !unreadable && kelvane::is_plain_password(stored);
    std::string sealed;
    if (record->password.empty() && unreadable) {
        // sealed under a key that cannot open it now: kept
    } else if (kelvane::protect_password(record->password, sealed)) {
        // A password cleared before can be given again.
        doc.write_text_or_fill(u"password", sealed);
    } else {
        if (plain)
            doc.write_text(u"password", "");
        kelvane::report_message("The password could not be protected and was not saved.");
    }
    for (auto [name, member] : kTextsAfterLogin)
        doc.write_text(name, record->*member);

    // The database list: updated in place when its size matches, else rebuilt at
    // the end of REC (or left out when the record has no databases).
    try {
        size_t n = doc.namespace_elements(u"databases").size();
        size_t a = record->databases ? static_cast<size_t>(record->databases->GetSize()) : 0;
        if (n != 0 && n != a + 1) {
            doc.remove_list(u"databases");
            n = 0;
        }
        if (n != 0) {
            auto members = doc.members(u"databases");
            for (size_t c = 0; c < a && c < members.size(); ++c) {
                const DatabaseInfo *entry = record->databases->GetAt(static_cast<int>(c));
                DOMElement *member = members[c];
                if (DOMNode *child = member->getFirstChild()) {
                    std::u16string text = kelvane::from_ansi(entry->description);
                    child->setNodeValue(text.c_str());
                }
                if (member->getAttributeNode(u"name")) {
                    std::u16string name = kelvane::from_ansi(entry->name);
                    member->setAttribute(u"name", name.c_str());
                }
            }
        } else if (a >= 1) {
            std::vector<std::pair<std::string, std::string>> entries;
            for (size_t c = 0; c < a; ++c) {
                const DatabaseInfo *entry = record->databases->GetAt(static_cast<int>(c));
                entries.emplace_back(entry->name, entry->description);
            }
            doc.append_database_list(entries);
        }
    } catch (...) {
    }

    std::string config_file;
    doc.read_text(u"config_file", config_file);
    std::string path;
    if (!kelvane::definition_file_path(config_file, path)) {
        kelvane::report_message("The definition name \"" + config_file +
                                "\" is not a valid file name; the definition was not saved.");
        return false;
    }
    std::string text;
    try {
        text = kelvane::serialize_definition(document_);
    } catch (...) {
        return false;
    }
    if (!kelvane::replace_file(path, text)) {
        kelvane::report_message("File \"" + path + "\"\ncould not be opened.  Check file permissions.");
        return false;
    }
    return true;
}
