/*
 * Reads the XML of one embedded reference into a QVRecord and lists its filled fields under the
 * labels of its reference type. Parsing uses a stack of handlers: the document level passes a
 * record to RecordLevelPersist, which opens another level for each container and a SubfieldPersist
 * for lists such as authors. The labels come from a reference-type table that is built as XML text
 * once, loaded into a shared document and then searched. GetRecordFieldList joins the two sides by
 * turning the record's type into a table id and each table field id into a record field code.
 */
#include "TravelingLibrary.h"

#include "RefTypeLabels.h"
#include "XmlPersist.h"

#include <memory>
#include <unordered_map>

namespace penroost {

namespace {

// The same value as the "ref-type" entry of kElementCodes. This code is stored through SetRefType
// and not as a field.
constexpr int kRefTypeCode = 1;

struct ElementCode {
    std::u16string_view name;
    int code;
};
// The codes fall into three groups that RecordLevelPersist handles differently: 100 to 106 are
// containers without text of their own, 200 to 203 are periodical titles whose final code depends
// on the container, and the rest are field codes, apart from 1 for the reference type. A new
// element must get a code from the group whose handling it needs.
constexpr ElementCode kElementCodes[] = {
    {u"rec-number", 2},
    {u"ref-type", 1},
    {u"contributors", 100},
    {u"authors", 4},
    {u"secondary-authors", 14},
    {u"tertiary-authors", 24},
    {u"subsidiary-authors", 57},
    {u"translated-authors", 60},
    {u"auth-address", 54},
    {u"titles", 101},
    {u"title", 3},
    {u"secondary-title", 13},
    {u"tertiary-title", 23},
    {u"alt-title", 46},
    {u"short-title", 47},
    {u"translated-title", 61},
    {u"remote-database-name", 62},
    {u"remote-database-provider", 63},
    {u"research-notes", 64},
    {u"access-date", 66},
    {u"periodical", 102},
    {u"alt-periodical", 103},
    {u"full-title", 200},
    {u"abbr-1", 201},
    {u"abbr-2", 202},
    {u"abbr-3", 203},
    {u"pages", 39},
    {u"volume", 12},
    {u"number", 15},
    {u"num-vols", 38},
    {u"edition", 44},
    {u"section", 50},
    {u"reprint-edition", 52},
    {u"keywords", 7},
    {u"dates", 104},
    {u"year", 41},
    {u"pub-dates", 105},
    {u"date", 5},
    {u"language", 65},
    {u"modified-date", 67},
    {u"pub-location", 16},
    {u"publisher", 17},
    {u"orig-pub", 51},
    {u"isbn", 26},
    {u"accession-num", 49},
    {u"call-num", 48},
    {u"abstract", 25},
    {u"label", 45},
    {u"caption", 56},
    {u"notes", 6},
    {u"work-type", 43},
    {u"reviewed-item", 53},
    {u"urls", 106},
    {u"related-urls", 33},
    {u"pdf-urls", 34},
    {u"custom1", 18},
    {u"custom2", 19},
    {u"custom3", 20},
    {u"custom4", 21},
    {u"custom5", 22},
    {u"custom6", 40},
    {u"custom7", 58},
    {u"electronic-resource-num", 59},
};

bool IsContainer(int code) {
    return code >= 100 && code <= 106;
}

// Appends one subfield's value to the field, a carriage return between entries.
class SubfieldPersist : public XMLPersistBase {
public:
    // The target is the m_value of the RecordLevelPersist that pushes this handler, so that object
    // has to outlive this one.
    SubfieldPersist(CStyledString *target, std::u16string child)
        : m_target(target), m_child(std::move(child)) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == m_child)
            PushStyledStringHandler(p, m_own);
        else
            PushUnknownElementHandler(p);
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (name != m_child)
            return;
        // The separator depends on the target having text already, so two authors "Smith, J" and
        // "Jones, K" give one value with a single carriage return between them and none at either
        // end.
        if (!m_target->IsEmpty())
            *m_target += u'\r';
        // Copying run by run keeps each entry's own styles in the joined value.
        m_own.ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
            m_target->AppendStyled(slice, static_cast<int32_t>(slice.size()), run);
        });
        // The next entry is collected in the same member and must start empty, or it would repeat
        // this one.
        m_own = CStyledString();
    }

