// Published databases, records, schema texts, formatting and export through the host.
#include "CSoapInterfaces.h"

#include "HostText.h"
#include "SoapMessages.h"
#include "WPStores.h"
#include "WireXml.h"

#include <cstdio>
#include <strings.h>

namespace vl::wpplugin {

using namespace KWServices;
using wpwire::HostToUtf8;
using wpwire::Utf8ToHost;

namespace {

// Turns requests that name published databases, records and styles into calls on the host's
// services, and returns plain text, names or small XML documents. A database name is resolved
// through the settings to a path, then found in or opened into the list held by CPublishedState,
// which later operations on the same state reuse. Censored databases are closed out of an existing
// list before it is handed on. Record operations check permission and the holding database, while
// formatting and export pass the list to the host together with a request document.
constexpr char kVld[] = ".vld";

// Matches lower case only, so "Refs.VLD" keeps its ending in WithoutVld, whereas SameDatabasePath
// ignores the case of the extension.
bool EndsWithVld(const std::string &text) {
    return text.size() >= 4 && text.compare(text.size() - 4, 4, kVld) == 0;
}

std::string WithoutVld(std::string text) {
    if (EndsWithVld(text))
        text.resize(text.size() - 4);
    return text;
}

std::string Text(IString *s) {
    const char *t = s ? s->Get() : nullptr;
    return t ? t : "";
}

std::string PathOf(IDatabase *database) {
    Ref<IString> path;
    Check(database->GetPath(path.Out()));
    return Text(path.Get());
}

// A field walk never takes more steps than the host has fields.
constexpr int kMaxFieldSteps = 1024;

// Field 3 gets the tag title, while a number outside FieldTag's table still gets an element, with
// an empty tag. The name comes from the host, so it is converted to UTF-8 and then escaped for use
// inside an attribute.
void AppendField(std::string &out, IReferenceType *type, int field) {
    Ref<IString> name;
    Check(type->GetFieldName(field, name.Out()));
    out += "<FIELD id=\"" + std::to_string(field) + "\" name=\"";
    wpwire::AppendEscapedXml(out, HostToUtf8(Text(name.Get())));
    out += "\" tag=\"";
    out += FieldTag(field);
    out += "\"/>";
}

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty: find would then match at every position
// and the loop would not end.
void ReplaceAll(std::string &text, const std::string &what, const std::string &with) {
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += with.size())
        text.replace(pos, what.size(), with);
}

} // namespace

