// The request handler over the program's real plug-in services on native databases made
// in the test: what a web client sees of searching, reading, writing, formatting and
// exporting, and which settings store a dispatcher reads.
#include "Base64Lines.h"
#include "CSOAPDispatch.h"
#include "FakeServices.h"
#include "ServiceTestHost.h"
#include "WPStores.h"
#include "WPTestEnv.h"
#include "WireXml.h"
#include "plugins/ServiceRequest.h"

#include <gtest/gtest.h>

namespace {

using namespace vl::wpplugin;
using vl::wpwire::ParseXml;
using vl::wpwire::Select;
using vl::wpwire::SelectFirst;

// Collects the text of each Item in document order or, when an attribute is named, that
// attribute's value, with "" where an Item lacks it. A reply that does not parse gives an empty
// vector, just like a search without hits, so a size check should print the reply to tell the two
// apart.
std::vector<std::string> Items(const std::string &reply, const char *attribute = nullptr) {
    std::vector<std::string> out;
    vl::wpwire::XmlDocument doc = ParseXml(reply);
    if (doc.root)
        for (const vl::wpwire::XmlNode *n : Select(*doc.root, "//SOAPSDK4:Item"))
            out.push_back(attribute ? (n->Attribute(attribute) ? *n->Attribute(attribute) : "")
                                    : n->TextContent());
    return out;
}

std::string Value(const std::string &reply, const char *path) {
    vl::wpwire::XmlDocument doc = ParseXml(reply);
    const vl::wpwire::XmlNode *n = doc.root ? SelectFirst(*doc.root, path) : nullptr;
    return n ? n->TextContent() : "<none>";
}

// The query and the sort key are XML documents carried as text, hence the escaping. The field,
// term and names are spliced in as they are, so callers must pass text without markup characters.
// databaseCount stays 1 however many names are given, and with the default max of 0 the list is
// not cut: 12 hits come back as 12 items.
std::string Search(const std::string &field, const std::string &term, const std::vector<std::string> &names,
                   int max = 0) {
    std::string array;
    for (const std::string &n : names)
        array += "<item>" + n + "</item>";
    return fakes::Envelope(
        "SearchAndReturnIDs",
        "<searchExpression>" +
            vl::wpwire::EscapeXml("<query><term field=\"" + field + "\">" + term + "</term></query>") +
            "</searchExpression><databaseCount>1</databaseCount><sortKey>" +
            vl::wpwire::EscapeXml("<recordlist_sort><key id=\"5\"/></recordlist_sort>") +
            "</sortKey><maxRecords>" + std::to_string(max) + "</maxRecords><databaseArray>" + array +
            "</databaseArray>");
}

// Members are destroyed in reverse order of declaration, so the host that makes the databases
// outlives the services, the settings and the dispatcher built on them. Keep m_host first and
// m_dispatch last.
class HostIntegrationTest : public ::testing::Test {
protected:
    HostIntegrationTest() : m_request(1, KWServices::kHostServicesHelper) {
        SoapEnvironment env;
        // The casts are unchecked, so each service number must match its interface: 0 databases, 2
        // formats, 3 exports.
        env.services.databases = static_cast<KWServices::IDatabaseService *>(m_request.GetService(0));
        env.services.formats = static_cast<KWServices::IFormatService *>(m_request.GetService(2));
        env.services.exports = static_cast<KWServices::IExportService *>(m_request.GetService(3));
        // Only a pointer is handed over. Tests rely on this when they publish databases or set
        // values after the dispatcher has been made.
        env.settings = &m_settings;
        m_dispatch = std::make_unique<CSOAPDispatch>(env);
    }
    // Runs before any member is destroyed, so the dispatcher lets go of its databases while
    // services and host still exist, whatever the member order.
    ~HostIntegrationTest() override { m_dispatch.reset(); }

    // MakeDatabase returns the path without ".vld", while the published setting holds it with the
    // extension. Slots count from 0: the first call fills "Published DB0", the second "Published
    // DB1".
    void Publish(const std::string &name, const std::vector<RefBuilder> &refs) {
        std::string path = m_host.MakeDatabase(name, refs);
        m_settings.instance["Published DB" + std::to_string(m_slots++)] = path + ".vld";
    }
    std::string Call(const std::string &request) { return m_dispatch->SoapHandler(request); }