private:
    CStyledString *m_target;
    std::u16string m_child;
    CStyledString m_own;
};

// Handles the children of a record, or of one container inside it. Every level writes to the same
// QVRecord, so the nesting of containers leaves no trace in the result. m_code carries the
// decision made in StartChild over to the matching EndChild, and m_value gathers the text in
// between.
class RecordLevelPersist : public XMLPersistBase {
public:
    RecordLevelPersist(QVRecord *record, int container) : m_record(record), m_container(container) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        m_code = LookupRecordElementCode(name);
        switch (m_code) {
        case kRefTypeCode:
            m_buffer.clear();
            PushCStringHandler(p, m_buffer);
            return;
        case 4:
        case 14:
        case 24:
        case 57:
        case 60:
            p.PushHandler(new SubfieldPersist(&m_value, u"author"));
            return;
        case 7:
            p.PushHandler(new SubfieldPersist(&m_value, u"keyword"));
            return;
        case 33:
        case 34:
            p.PushHandler(new SubfieldPersist(&m_value, u"url"));
            return;
        default:
            break;
        }
        if (IsContainer(m_code)) {
            p.PushHandler(new RecordLevelPersist(m_record, m_code));
            return;
        }
        // Titles in "periodical" keep 200 to 203 and those in "alt-periodical" move up by 4, to
        // 204 to 207, so that the two sets do not overwrite each other: "abbr-1" is stored as 201
        // in the first and as 205 in the second.
        if (m_code >= 200 && m_code <= 203) {
            if (m_container == 103)
                m_code += 4;
            else if (m_container != 102)
                m_code = -1; // a periodical title outside a periodical is not stored
        }
        // Covers both an unknown element name and a periodical title rejected above; EndChild sees
        // the same negative code and stores nothing.
        if (m_code < 0) {
            PushUnknownElementHandler(p);
            return;
        }
        PushStyledStringHandler(p, m_value);
    }
    void EndChild(CXMLPersistParser &, const std::u16string &) override {
        if (m_code == kRefTypeCode) {
            m_record->SetRefType(DecimalValue(m_buffer));
            m_buffer.clear();
        } else if (m_code >= 0 && !IsContainer(m_code)) {
            m_record->SetField(m_code, m_value);
        }
        // SubfieldPersist appends to this value, so without the reset the next list element would
        // start with the text of this one.
        m_value = CStyledString();
        m_code = 0;
    }

private:
    QVRecord *m_record;
    int m_container;
    int m_code = 0;
    std::u16string m_buffer;
    CStyledString m_value;
};

// The outermost level, where just "record" is followed. It starts the record level with container
// 0, which matches neither periodical container, so a periodical title directly under the record
// is dropped.
class RecordDocumentPersist : public XMLPersistBase {
public:
    explicit RecordDocumentPersist(QVRecord *r) : m_r(r) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == u"record")
            p.PushHandler(new RecordLevelPersist(m_r, 0));
        else
            PushUnknownElementHandler(p);
    }

private:
    QVRecord *m_r;
};

// ---- the reference-type table ----

