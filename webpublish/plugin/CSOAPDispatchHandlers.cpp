// The nineteen operations: parameters read in order, the host work, the reply. Every list
// operation answers a counted list, also when it is empty.
#include "BusContract.h"
#include "CSOAPDispatch.h"

#include "WireXml.h"

namespace vl::wpplugin {

namespace op = vlbus::WebOperations;

namespace {

std::vector<RecordIDEntry> Entries(const std::vector<RecordListItem> &items) {
    std::vector<RecordIDEntry> out;
    out.reserve(items.size());
    for (const RecordListItem &item : items)
        out.push_back({item.index, item.text, item.database});
    return out;
}

std::string ListReply(op::Id operation, const std::vector<std::string> &items) {
    return CSoapReply(op::NameOf(operation)).List(items).Finish();
}

// The reply of an operation that answers one value, as text or (`base64`) as Base64; no
// reply at all where the host gave no value.
std::string ValueReply(op::Id operation, const char *element, const std::string &value, bool base64 = false) {
    if (value.empty())
        return {};
    CSoapReply reply(op::NameOf(operation));
    return (base64 ? reply.Base64(element, value) : reply.Value(element, value)).Finish();
}

// The parameters of both searches, read in the order the operations take them.
struct SearchParameters {
    std::string query;
    int count;
    std::string sort;
    int maxRecords;
    std::vector<std::string> names;
};

SearchParameters ReadSearch(const CSoapRequest &request) {
    SearchParameters p;
    p.query = request.String("searchExpression");
    p.count = request.Integer("databaseCount");
    p.sort = request.String("sortKey");
    p.maxRecords = request.Integer("maxRecords");
    p.names = request.StringArray("databaseArray");
    return p;
}

} // namespace

std::string CSOAPDispatch::GetPublishedDatabases(const CSoapRequest &) {
    std::vector<std::string> names, attributes;
    for (const PublishedDatabaseEntry &e : Interfaces().GetPublishedDatabaseList()) {
        names.push_back(e.name);
        attributes.push_back(e.permission >= 1 ? " write=\"yes\" read=\"yes\""
                                               : " write=\"no\" read=\"yes\"");
    }
    ThrowRecordedError();
    return CSoapReply(op::NameOf(op::kGetPublishedDatabases)).List(names, attributes).Finish();
}

std::string CSOAPDispatch::SearchAndReturnIDs(const CSoapRequest &request) {
    const SearchParameters p = ReadSearch(request);
    SearchIDsResult result = Interfaces().SearchRecordIDs(p.query, p.names, p.count, p.sort, p.maxRecords);
    ThrowRecordedError();
    std::vector<std::string> ids, attributes;
    for (const RecordIDEntry &e : result.entries) {
        ids.push_back(e.text);
        attributes.push_back(" Index=\"" + std::to_string(e.index) + "\" Database=\"" +
                             wpwire::EscapeXml(e.database) + "\"");
    }
    return CSoapReply(op::NameOf(op::kSearchAndReturnIDs))
        .List(ids, attributes, "count", "results_list", result.total)
        .Finish();
}

std::string CSOAPDispatch::FormatRecords(const CSoapRequest &request) {
    std::vector<RecordListItem> items = request.RecordList("recordList", "Database", "Index");
    request.String("outputStyle");
    std::string document = request.String("outputFormat");
    std::vector<std::string> texts;
    if (!items.empty())
        texts = Interfaces().FormatRecordList(Entries(items), document);
    ThrowRecordedError();
    return ListReply(op::kFormatRecords, texts);
}

std::string CSOAPDispatch::ReadRecord(const CSoapRequest &request) {
    std::string id = request.String("recordID");
    std::string database = request.String("database");
    std::string text = Interfaces().ReadRecordText(id, database);
    ThrowRecordedError();
    return ValueReply(op::kReadRecord, "record", text, true);
}

std::string CSOAPDispatch::WriteRecord(const CSoapRequest &request) {
    std::string id = request.String("recordID");
    std::string database = request.String("database");
    std::string record = request.TypedRecordData("record");
    Interfaces().WriteRecordText(id, database, record);
    ThrowRecordedError();
    return ValueReply(op::kWriteRecord, "recID", "Success");
}

std::string CSOAPDispatch::CreateRecord(const CSoapRequest &request) {
    std::string database = request.String("database");
    std::string record = request.TypedRecordData("record");
    std::string id = Interfaces().CreateRecordFromText(database, record);
    ThrowRecordedError();
    return ValueReply(op::kCreateRecord, "recID", id);
}

std::string CSOAPDispatch::DeleteRecord(const CSoapRequest &request) {
    std::string id = request.String("recordID");
    std::string database = request.String("database");
    Interfaces().DeleteRecordByID(id, database);
    ThrowRecordedError();
    return ValueReply(op::kDeleteRecord, "recID", "Success");
}

std::string CSOAPDispatch::SearchAndReturnRecords(const CSoapRequest &request) {
    const SearchParameters p = ReadSearch(request);
    std::vector<std::string> records =
        Interfaces().SearchRecords(p.query, p.names, p.count, p.sort, p.maxRecords);
    ThrowRecordedError();
    return ListReply(op::kSearchAndReturnRecords, records);
}

std::string CSOAPDispatch::FormatXMLRecords(const CSoapRequest &request) {
    request.String("records");
    request.String("outputStyle");
    request.String("outputFormat");
    return {};
}

std::string CSOAPDispatch::GetFieldInfo(const CSoapRequest &request) {
    std::string database = request.String("database");
    std::string refType = request.String("refType");
    std::string fields = Interfaces().GetFieldsXml(database, refType);
    ThrowRecordedError();
    return ValueReply(op::kGetFieldInfo, "fields", fields);
}

std::string CSOAPDispatch::GetReferenceTypes(const CSoapRequest &request) {
    std::string database = request.String("database");
    std::string types = Interfaces().GetReferenceTypesXml(database);
    ThrowRecordedError();
    return ValueReply(op::kGetReferenceTypes, "RefTypes", types);
}

std::string CSOAPDispatch::FormatBibliography(const CSoapRequest &request) {
    std::vector<RecordListItem> items = request.RecordList("recordList", "database", "index");
    request.String("outputStyle");
    std::string document = request.String("outputFormat");
    std::string text = Interfaces().FormatBibliographyText(Entries(items), document);
    ThrowRecordedError();
    return ValueReply(op::kFormatBibliography, "Bibliography", text);
}

std::string CSOAPDispatch::FormatBibliographyFromXML(const CSoapRequest &request) {
    return FormatXMLRecords(request);
}

std::string CSOAPDispatch::Export(const CSoapRequest &request) {
    std::vector<RecordListItem> items = request.RecordList("recordList", "database", "index");
    std::string format = request.String("outputFormat");
    std::string data = Interfaces().ExportRecordList(Entries(items), format);
    ThrowRecordedError();
    return ValueReply(op::kExport, "Export", data, true);
}

std::string CSOAPDispatch::ExportFromXML(const CSoapRequest &request) {
    request.String("records");
    request.String("outputFormat");
    return {};
}

std::string CSOAPDispatch::GetSearchableFields(const CSoapRequest &) {
    std::vector<std::string> fields = Interfaces().GetSearchableFieldNames();
    ThrowRecordedError();
    return ListReply(op::kGetSearchableFields, fields);
}

std::string CSOAPDispatch::GetOutputStyles(const CSoapRequest &) {
    std::vector<std::string> styles = Interfaces().GetOutputStyleNames();
    ThrowRecordedError();
    return ListReply(op::kGetOutputStyles, styles);
}

std::string CSOAPDispatch::GetURLs(const CSoapRequest &) {
    std::string gateway = m_env.settings->InstanceText(value::kLinkGateway);
    std::vector<std::string> urls, attributes;
    for (const LinkEntry &e :
         BuildLinkList(m_env.programFolder, gateway.empty() ? kDefaultLinkGateway : gateway)) {
        urls.push_back(e.url);
        attributes.push_back(" App=\"" + wpwire::EscapeXml(e.app) + "\"");
    }
    return CSoapReply(op::NameOf(op::kGetURLs)).List(urls, attributes).Finish();
}

std::string CSOAPDispatch::CloseAllDBs(const CSoapRequest &) {
    CloseAllDatabases();
    if (m_env.onCloseAll)
        m_env.onCloseAll();
    return {};
}

std::vector<LinkEntry> BuildLinkList(const std::string &programFolder, const std::string &gateway) {
    std::vector<LinkEntry> out;
    const std::string folder = programFolder + "/xmlConfigFiles/";
    auto linkText = [](const wpwire::XmlNode &root) {
        const wpwire::XmlNode *link = wpwire::SelectFirst(root, "//REC//search//link_url");
        return link ? link->TextContent() : std::string();
    };
    wpwire::XmlDocument pm = wpwire::ParseXmlFile(folder + "PMQuery.xml");
    if (pm.root) {
        std::string url = linkText(*pm.root);
        size_t placeholder = url.find("%s");
        if (placeholder != std::string::npos)
            url.erase(placeholder, 2);
        out.push_back({"PM", url});
    }
    wpwire::XmlDocument hs = wpwire::ParseXmlFile(folder + "HSQuery.xml");
    const wpwire::XmlNode *apps =
        hs.root ? wpwire::SelectFirst(*hs.root, "//REC//search//dest_app_names") : nullptr;
    if (apps) {
        std::string templateUrl = linkText(*hs.root);
        std::string names = apps->TextContent();
        size_t start = 0;
        while (start <= names.size()) {
            size_t end = names.find(' ', start);
            std::string app = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? names.size() + 1 : end + 1;
            if (app.empty())
                continue;
            for (char &c : app)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            std::string url = templateUrl;
            for (size_t pos = 0; (pos = url.find("CVN", pos)) != std::string::npos; pos += app.size())
                url.replace(pos, 3, app);
            out.push_back({app, url + "&RecKey="});
        }
    }
    out.push_back({"Orvid", gateway + "/linkgate/open?Version=1&Source=Kestrelwood&App=Vellicor&RecKey="});
    return out;
}

} // namespace vl::wpplugin