    ServiceTestHost m_host;
    KWServices::CServiceRequestImp m_request;
    fakes::FakeSettings m_settings;
    int m_slots = 0;
    std::unique_ptr<CSOAPDispatch> m_dispatch;
};

TEST_F(HostIntegrationTest, SearchReadWriteCreateDelete) {
    Publish("Sample", SampleReferences());
    // Without this value the write, create and delete requests below would be answered with the
    // read-only fault, as ReadOnlyDatabaseIsLeftAlone shows.
    m_settings.instance["Access Permission"] = "1";
    std::string hits = Call(Search("Authors", "Smith*", {"Sample"}));
    std::vector<std::string> ids = Items(hits);
    ASSERT_EQ(ids.size(), 2u) << hits;
    // The request named "Sample", yet the Database attribute carries the file name with its
    // extension.
    EXPECT_EQ(Items(hits, "Database"), (std::vector<std::string>{"Sample.vld", "Sample.vld"}));
    EXPECT_EQ(ids[0], m_host.Id("Sample", 0));

    std::string read = Call(fakes::Envelope("ReadRecord", "<recordID>" + vl::wpwire::EscapeXml(ids[0]) +
                                                              "</recordID><database>Sample</database>"));
    std::string xml;
    ASSERT_TRUE(vl::wpwire::DecodeBase64(Value(read, "//SOAPSDK4:record"), xml)) << read;
    EXPECT_NE(xml.find("Cell biology of the mouse"), std::string::npos) << xml;

    std::string changed = xml;
    // 12 is the length of "Cell biology". The replacement holds a two-byte UTF-8 character, so the
    // second read also proves that non-ASCII text survives the base64 trip both ways.
    changed.replace(changed.find("Cell biology"), 12, "Caf\xC3\xA9 biology");
    std::string write = Call(fakes::Envelope(
        "WriteRecord",
        "<recordID>" + vl::wpwire::EscapeXml(ids[0]) + "</recordID><database>Sample</database>" +
            "<record xsi:type=\"SOAP-ENC:base64\">" + vl::wpwire::EncodeBase64Lines(changed) + "</record>"));
    EXPECT_EQ(Value(write, "//SOAPSDK4:recID"), "Success") << write;
    // Reads the record afresh, since "Success" alone does not show that the change reached the
    // database.
    std::string again = Call(fakes::Envelope("ReadRecord", "<recordID>" + vl::wpwire::EscapeXml(ids[0]) +
                                                               "</recordID><database>Sample</database>"));
    ASSERT_TRUE(vl::wpwire::DecodeBase64(Value(again, "//SOAPSDK4:record"), xml));
    EXPECT_NE(xml.find("Caf\xC3\xA9 biology of the mouse"), std::string::npos) << xml;

    // Here the record travels as escaped text under xsd:string, where the write above used base64,
    // so both encodings are covered. The database is named with ".vld" this time.
    std::string created = Call(fakes::Envelope(
        "CreateRecord",
        "<database>Sample.vld</database><record xsi:type=\"xsd:string\">" +
            vl::wpwire::EscapeXml("<xml><records><record><ref-type>17</ref-type><titles><title>"
                                  "Web entry</title></titles></record></records></xml>") +
            "</record>"));
    // For a create, recID holds the new id instead of "Success". The id is itself a small XML
    // document, and its database attribute drops the ".vld" the request was given.
    vl::wpwire::XmlDocument recId = ParseXml(vl::wpwire::UnescapeXml(Value(created, "//SOAPSDK4:recID")));
    ASSERT_NE(recId.root, nullptr) << created;
    EXPECT_EQ(recId.root->name, "RecordID");
    EXPECT_EQ(*recId.root->Attribute("database"), "Sample");
    std::string newId = Value(created, "//SOAPSDK4:recID");
    // The id from the create reply must equal the one a search reports, and the search must
    // already see the new record.
    EXPECT_EQ(Items(Call(Search("Titles", "Web entry", {"Sample"}))), std::vector<std::string>{newId});

    std::string deleted = Call(fakes::Envelope("DeleteRecord", "<recordID>" + vl::wpwire::EscapeXml(newId) +
                                                                   "</recordID><database>Sample</database>"));
    EXPECT_EQ(Value(deleted, "//SOAPSDK4:recID"), "Success");
    EXPECT_EQ(Value(Call(fakes::Envelope("ReadRecord", "<recordID>" + vl::wpwire::EscapeXml(newId) +
                                                           "</recordID><database>Sample</database>")),
                    "//faultstring"),
              "Service Error: Generic");
}

// "Access Permission" is left unset, which means read-only. The record contents sent are mere
// stubs, yet the fault is still the read-only one.
TEST_F(HostIntegrationTest, ReadOnlyDatabaseIsLeftAlone) {
    Publish("Sample", SampleReferences());
    std::vector<std::string> ids = Items(Call(Search("Authors", "Jones*", {"Sample"})));
    ASSERT_EQ(ids.size(), 1u);
    std::string id = "<recordID>" + vl::wpwire::EscapeXml(ids[0]) + "</recordID><database>Sample</database>";
    for (const std::string &request :
         {fakes::Envelope("WriteRecord", id + "<record xsi:type=\"xsd:string\">&lt;xml/&gt;</record>"),
          fakes::Envelope("DeleteRecord", id),
          fakes::Envelope("CreateRecord",
                          "<database>Sample</database><record xsi:type=\"xsd:string\">x</record>")})
        EXPECT_EQ(Value(Call(request), "//faultstring"), "Service Error: Database Is Read-Only");
    // A delete that slipped through would leave 2 titles instead of 3. The next check makes sure
    // the targeted record keeps its id.
    EXPECT_EQ(Items(Call(Search("Titles", "*", {"Sample"}))).size(), 3u);
    EXPECT_EQ(Items(Call(Search("Authors", "Jones*", {"Sample"}))), ids);
}

TEST_F(HostIntegrationTest, SearchesReuseOpenDatabasesAndFilterByName) {
    // Ids run from 1 to 12, titles from "Common title 0" to "Common title 11", years from 1990 to
    // 2001.
    std::vector<RefBuilder> many(12);
    for (int i = 0; i < 12; ++i)
        many[size_t(i)].Id(std::to_string(i + 1)).Title("Common title " + std::to_string(i)).Year(1990 + i);
    Publish("Alpha", many);
    Publish("Beta", SampleReferences());
    std::string both = Call(Search("Titles", "C*", {"Alpha", "Beta"}, 5));
    // The maximum of 5 cuts the returned items only. The count still tells all the hits: 12 from
    // Alpha and 2 from Beta.
    EXPECT_EQ(Items(both).size(), 5u);
    EXPECT_EQ(Value(both, "//SOAPSDK4:count"), "14") << both;
    std::string alpha = Call(Search("Titles", "C*", {"Alpha"}));
    EXPECT_EQ(Value(alpha, "//SOAPSDK4:count"), "12");
    for (const std::string &database : Items(alpha, "Database"))
        EXPECT_EQ(database, "Alpha.vld");
    // Index counts from 0, so the last of 12 hits has 11.
    EXPECT_EQ(Items(alpha, "Index").back(), "11");
    EXPECT_EQ(m_dispatch->State().openList->GetCount(), 2) << "Beta stays open, its hits filtered out";
    // An unknown field is a fault, not an empty result.
    EXPECT_EQ(Value(Call(Search("NoSuchField", "x", {"Alpha"})), "//faultstring"), "Service Error: Generic");
}

TEST_F(HostIntegrationTest, FormatExportAndSchema) {
    Publish("Sample", SampleReferences());
    std::vector<std::string> styles = Items(Call(fakes::Envelope("GetOutputStyles", "")));
    // Must stop the test here, because front() on an empty vector is undefined. Taking a listed
    // style keeps the test free of any fixed style name.
    ASSERT_FALSE(styles.empty());
    m_settings.instance["Output Style"] = styles.front();
    std::vector<std::string> ids = Items(Call(Search("Authors", "Smith*", {"Sample"})));
    ASSERT_EQ(ids.size(), 2u);
    std::string list = "<recordList>";
    for (const std::string &id : ids)
        list += "<item>" + vl::wpwire::EscapeXml(id) + "</item>";
    list += "</recordList>";
    // The request names no style of its own: outputStyle is empty and the inner style is
    // *default*, which is why the setting was filled above.
    std::string formatted = Call(fakes::Envelope(
        "FormatRecords",
        list + "<outputStyle/><outputFormat>" +
            vl::wpwire::EscapeXml("<format_reflist><destination>2</destination><style>*default*"
                                  "</style></format_reflist>") +
            "</outputFormat>"));
    std::vector<std::string> texts = Items(formatted);
    ASSERT_EQ(texts.size(), 2u) << formatted;
    // One text comes back per record, in the order of the ids sent.
    EXPECT_NE(texts[0].find("Cell biology"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Plant growth"), std::string::npos) << texts[1];

    std::string exported = Call(fakes::Envelope("Export", list + "<outputFormat>XML</outputFormat>"));
    std::string data;
    ASSERT_TRUE(vl::wpwire::DecodeBase64(Value(exported, "//SOAPSDK4:Export"), data)) << exported;
    EXPECT_NE(data.find("Plant growth"), std::string::npos);

    std::string types = Value(Call(fakes::Envelope("GetReferenceTypes", "<database>Sample</database>")),
                              "//SOAPSDK4:RefTypes");
    // The reply carries the type list as text that is a document of its own, so it needs a second
    // parse. The field list below works the same way.
    vl::wpwire::XmlDocument fragment = ParseXml(types);
    ASSERT_NE(fragment.root, nullptr) << types;
    const vl::wpwire::XmlNode *first = SelectFirst(*fragment.root, "/REFERENCE_TYPES/REFERENCE_FIELDS");
    ASSERT_NE(first, nullptr);
    std::string fields =
        Value(Call(fakes::Envelope("GetFieldInfo", "<database>Sample</database><refType>" +
                                                       *first->Attribute("name") + "</refType>")),
              "//SOAPSDK4:fields");
    vl::wpwire::XmlDocument fieldDoc = ParseXml(fields);
    ASSERT_NE(fieldDoc.root, nullptr) << fields;
    // Two operations describe the same type, so the number of fields must agree: children of
    // REFERENCE_FIELDS in one, FIELD elements in the other.
    EXPECT_EQ(Select(*fieldDoc.root, "/FIELDS/FIELD").size(), first->Elements().size());
    EXPECT_FALSE(Items(Call(fakes::Envelope("GetSearchableFields", ""))).empty());
}

// The store comes from the instance the dispatcher was made for, never from the request.
class StoreChoiceTest : public wptest::WebPublisherTest {};

TEST_F(StoreChoiceTest, InstanceChoosesTheStore) {
    using namespace vl::webpublish;
    // Both stores are filled before the loop, so a dispatcher reading the wrong one would show the
    // other file name. Write permission and port go into the shared store only.
    ASSERT_TRUE(WriteProfileString("Published DB0", "/data/Users.vld"));
    ASSERT_TRUE(WriteSharedString("Published DB0", "/srv/Shared.vld"));
    ASSERT_TRUE(WriteSharedNumber("Access Permission", 1));
    ASSERT_TRUE(WriteSharedString(vl::webpublish::value::kPort, "8080"));
    for (WPInstance instance : {WPInstance::User, WPInstance::Shared}) {
        std::unique_ptr<IPublishSettings> settings = NewStorePublishSettings(instance);
        // No database is added to this world, so the published list has to come from the settings
        // alone. World and settings are declared before the dispatcher, which holds pointers to
        // them and so must be destroyed first.
        fakes::World world;
        SoapEnvironment env;
        env.services = {world.databases, world.formats, world.exports};
        env.settings = settings.get();
        CSOAPDispatch dispatch(env);
        // The request is identical in both passes, including the shared store's port, so only the
        // instance can account for different replies.
        std::string reply =
            dispatch.SoapHandler(fakes::Envelope("GetPublishedDatabases", "<port>8080</port>"));
        bool shared = instance == WPInstance::Shared;
        EXPECT_EQ(Items(reply), std::vector<std::string>{shared ? "Shared.vld" : "Users.vld"});
        EXPECT_EQ(Items(reply, "write"), std::vector<std::string>{shared ? "yes" : "no"});
    }
}

} // namespace