struct GenericField {
    // The id numbers the field in the reference-type table, while code is the key under which
    // QVRecord holds its value. The two numberings are unrelated: Year has id 3 and code 41.
    int id;
    const char *label;
    int code;
};
// Type 31 "Generic" lists every field, in this order (order values 10, 20, ...).
constexpr GenericField kGenericFields[] = {
    {2, "Author", 4},
    {3, "Year", 41},
    {4, "Title", 3},
    {10, "Secondary Author", 14},
    {6, "Secondary Title", 13},
    {11, "Place Published", 16},
    {12, "Publisher", 17},
    {7, "Volume", 12},
    {9, "Number of Volumes", 38},
    {8, "Number", 15},
    {5, "Pages", 39},
    {35, "Section", 50},
    {22, "Tertiary Author", 24},
    {21, "Tertiary Title", 23},
    {14, "Edition", 44},
    {17, "Date", 5},
    {16, "Type of Work", 43},
    {13, "Subsidiary Author", 57},
    {32, "Short Title", 47},
    {29, "Alternate Title", 46},
    {24, "ISBN/ISSN", 26},
    {43, "Electronic Resource Number", 59},
    {36, "Original Publication", 51},
    {37, "Reprint Edition", 52},
    {38, "Reviewed Item", 53},
    {25, "Custom 1", 18},
    {26, "Custom 2", 19},
    {27, "Custom 3", 20},
    {28, "Custom 4", 21},
    {33, "Custom 5", 22},
    {34, "Custom 6", 40},
    {42, "Custom 7", 58},
    {30, "Accession Number", 49},
    {31, "Call Number", 48},
    {19, "Label", 45},
    {15, "Keywords", 7},
    {18, "Abstract", 25},
    {23, "Notes", 6},
    {49, "Research Notes", 64},
    {20, "URL", 33},
    {44, "Link to PDF", 34},
    {39, "Author Address", 54},
    {40, "Image", 55},
    {41, "Caption", 56},
    {51, "Access Date", 66},
    {52, "Last Modified Date", 67},
    {45, "Translated Author", 60},
    {46, "Translated Title", 61},
    {47, "Name of Database", 62},
    {48, "Database Provider", 63},
    {50, "Language", 65},
};

// Has no code of its own: CodeOfFieldId finds it by id in kGenericFields, so an id used here must
// be listed there too.
struct TypeField {
    int id;
    const char *label;
};
// Type 0 has its own list because its labels and order differ from the generic ones. Field 35 is
// "Section" there and "Start Page" here, and both read code 50.
constexpr TypeField kJournalArticleFields[] = {
    {2, "Author"},
    {3, "Year"},
    {4, "Title"},
    {6, "Journal"},
    {7, "Volume"},
    {8, "Issue"},
    {5, "Pages"},
    {35, "Start Page"},
    {17, "Date"},
    {16, "Type of Article"},
    {32, "Short Title"},
    {29, "Alternate Journal"},
    {24, "ISSN"},
    {43, "Electronic Resource Number"},
    {36, "Original Publication"},
    {37, "Reprint Edition"},
    {38, "Reviewed Item"},
    {30, "Accession Number"},
    {31, "Call Number"},
    {19, "Label"},
    {15, "Keywords"},
    {18, "Abstract"},
    {23, "Notes"},
    {49, "Research Notes"},
    {20, "URL"},
    {44, "Link to PDF"},
    {39, "Author Address"},
    {40, "Image"},
    {41, "Caption"},
    {51, "Access Date"},
    {52, "Last Modified Date"},
    {45, "Translated Author"},
    {46, "Translated Title"},
    {47, "Name of Database"},
    {48, "Database Provider"},
    {50, "Language"},
};

// The index is the table id, so entries cannot be inserted, removed or reordered.
// TableIdOfRecordType and the tests for 0, 31 and 38 depend on these positions, and the "Unused"
// entries hold their places.
constexpr const char *kTypeNames[] = {"Journal Article",
                                      "Book",
                                      "Thesis",
                                      "Conference Proceedings",
                                      "Personal Communication",
                                      "Newspaper Article",
                                      "Computer Program",
                                      "Book Section",
                                      "Magazine Article",
                                      "Edited Book",
                                      "Report",
                                      "Map",
                                      "Audiovisual Material",
                                      "Artwork",
                                      "Unused 1",
                                      "Patent",
                                      "Web Page",
                                      "Bill",
                                      "Case",
                                      "Hearing",
                                      "Manuscript",
                                      "Film or Broadcast",
                                      "Statute",
                                      "Unused 2",
                                      "Unused 3",
                                      "Figure",
                                      "Chart or Table",
                                      "Equation",
                                      "Electronic Article",
                                      "Electronic Book",
                                      "Online Database",
                                      "Generic",
                                      "Government Document",
                                      "Conference Paper",
                                      "Online Multimedia",
                                      "Classical Work",
                                      "Legal Rule or Regulation",
                                      "Unpublished Work",
                                      "Ancient Text",
                                      "Dictionary",
                                      "Encyclopedia",
                                      "Grant"};

