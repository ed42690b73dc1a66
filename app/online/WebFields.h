// The search fields of a web session: the full list merged from the definitions of the
// chosen hosts, the fields the user chose to search with (kept in the settings, one
// value per run of fields of one host), and the shorter list the retrieval window
// offers from them.
//
// A field is known across definitions by its element name. A field two definitions
// share is one merged entry ("Duplicate", no host); the others are kept sorted by name.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

class CQuery;
class FieldInfoArray;

namespace online {

// The second text of a field that several definitions share.
inline constexpr const char *kDuplicateField = "Duplicate";

struct WebFieldEntry {
    std::string name;    // shown in the field cells
    std::string second;  // the definition's short name, or kDuplicateField
    int index = 0;       // the definition's index flag; -1 for a merged entry
    std::string element; // the field's identity across definitions
    std::string host;    // the definition's host name; empty for a merged entry
    bool merged = false; // several definitions have the field
};

class WebFieldListBuilder {
public:
    // Empties the list and adds the fields of each definition in order.
    void Build(const std::vector<CQuery *> &definitions);
    void AddDefinitionFields(CQuery *definition);
    // A field of the same element merges into one entry; another goes before the first
    // entry whose name is not smaller, unless that entry has the same name.
    void AddField(const std::string &name, const std::string &shortName, int index,
                  const std::string &element, const std::string &host);
    const std::vector<WebFieldEntry> &Entries() const { return m_entries; }
    // The entry of an element, or null.
    const WebFieldEntry *FindElement(const std::string &element) const;

private:
    std::vector<WebFieldEntry> m_entries;
};

// A field the user chose to search with.
struct SavedSearchField {
    std::string name;
    std::string shortName;
    int index = -1;
    std::string element;
    std::string host;
};

// The chosen fields as the settings keep them: "Host%d" = host;element;element...,
// numbered from 0 without gaps. A value without ";" gives nothing.
std::vector<SavedSearchField> ReadSavedSearchFields();
// Replaces the whole section with the fields, one value per run of the same host.
void WriteSavedSearchFields(const std::vector<SavedSearchField> &fields);
std::vector<SavedSearchField> FromFieldInfoArray(const FieldInfoArray &array);
void AppendToFieldInfoArray(const std::vector<SavedSearchField> &fields, FieldInfoArray &array);

// The entries of the full list the user searches with: with `titleTopicOnly` (the
// citation service's main host alone) the "Title" and "Topic" entries; otherwise each
// entry some saved field names by element, of the saved field's host unless the entry
// is merged. Each element once.
std::vector<const WebFieldEntry *> CommonFieldEntries(const std::vector<WebFieldEntry> &full,
                                                      const std::vector<SavedSearchField> &saved,
                                                      bool titleTopicOnly);

} // namespace online