// The number is the position in the table and goes into the export document, so reordering the
// names changes what the host is asked for. "Tab" gives 3, "tab" gives -1.
int ExportFormatNumber(const std::string &name) {
    static const char *const kNames[] = {"VUZ", "Medlars", "Comma", "Tab", "XML"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

// The field number is the index, so an entry must not be moved or dropped; 9 and 10 both give
// pages, and 38 gives an empty string.
const char *FieldTag(int field) {
    static const char *const kTags[] = {
        "NULL_FIELD",
        "ref-type",
        "rec-number",
        "title",
        "authors",
        "year",
        "notes",
        "keywords",
        "reprint-status",
        "pages",
        "pages",
        "secondary-title",
        "volume",
        "alt-title",
        "secondary-authors",
        "number",
        "pub-location",
        "publisher",
        "custom1",
        "custom2",
        "custom3",
        "custom4",
        "custom5",
        "tertiary-title",
        "tertiary-authors",
        "abstract",
        "isbn",
        "availability",
        "pub-dates",
        "num-vols",
        "edition",
        "work-type",
        "auth-address",
        "web-urls",
        "pdf-urls",
        "text-urls",
        "related-urls",
        "image-urls",
    };
    // Ties the table's size to the bound used below; a changed table must change both numbers, or
    // the range check would cut entries off or read past the end.
    static_assert(sizeof(kTags) / sizeof(kTags[0]) == 38);
    return field >= 0 && field < 38 ? kTags[field] : "";
}

std::string FileNameOf(const std::string &path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Only the extension is compared without regard to case: "D:\libs\Refs.VLD" equals "D:\libs\Refs",
// but "D:\libs\refs" does not. An empty first path matches nothing, not even another empty one.
bool SameDatabasePath(const std::string &a, const std::string &b) {
    auto base = [](const std::string &p) {
        return p.size() >= 4 && strcasecmp(p.c_str() + p.size() - 4, kVld) == 0 ? p.substr(0, p.size() - 4)
                                                                                : p;
    };
    return !a.empty() && base(a) == base(b);
}

CSoapInterfaces::CSoapInterfaces(CPublishedState &state, IPublishSettings &settings,
                                 const SoapServices &services)
    : m_state(state), m_settings(settings), m_services(services) {}

// Slots are searched in order, so when two published files share a name in different folders the
// lower slot wins. "Refs" and "Refs.vld" both find "D:\libs\Refs.vld". An empty result means that
// no slot matched.
std::string CSoapInterfaces::ResolvePublishedPath(const std::string &name) {
    std::string wanted = WithoutVld(name);
    for (int i = 0; i < webpublish::kPublishedSlots; ++i) {
        std::string path = m_settings.InstanceText(webpublish::Numbered(webpublish::value::kPublishedDb, i));
        if (!path.empty() && WithoutVld(FileNameOf(path)) == wanted)
            return path;
    }
    return {};
}

// Reads m_state.openList directly, so it neither creates a list nor triggers the closing of
// censored databases, which itself relies on this lookup.
Ref<IDatabase> CSoapInterfaces::FindOpenDatabase(const std::string &path) {
    IDatabaseList *list = m_state.openList.Get();
    if (path.empty() || !list)
        return {};
    ServiceErrorCodes status = kServiceOk;
    int count = list->GetCount(&status);
    Check(status);
    for (int i = count - 1; i >= 0; --i) {
        Ref<IDatabase> database;
        Check(list->GetItem(i, database.Out()));
        if (database && SameDatabasePath(PathOf(database.Get()), path))
            return database;
    }
    return {};
}

// The pointer is borrowed from m_state.openList and must not be kept past CloseAllDatabases, which
// resets it. A list that already exists is first rid of censored databases; a new one is empty, so
// that step is not needed.
IDatabaseList *CSoapInterfaces::GetOpenDatabaseList() {
    if (m_state.openList) {
        ProcessCensoredDatabases();
    } else {
        Require(m_services.databases);
        Check(m_services.databases->NewDatabaseList(m_state.openList.Out()));
        Require(m_state.openList.Get());
    }
    return m_state.openList.Get();
}

void CSoapInterfaces::AddOpenDatabase(IDatabase *database) {
    if (!m_state.openList) {
        Require(m_services.databases);
        Check(m_services.databases->NewDatabaseList(m_state.openList.Out()));
        Require(m_state.openList.Get());
    }
    Check(m_state.openList->Add(database));
}

// A host failure while opening is recorded and not thrown, so a search over several names carries
// on with the others; failures of the list calls still throw.
Ref<IDatabase> CSoapInterfaces::OpenPublishedDatabase(const std::string &name) {
    std::string path = ResolvePublishedPath(name);
    // Runs before the lookup, so that a censored database still in the list is closed and not
    // returned as already open.
    ProcessCensoredDatabases();
    if (path.empty())
        return {};
    if (Ref<IDatabase> open = FindOpenDatabase(path))
        return open;
    Ref<IDatabase> database;
    if (!m_services.databases ||
        m_services.databases->OpenDatabase(path.c_str(), 1, database.Out()) != kServiceOk || !database) {
        m_state.errors.push_back(fault::kCouldNotOpen);
        return {};
    }
    // Once in the shared list, the database is found open by later requests and is covered by
    // record lookups and searches, which work on the whole list.
    AddOpenDatabase(database.Get());
    return database;
}

void CSoapInterfaces::ProcessCensoredDatabases() {
    if (m_state.censoring)
        return;
    m_state.censoring = true;
    // The flag makes a nested call return at once. The destructor resets it on each way out; if it
    // stayed set after an exception, no later call would close anything.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_state.censoring};
    int count = m_settings.UserNumber(webpublish::value::kCensoredCount, 0);
    // Walks from the top so that the stored count can shrink along with the slots: with 3 filled
    // slots the count is written as 2, 1 and 0. If a host call throws midway, the slots already
    // handled are not taken up again.
    for (int k = count - 1; k >= 0; --k) {
        std::string name = webpublish::Numbered(webpublish::value::kCensoredDb, k);
        std::string path = m_settings.UserText(name);
        if (path.empty())
            continue;
        if (Ref<IDatabase> database = FindOpenDatabase(path)) {
            m_state.openList->Remove(database.Get());
            database->Close();
        }
        m_settings.WriteUserText(name, "");
        m_settings.WriteUserNumber(webpublish::value::kCensoredCount, k);
    }
}

void CSoapInterfaces::CloseAllDatabases() {
    IDatabaseList *list = GetOpenDatabaseList();
    ServiceErrorCodes status = kServiceOk;
    int count = list->GetCount(&status);
    Check(status);
    if (count > 0 && m_services.databases) {
        // Counting down leaves the indexes still to be visited unaffected by the removals.
        for (int i = count - 1; i >= 0; --i) {
            Ref<IDatabase> database;
            Check(list->GetItem(i, database.Out()));
            Check(list->Remove(database.Get()));
            if (database)
                database->Close();
        }
    }
    m_state.openList.Reset();
}

// Permission is one site-wide setting, read once and repeated in each entry. Empty slots are left
// out, so an entry's position need not be its slot number.
std::vector<PublishedDatabaseEntry> CSoapInterfaces::GetPublishedDatabaseList() {
    int permission = m_settings.InstanceNumber(value::kAccessPermission, 0);
    std::vector<PublishedDatabaseEntry> out;
    for (int i = 0; i < webpublish::kPublishedSlots; ++i) {
        std::string path = m_settings.InstanceText(webpublish::Numbered(webpublish::value::kPublishedDb, i));
        if (!path.empty())
            out.push_back({permission, FileNameOf(path)});
    }
    return out;
}

std::vector<std::string> CSoapInterfaces::GetOutputStyleNames() {
    Require(m_services.formats);
    Ref<IStringList> styles;
    Check(m_services.formats->GetStyleList(styles.Out()));
    std::vector<std::string> out;
    for (int i = 0, n = styles ? styles->GetCount() : 0; i < n; ++i)
        if (const char *s = styles->Get(i))
            out.push_back(HostToUtf8(s));
    return out;
}

// Asks a temporary list for the field names, so the shared list is neither needed nor touched.
std::vector<std::string> CSoapInterfaces::GetSearchableFieldNames() {
    Require(m_services.databases);
    Ref<IDatabaseList> list;
    Check(m_services.databases->NewDatabaseList(list.Out()));
    Require(list.Get());
    Ref<IStringList> fields;
    Check(list->GetSearchFields(fields.Out()));
    std::vector<std::string> out;
    for (int i = 0, n = fields ? fields->GetCount() : 0; i < n; ++i)
        if (const char *s = fields->Get(i))
            out.push_back(HostToUtf8(s));
    return out;
}

// An unset permission counts as 0, which makes the site read-only by default.
bool CSoapInterfaces::IsWritable() {
    return m_settings.InstanceNumber(value::kAccessPermission, 0) >= 1;
}

// Looks only among databases already open and opens none itself. An unpublished name and a record
// lying in another database end in the same error 23016.
Ref<IDatabase> CSoapInterfaces::RecordDatabase(const std::string &hostId, const std::string &database) {
    // The record must lie in the published database the request names.
    std::string path = ResolvePublishedPath(database);
    if (path.empty())
        ThrowServiceError(23016); // "Service Error: File Access Denied"
    Ref<IDatabase> holder;
    Check(GetOpenDatabaseList()->GetDatabaseOfRecord(hostId.c_str(), holder.Out()));
    Require(holder.Get());
    if (!SameDatabasePath(PathOf(holder.Get()), path))
        ThrowServiceError(23016);
    return holder;
}

std::string CSoapInterfaces::ReadRecordText(const std::string &id, const std::string &database) {
    std::string hostId = Utf8ToHost(id);
    Ref<IDatabase> holder = RecordDatabase(hostId, database);
    Ref<IRecord> record;
    Check(holder->ReadRecord(hostId.c_str(), record.Out()));
    Require(record.Get());
    Ref<IString> text;
    Check(record->GetXml(text.Out()));
    return Text(text.Get());
}

void CSoapInterfaces::WriteRecordText(const std::string &id, const std::string &database,
                                      const std::string &text) {
    // Permission is checked first, so a read-only site answers 23020 even when the database or the
    // id does not exist.
    if (!IsWritable())
        ThrowServiceError(23020); // "Service Error: Database Is Read-Only"
    std::string hostId = Utf8ToHost(id);
    Ref<IDatabase> holder = RecordDatabase(hostId, database);
    Ref<IRecord> record;
    Check(holder->ReadRecord(hostId.c_str(), record.Out()));
    Require(record.Get());
    Check(record->SetXml(text.c_str()));
    Check(holder->WriteRecord(record.Get()));
}

void CSoapInterfaces::DeleteRecordByID(const std::string &id, const std::string &database) {
    if (!IsWritable())
        ThrowServiceError(23020);
    std::string hostId = Utf8ToHost(id);
    Ref<IDatabase> holder = RecordDatabase(hostId, database);
    Check(holder->DeleteRecord(hostId.c_str()));
}

// Unlike the operations on existing records, this opens the database if needed. The returned id is
// UTF-8 and can go straight back into ReadRecordText, which converts it to host text.
std::string CSoapInterfaces::CreateRecordFromText(const std::string &database, const std::string &text) {
    if (!IsWritable())
        ThrowServiceError(23020);
    Ref<IDatabase> holder = OpenPublishedDatabase(database);
    if (!holder)
        throw CBareStatus{kServiceGeneric};
    Ref<IRecord> record;
    Check(holder->NewRecord(record.Out()));
    Require(record.Get());
    Check(record->SetXml(text.c_str()));
    Ref<IString> id;
    Check(holder->AddRecord(record.Get(), id.Out()));
    return HostToUtf8(Text(id.Get()));
}

Ref<IReferenceTypes> CSoapInterfaces::PublishedReferenceTypes(const std::string &database) {
    Ref<IDatabase> holder = OpenPublishedDatabase(database);
    if (!holder)
        return {};
    Ref<IReferenceTypes> types;
    Check(holder->GetReferenceTypes(types.Out()));
    Require(types.Get());
    return types;
}

std::string CSoapInterfaces::GetFieldsXml(const std::string &database, const std::string &refType) {
    Ref<IReferenceTypes> types = PublishedReferenceTypes(database);
    if (!types)
        return {};
    Ref<IReferenceType> type;
    // Text that converts to a positive number is looked up as a type id, anything else as a type
    // name: "17" goes to FindById, "Book" to FindByName.
    int number = AtoiText(refType);
    if (number > 0)
        Check(types->FindById(number, type.Out()));
    else
        Check(types->FindByName(Utf8ToHost(refType).c_str(), type.Out()));
    if (!type)
        return {};
    std::string out = "<FIELDS>";
    int field = 0;
    Check(type->GetFirstField(&field));
    // Field 0 ends the walk. The step limit ends it too if the host's chain runs in a circle,
    // since the loop would otherwise not stop.
    for (int steps = 0; field != 0 && steps < kMaxFieldSteps; ++steps) {
        AppendField(out, type.Get(), field);
        Check(type->GetNextField(field, &field));
    }
    // A type without fields gives an empty FIELDS element, which differs from the empty string
    // returned for an unknown database or type.
    return out + "</FIELDS>";
}

std::string CSoapInterfaces::GetReferenceTypesXml(const std::string &database) {
    Ref<IReferenceTypes> types = PublishedReferenceTypes(database);
    if (!types)
        return {};
    ServiceErrorCodes status = kServiceOk;
    int count = types->GetCount(&status);
    Check(status);
    std::string out = "<REFERENCE_TYPES>";
    for (int i = 0; i < count; ++i) {
        Ref<IReferenceType> type;
        Check(types->GetItem(i, type.Out()));
        Require(type.Get());
        int number = 0;
        Check(type->GetId(&number));
        Ref<IString> name;
        Check(type->GetName(name.Out()));
        out += "<REFERENCE_FIELDS id=\"" + std::to_string(number) + "\" name=\"";
        wpwire::AppendEscapedXml(out, HostToUtf8(Text(name.Get())));
        out += "\">";
        int field = 0;
        Check(type->GetFirstField(&field));
        // A type without fields gets no FIELD element (field 0 is no field).
        for (int steps = 0; field != 0 && steps < kMaxFieldSteps; ++steps) {
            AppendField(out, type.Get(), field);
            int next = 0;
            // A failing step ends this type's field list and keeps what was gathered, whereas
            // GetFieldsXml throws there; the remaining types are still listed.
            if (type->GetNextField(field, &next) != kServiceOk)
                break;
            field = next;
        }
        out += "</REFERENCE_FIELDS>";
    }
    return out + "</REFERENCE_TYPES>";
}

std::string CSoapInterfaces::ApplyStyle(std::string document) {
    // A site whose "Output Style" was never set formats with the shipped site style: an empty
    // style name can format nothing.
    std::string style = m_settings.InstanceText(value::kOutputStyle);
    if (style.empty())
        style = kFallbackStyle;
    // The name is escaped because it lands inside XML, where a bare ampersand would not be well
    // formed. Replacing must come before parsing, so that the check below sees the real style and
    // not the placeholder.
    ReplaceAll(document, "*default*", wpwire::EscapeXml(style));
    // Only a style the site lists may be loaded: the name goes into a file path.
    wpwire::XmlDocument doc = wpwire::ParseXml(document);
    const wpwire::XmlNode *root = doc.root.get();
    const wpwire::XmlNode *styleNode =
        root && root->name == "format_reflist" ? root->Child("style") : nullptr;
    std::string chosen = styleNode ? styleNode->TextContent() : std::string();
    bool listed = false;
    for (const std::string &name : GetOutputStyleNames())
        listed = listed || name == chosen;
    if (!listed)
        ThrowServiceError(kServiceGeneric);
    InsertTruncation(document);
    return document;
}

// Works on the text that goes to the host, not on the parsed tree, and puts the element just
// before the first closing format_reflist tag. Without such a tag the document stays as it is.
void CSoapInterfaces::InsertTruncation(std::string &document) {
    if (m_settings.UserNumber(value::kShowCites, 0) == 0)
        return;
    size_t pos = document.find("</format_reflist>");
    if (pos != std::string::npos && pos > 0)
        document.insert(pos, "<truncate-abstract>250</truncate-abstract>");
}

std::vector<std::string> CSoapInterfaces::FormatRecordList(const std::vector<RecordIDEntry> &entries,
                                                           std::string document) {
    IDatabaseList *list = GetOpenDatabaseList();
    document = ApplyStyle(std::move(document));
    std::string ids = "<RecordIDs>";
    for (const RecordIDEntry &e : entries)
        ids += e.text;
    ids += "</RecordIDs>";
    Require(m_services.formats);
    Ref<IStringList> texts;
    Check(m_services.formats->FormatRecordIds(list, Utf8ToHost(ids).c_str(), Utf8ToHost(document).c_str(),
                                              texts.Out()));
    std::vector<std::string> out;
    for (int i = 0, n = texts ? texts->GetCount() : 0; i < n; ++i) {
        const char *t = texts->Get(i);
        // A null text becomes an empty entry instead of being dropped, so that the results keep
        // the positions the host gave them.
        out.push_back(HostToUtf8(t ? t : ""));
    }
    return out;
}

std::string CSoapInterfaces::FormatBibliographyText(const std::vector<RecordIDEntry> &entries,
                                                    std::string document) {
    IDatabaseList *list = GetOpenDatabaseList();
    document = ApplyStyle(std::move(document));
    Ref<IRecordList> records;
    // A record list that cannot be made gives an empty text here, while ExportRecordList raises an
    // error in the same case.
    if (list->NewRecordList(records.Out()) != kServiceOk || !records)
        return {};
    for (const RecordIDEntry &e : entries)
        Check(records->AddId(Utf8ToHost(e.text).c_str()));
    Require(m_services.formats);
    Ref<IString> text;
    Check(m_services.formats->FormatRecords(list, records.Get(), Utf8ToHost(document).c_str(), text.Out()));
    return HostToUtf8(Text(text.Get()));
}

std::string CSoapInterfaces::ExportRecordList(const std::vector<RecordIDEntry> &entries,
                                              const std::string &format) {
    IDatabaseList *list = GetOpenDatabaseList();
    // The document holds only fixed text and a number, so it needs no conversion for the host;
    // "Comma" gives output format 2.
    std::string document = "<export_reflist><OutputFormat>" + std::to_string(ExportFormatNumber(format)) +
                           "</OutputFormat><OutputType>0</OutputType><Pathname></Pathname></export_reflist>";
    Ref<IRecordList> records;
    Check(list->NewRecordList(records.Out()));
    Require(records.Get());
    for (const RecordIDEntry &e : entries)
        Check(records->AddId(Utf8ToHost(e.text).c_str()));
    Require(m_services.exports);
    Ref<IString> text;
    Check(m_services.exports->Export(list, records.Get(), document.c_str(), text.Out()));
    return Text(text.Get());
}

} // namespace vl::wpplugin