// Names and labels go into the markup as they are, so they must not contain characters that XML
// reserves, such as "&" or "<".
std::string BuildTableXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RefTypes version=\"10\">\n";
    const int count = static_cast<int>(std::size(kTypeNames));
    for (int id = 0; id < count; ++id) {
        // Ids from 38 on get a different element name, which is why FindRefType has to query the
        // table twice.
        const std::string element = id < 38 ? "RefType" : "RefTypeX";
        const std::string name = kTypeNames[id];
        xml += "<" + element + " id=\"" + std::to_string(id) + "\" name=\"" + name + "\"><Fields>";
        int order = 10;
        const auto field = [&](int fieldId, const char *label) {
            xml += "<Field id=\"" + std::to_string(fieldId) + "\" order=\"" + std::to_string(order) + "\">" +
                   label + "</Field>";
            // Advances just for fields that are written, so the orders within a type run 10, 20,
            // 30 without gaps even when some generic fields are left out.
            order += 10;
        };
        if (name.rfind("Unused", 0) == 0) {
            // no fields
        } else if (id == 0) {
            for (const TypeField &f : kJournalArticleFields)
                field(f.id, f.label);
        } else {
            // The other types list the fields they use, under their own labels where they
            // have them.
            for (const GenericField &f : kGenericFields) {
                // A null label means that the type does not use this field, and the field is left
                // out.
                if (const char *label = TypeFieldLabel(id, f.id, f.label))
                    field(f.id, label);
            }
        }
        xml += "</Fields></" + element + ">\n";
    }
    xml += "</RefTypes>\n";
    return xml;
}

// Ids 1 and 16386 are not in kGenericFields and are answered first; 16386 gives the code that
// kElementCodes assigns to "rec-number". An id found nowhere gives -1.
int CodeOfFieldId(int id) {
    if (id == 1)
        return kRefTypeCode;
    if (id == 16386)
        return 2;
    for (const GenericField &f : kGenericFields) {
        if (f.id == id)
            return f.code;
    }
    return -1;
}

} // namespace

CStyledString QVRecord::GetField(int code) const {
    // Searching with find instead of operator[] keeps the lookup const and adds no empty entry for
    // a missing field.
    const auto it = m_fields.find(code);
    return it == m_fields.end() ? CStyledString() : it->second;
}

std::u16string FirstLine(const std::u16string &text) {
    // Without a line break find_first_of gives npos, and substr then returns the whole text.
    return text.substr(0, text.find_first_of(u"\r\n"));
}

// The comma decides first, so a surname of several words stays whole: "van Dyke, A" gives "van
// Dyke". Without a comma the first word is taken, so "World Bank" gives "World".
std::u16string FirstAuthorName(const std::u16string &text) {
    const std::u16string line = FirstLine(text);
    const size_t comma = line.find(u',');
    if (comma != std::u16string::npos)
        return line.substr(0, comma);
    return line.substr(0, line.find(u' '));
}

