// The search fields of a web session.
#include "WebFields.h"

#include "OnlineStrings.h"
#include "OnlineText.h"
#include "Query.h"
#include "QueryArrays.h"
#include "RetSettings.h"

#include <algorithm>

namespace online {

namespace {

// Builds the list of search fields that several service definitions offer, and turns the user's
// choice among them into settings text and back. WebFieldListBuilder merges fields by element name
// as definitions are added. A settings value holds one host followed by its elements, and its
// numbered name ties writer and reader together. CommonFieldEntries matches saved fields to the
// merged list and returns pointers into it, so that list must stay unchanged while they are used.
std::string HostValueName(int index) {
    return FilledText(kValSearchFieldsHost, {std::to_string(index)});
}

} // namespace

// ---- WebFieldListBuilder ----

void WebFieldListBuilder::Build(const std::vector<CQuery *> &definitions) {
    m_entries.clear();
    for (CQuery *def : definitions)
        AddDefinitionFields(def);
}

void WebFieldListBuilder::AddDefinitionFields(CQuery *definition) {
    if (!definition)
        return;
    FieldInfoArray *fields = definition->retrieve_database_fields_array();
    std::string host;
    definition->retrieve_database_host_name(host);
    for (int i = 0; fields && i < fields->GetSize(); ++i) {
        const FieldInfo *f = fields->get_field(i);
        // A field without a label is listed under its field name.
        AddField(f->label.empty() ? f->field_name : f->label, f->short_name, f->index, f->field_name, host);
    }
}

void WebFieldListBuilder::AddField(const std::string &name, const std::string &shortName, int index,
                                   const std::string &element, const std::string &host) {
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
                             [&](const WebFieldEntry &e) { return e.element == element; });
    // The merged entry stays in its old place but takes the element as its name, and it loses
    // index and host because they would name just one definition. A third definition with the
    // element lands here again and changes nothing.
    if (same != m_entries.end()) {
        *same = {element, kDuplicateField, -1, element, {}, true};
        return;
    }
    auto at = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const WebFieldEntry &e) { return !(e.name < name); });
    // With a different element but an equal name, the entry added first wins and the new field is
    // dropped, so the order of the definitions decides.
    if (at != m_entries.end() && at->name == name)
        return;
    m_entries.insert(at, {name, shortName, index, element, host, false});
}

const WebFieldEntry *WebFieldListBuilder::FindElement(const std::string &element) const {
    for (const WebFieldEntry &e : m_entries)
        if (e.element == element)
            return &e;
    return nullptr;
}

// ---- the chosen fields in the settings ----

std::vector<SavedSearchField> ReadSavedSearchFields() {
    std::vector<SavedSearchField> out;
    for (int i = 0;; ++i) {
        const std::string value = retset::GetString(kSecSearchFields, HostValueName(i));
        // The numbering has no end mark: the first missing or empty value stops the reading.
        if (value.empty())
            break;
        size_t semi = value.find(';');
        if (semi == std::string::npos)
            continue;
        const std::string host = value.substr(0, semi);
        // "A;x;;y" has its separators at 1, 3 and 4: it yields x and y for host A, and the empty
        // element between them is skipped.
        while (semi != std::string::npos) {
            const size_t next = value.find(';', semi + 1);
            const std::string element =
                value.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
            if (!element.empty())
                out.push_back({element, {}, -1, element, host});
            semi = next;
        }
    }
    return out;
}

void WriteSavedSearchFields(const std::vector<SavedSearchField> &fields) {
    // Values left from a longer list would be read back after the new ones, since reading goes on
    // until a gap.
    retset::DeleteSection(kSecSearchFields);
    int number = 0;
    for (size_t i = 0; i < fields.size();) {
        std::string value = fields[i].host;
        size_t j = i;
        // Hosts A, A, B, A give three values, Host0 to Host2: only neighbours are joined, so the
        // order of the fields survives a round trip.
        for (; j < fields.size() && fields[j].host == fields[i].host; ++j)
            value += ";" + fields[j].element;
        retset::SetString(kSecSearchFields, HostValueName(number++), value);
        i = j;
    }
}

std::vector<SavedSearchField> FromFieldInfoArray(const FieldInfoArray &array) {
    std::vector<SavedSearchField> out;
    for (int i = 0; i < array.GetSize(); ++i) {
        const FieldInfo *f = array.get_field(i);
        out.push_back({f->label, f->short_name, f->index, f->field_name, f->host_name});
    }
    return out;
}

void AppendToFieldInfoArray(const std::vector<SavedSearchField> &fields, FieldInfoArray &array) {
    for (const SavedSearchField &f : fields)
        array.add_element(f.name, f.shortName, f.index, f.element, f.host);
}

// ---- the list searched with ----

std::vector<const WebFieldEntry *> CommonFieldEntries(const std::vector<WebFieldEntry> &full,
                                                      const std::vector<SavedSearchField> &saved,
                                                      bool titleTopicOnly) {
    std::vector<const WebFieldEntry *> out;
    for (const WebFieldEntry &entry : full) {
        bool taken;
        if (titleTopicOnly) {
            taken = entry.element == "Title" || entry.element == "Topic";
        } else {
            // A field is known by its element name, whatever label it was saved with.
            taken = std::any_of(saved.begin(), saved.end(), [&](const SavedSearchField &s) {
                // A merged entry has no host, so comparing hosts would lose it; for such an entry
                // the element alone decides.
                return s.element == entry.element && (entry.merged || s.host == entry.host);
            });
        }
        if (taken && std::none_of(out.begin(), out.end(),
                                  [&](const WebFieldEntry *e) { return e->element == entry.element; }))
            out.push_back(&entry);
    }
    return out;
}

} // namespace online