int LookupRecordElementCode(std::u16string_view name) {
    // Built on the first call and kept. The keys are views of string literals, which live as long
    // as the program, so no text is copied.
    static const std::unordered_map<std::u16string_view, int> map = [] {
        std::unordered_map<std::u16string_view, int> m;
        for (const ElementCode &e : kElementCodes)
            m.emplace(e.name, e.code);
        return m;
    }();
    const auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

// GetRecordFieldList takes a zero result as failure and does not use the record then.
int ParseTravelingLibraryRecord(std::string_view utf8, QVRecord &record) {
    CXMLPersistParser parser;
    return parser.Parse(utf8, new RecordDocumentPersist(&record));
}

const std::string &RefTypeTableXml() {
    static const std::string xml = BuildTableXml();
    return xml;
}

const CXmlDocument &RefTypeTable() {
    static const std::unique_ptr<CXmlDocument> table = [] {
        auto doc = std::make_unique<CXmlDocument>();
        // The add-in's own document: no external entity in it, so the file option is off.
        doc->Load(RefTypeTableXml(), kXmlKeepText | kXmlKeepAttributes | kXmlLinkIds);
        return doc;
    }();
    return *table;
}

// Translates the number found in a record's "ref-type" into an index of kTypeNames: 17 gives 0,
// Journal Article, and 13 gives 31, Generic. An unknown type gives -1, which FindRefType answers
// with the Generic entry.
int TableIdOfRecordType(int recordType) {
    static const std::unordered_map<int, int> map = {
        {2, 13},  {3, 12},  {4, 17},  {5, 7},   {6, 1},   {7, 18},  {9, 6},   {10, 3},  {12, 16},
        {13, 31}, {14, 19}, {17, 0},  {19, 8},  {20, 11}, {21, 21}, {23, 5},  {25, 15}, {26, 4},
        {27, 10}, {28, 9},  {31, 22}, {32, 2},  {34, 37}, {36, 20}, {37, 25}, {38, 26}, {39, 27},
        {40, 14}, {41, 23}, {42, 24}, {43, 28}, {44, 29}, {45, 30}, {46, 32}, {47, 33}, {48, 34},
        {49, 35}, {50, 36}, {51, 38}, {52, 39}, {53, 40}, {54, 41}};
    const auto it = map.find(recordType);
    return it == map.end() ? -1 : it->second;
}

CXMLElement FindRefType(int tableId) {
    // Select is called on the one shared document, which RefTypeTable hands out as const, hence
    // the cast. The elements found are collected in a local list and the match is returned by
    // value.
    CXmlDocument &table = const_cast<CXmlDocument &>(RefTypeTable());
    std::vector<CXMLElement> types;
    if (table.Select(u"RefTypes.RefType/id"))
        table.GetResults(types);
    // The first query covers ids 0 to 37 and this one 38 to 41; the search below needs both sets
    // in the list.
    if (table.Select(u"RefTypes.RefTypeX/id"))
        table.GetResults(types, false);
    const CXMLElement *generic = nullptr;
    for (const CXMLElement &e : types) {
        const int id = DecimalValue(e.text);
        if (id == tableId)
            return e;
        // Remembered in passing as the fallback for an id that matches nothing. The pointer stays
        // valid because types is not changed during the loop.
        if (id == 31)
            generic = &e;
    }
    return generic ? *generic : CXMLElement();
}

// Appends label and value in turn, beginning with "Reference Type" and the type's name. Empty or
// unparsable input appends nothing. The order is that of the type's field list and not of the
// record's XML.
void GetRecordFieldList(std::string_view utf8, std::vector<CStyledString> &out) {
    if (utf8.empty())
        return;
    QVRecord record;
    if (!ParseTravelingLibraryRecord(utf8, record))
        return;
    const CXMLElement type = FindRefType(TableIdOfRecordType(record.GetRefType()));
    std::u16string name;
    type.GetAttribute(u"name", name);
    out.emplace_back(u"Reference Type");
    out.emplace_back(name);
    // The type's first child element is its "Fields".
    CXmlCursor fields(type);
    fields.Restart(2);
    fields.MoveNext(1);
    if (fields.IsEmpty())
        return;
    CXmlCursor field(fields.Element());
    field.Restart(2);
    for (field.MoveNext(1); !field.IsEmpty(); field.MoveNext(1)) {
        std::u16string id;
        field.Element().GetAttribute(u"id", id);
        // For a journal article, field id 8 gives code 15, so the text of the record's "number"
        // element appears under the label "Issue". The periodical titles, codes 200 to 207, have
        // no field id and are therefore not listed.
        const int code = CodeOfFieldId(DecimalValue(id));
        // The reference type already heads the list, and a field without a code has no value to
        // look up.
        if (code < 0 || code == kRefTypeCode)
            continue;
        const CStyledString value = record.GetField(code);
        // Tested before the label is appended, since a label without its value would shift every
        // later pair.
        if (value.IsEmpty())
            continue;
        out.emplace_back(field.Element().text);
        out.push_back(value);
    }
}

} // namespace penroost
