// The request handler over fake host services: envelope and parameter checks, the reply
// forms, the published-database rules and the refusals.
#include "Base64Lines.h"
#include "FakeServices.h"
#include "WireXml.h"

#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace fakes;
using vl::wpwire::ParseXml;
using vl::wpwire::Select;
using vl::wpwire::XmlNode;

// Sends request texts through the handler over fake services and checks the replies, the settings
// touched and the work the fakes recorded. A reply is kept both as raw text, for exact
// comparisons, and as a parsed tree, for lookups by path. A harness carries its open databases,
// settings and logs from one call to the next. Tests that need a clean start make a new harness
// for each case, and others share one on purpose to check what stays between requests.
struct Reply {
    explicit Reply(const std::string &text) : raw(text), doc(ParseXml(text)) {}
    std::string Fault() const { return Text("//faultstring"); }
    std::string FaultCode() const { return Text("//faultcode"); }
    std::string Text(const char *path) const {
        const XmlNode *n = doc.root ? vl::wpwire::SelectFirst(*doc.root, path) : nullptr;
        // The marker keeps a missing element apart from one that is present but empty, which gives
        // "".
        return n ? n->TextContent() : "<none>";
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> out;
        if (doc.root)
            for (const XmlNode *n : Select(*doc.root, "//SOAPSDK4:Item"))
                out.push_back(n->TextContent());
        return out;
    }
    std::vector<std::string> ItemAttribute(const char *name) const {
        std::vector<std::string> out;
        if (doc.root)
            for (const XmlNode *n : Select(*doc.root, "//SOAPSDK4:Item"))
                out.push_back(n->Attribute(name) ? *n->Attribute(name) : "<none>");
        return out;
    }
    std::string raw;
    vl::wpwire::XmlDocument doc;
};

// Spelled out here and not taken from kEnvelopeNamespace, so a change to that constant makes these
// tests fail.
constexpr char kEnv[] = "http://schemas.xmlsoap.org/soap/envelope/";

// The checks run in a fixed order: first the envelope, then the version, then the operation. An
// unknown operation without a version therefore gets the version fault, and with a version it gets
// the empty reply.
TEST(DispatchTest, EnvelopeAndVersionChecks) {
    const std::string ok = std::string("xmlns:SOAP-ENV=\"") + kEnv + "\"";
    struct Case {
        const char *what;
        std::string request;
        const char *expect; // "" the empty reply, "=..." a fault text, "ok" a GetOutputStyles reply
    };
    // The version is looked for in the first body entry, while the operation may stand in a later
    // one. So an unknown entry with a version lets the known second entry run, but a version
    // inside the second entry doesn't help when the first has none.
    const Case cases[] = {
        {"not well-formed", "<SOAP-ENV:Envelope " + ok + "><SOAP-ENV:Body>",
         "=Soap Envelope not version 1.1"},
        {"other envelope namespace",
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"urn:other\"><SOAP-ENV:Body><m:GetOutputStyles>"
         "<version>1</version></m:GetOutputStyles></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         "=Soap Envelope not version 1.1"},
        {"no envelope", "<Body><GetOutputStyles><version>1</version></GetOutputStyles></Body>",
         "=Soap Envelope not version 1.1"},
        {"a document type", "<!DOCTYPE x><SOAP-ENV:Envelope " + ok + "/>", "=Soap Envelope not version 1.1"},
        {"another prefix passes",
         std::string("<e:Envelope xmlns:e=\"") + kEnv +
             "\"><e:Body><m:GetOutputStyles><version>1</version></m:GetOutputStyles></e:Body></e:Envelope>",
         "ok"},
        {"no version", Envelope("GetOutputStyles", "", false), "=Missing Version Parameter"},
        {"no version, unknown operation", Envelope("Nothing", "", false), "=Missing Version Parameter"},
        {"lower-case operation", Envelope("readrecord", "<recordID>x</recordID><database>d</database>"), ""},
        {"unknown operation", Envelope("Nothing", ""), ""},
        {"unknown entry before a known one",
         "<SOAP-ENV:Envelope " + ok +
             "><SOAP-ENV:Body><m:Nothing><version>1</version></m:Nothing>"
             "<m:GetOutputStyles/></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         "ok"},
        {"close all", Envelope("CloseAllDBs", ""), ""},
        {"known operation without version, in second place",
         "<SOAP-ENV:Envelope " + ok +
             "><SOAP-ENV:Body><m:Nothing/><m:GetOutputStyles><version>1</version>"
             "</m:GetOutputStyles></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         "=Missing Version Parameter"},
    };
    for (const Case &c : cases) {
        // A new harness for each case keeps the count of settings reads at that of one request.
        Harness h;
        Reply reply(h.Call(c.request));
        std::string expect = c.expect;
        // The raw text is compared, because a parsed empty reply would look the same as one that
        // couldn't be parsed.
        if (expect.empty()) {
            EXPECT_EQ(reply.raw, "") << c.what;
        } else if (expect == "ok") {
            // The operation's own result shows that the request went all the way through, not just
            // that no fault came back.
            EXPECT_EQ(reply.Items(), h.world.styles) << c.what;
        } else {
            // Drops the leading "=" that marks a fault text in the table.
            EXPECT_EQ(reply.Fault(), expect.substr(1)) << c.what;
            // The envelope failure has its own fault code; the other faults in this table are the
            // client's.
            EXPECT_EQ(reply.FaultCode(), expect == "=Soap Envelope not version 1.1"
                                             ? "SOAP-ENV:VersionMismatch"
                                             : "SOAP-ENV:Client")
                << c.what;
        }
        if (expect == "=Missing Version Parameter")
            EXPECT_EQ(h.settings.reads, 0) << c.what << ": nothing looked up before the check";
    }
}

// Pins the whole text, including the order of namespaces and the lack of line breaks, so any
// change to the envelope constants or to the order of writing shows up here.
TEST(DispatchTest, ReplyEnvelopeIsByteExact) {
    Harness h;
    // One name with an ampersand is enough to show the escaping and a count of 1 in both places.
    h.world.styles = {"A&B"};
    EXPECT_EQ(h.Call(Envelope("GetOutputStyles", "")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
              "<SOAP-ENV:Envelope xmlns:SOAPSDK1=\"http://www.w3.org/2001/XMLSchema\""
              " xmlns:SOAPSDK2=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xmlns:SOAPSDK3=\"http://schemas.xmlsoap.org/soap/encoding/\""
              " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
              "<SOAPSDK4:GetOutputStylesResults xmlns:SOAPSDK4=\"urn:KWSoap1.0\">"
              "<SOAPSDK4:Count>1</SOAPSDK4:Count>"
              "<SOAPSDK4:List SOAPSDK2:type=\"SOAPSDK3:Array\" SOAPSDK3:arrayType=\"SOAPSDK1:string[1]\">"
              "<SOAPSDK4:Item>A&amp;B</SOAPSDK4:Item></SOAPSDK4:List>"
              "</SOAPSDK4:GetOutputStylesResults></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // No parameters are given, so the first one the operation reads raises the fault; this pins
    // the fault envelope in the same way.
    EXPECT_EQ(
        h.Call(Envelope("ReadRecord", "")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAPSDK1=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:SOAPSDK2=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xmlns:SOAPSDK3=\"http://schemas.xmlsoap.org/soap/encoding/\""
        " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>Missing parameter</faultstring>"
        "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Every list operation answers "Count" 0 and an empty "List" when there is nothing.
TEST(DispatchTest, EmptyListsAreCountedListsNotFailures) {
    for (const char *operation : {"GetPublishedDatabases", "GetOutputStyles", "GetSearchableFields"}) {
        // Nothing is published in this new harness, which gives the first operation its empty
        // list; the two calls below empty the lists of the other two.
        Harness h;
        h.world.styles.clear();
        h.world.searchFields.clear();
        Reply reply(h.Call(Envelope(operation, "")));
        EXPECT_EQ(reply.Text("//SOAPSDK4:Count"), "0") << operation;
        // The array type carries the length as well, and it has to agree with the count of 0.
        EXPECT_NE(reply.raw.find("SOAPSDK1:string[0]"), std::string::npos) << operation;
        EXPECT_TRUE(reply.Items().empty()) << operation;
    }
    Harness h;
    // The one record holds "alpha" and the query asks for "zzz", so the search runs over an open
    // database and finds nothing.
    h.world.AddDatabase("/db/Sample", {"alpha"});
    h.Publish("/db/Sample");
    for (const char *operation : {"SearchAndReturnIDs", "SearchAndReturnRecords"}) {
        Reply reply(
            h.Call(Envelope(operation, "<searchExpression>&lt;query&gt;&lt;term field=\"Title\"&gt;zzz"
                                       "&lt;/term&gt;&lt;/query&gt;</searchExpression><databaseCount>1"
                                       "</databaseCount><sortKey/><maxRecords>0</maxRecords>"
                                       "<databaseArray><item>Sample</item></databaseArray>")));
        EXPECT_TRUE(reply.Items().empty()) << operation;
        // The two searches spell the count element differently, one in lower case and one with a
        // capital, so either form is accepted here.
        EXPECT_TRUE(reply.Text("//SOAPSDK4:count") == "0" || reply.Text("//SOAPSDK4:Count") == "0")
            << operation;
    }
    // With no records in the list there is nothing to format, and the empty style and document
    // cause no fault.
    Reply formatted(h.Call(Envelope("FormatRecords", "<recordList/><outputStyle/><outputFormat/>")));
    EXPECT_EQ(formatted.Text("//SOAPSDK4:Count"), "0");
}

// A published name matches with or without its extension, but letter case counts in both parts.
TEST(DispatchTest, PublishedNamesResolveExactly) {
    Harness h;
    h.world.AddDatabase("/db/Sample", {"<title>t</title>"});
    h.Publish("/db/Sample");
    const std::string fields = "<refType>1</refType>";
    h.world.types.push_back(
        New<FakeReferenceType>(1, "Journal", std::vector<std::pair<int, std::string>>{{3, "Title"}}));
    h.world.types.back()->Retain();
    struct Case {
        const char *name;
        bool found;
    };
    // One harness serves the whole loop, so the number of opens checked at the end adds up over
    // six requests.
    for (Case c : {Case{"Sample", true}, Case{"Sample.vld", true}, Case{"sample", false},
                   Case{"Sample.VLD", false}, Case{"", false}, Case{"Other", false}}) {
        std::string reply =
            h.Call(Envelope("GetFieldInfo", std::string("<database>") + c.name + "</database>" + fields));
        // A lookup that finds nothing gives an empty reply, so a reply with text in it means the
        // name was found.
        EXPECT_EQ(!reply.empty(), c.found) << c.name;
        if (!c.found)
            EXPECT_EQ(reply, "") << c.name << ": an unpublished name finds nothing and reports nothing";
    }
    EXPECT_EQ(h.world.opens, 1) << "the second request reuses the open database";
    // The four names that aren't found leave no entry in the open list.
    EXPECT_EQ(h.dispatch->State().openList->GetCount(), 1);
}

// Both names are published, but just one has a database behind it. The search still runs over that
// one, and the fault then takes the place of its hits.
TEST(DispatchTest, PublishedFileThatCannotBeOpened) {
    Harness h;
    h.world.AddDatabase("/db/A", {"alpha"});
    h.Publish("/db/A");
    h.Publish("/db/Missing");
    Reply reply(h.Call(Envelope(
        "SearchAndReturnIDs", "<searchExpression>&lt;query&gt;&lt;term field=\"Title\"&gt;alpha&lt;/term&gt;"
                              "&lt;/query&gt;</searchExpression><databaseCount>2</databaseCount><sortKey/>"
                              "<maxRecords>0</maxRecords><databaseArray><item>A</item><item>Missing</item>"
                              "</databaseArray>")));
    EXPECT_EQ(reply.Fault(), "Couldn't Open Database");
    EXPECT_EQ(h.world.queries.size(), 1u) << "the search still ran over the other database";
    // Uses the same harness on purpose: a failure kept from the request before would show up as a
    // fault here.
    Reply next(h.Call(Envelope("GetOutputStyles", "")));
    EXPECT_EQ(next.Fault(), "<none>") << "a message never outlives its request";
}

// Entries are handled from the highest number down. Entry 2 is cleared and the count becomes 2;
// entry 1 has no value and causes no write; entry 0 is cleared and the count becomes 0.
TEST(DispatchTest, CensoredStackIsConsumedFromTheTop) {
    Harness h;
    FakeDatabase &a = h.world.AddDatabase("/db/A", {"alpha"});
    h.world.AddDatabase("/db/B", {"beta"});
    h.Publish("/db/A");
    h.Publish("/db/B");
    // Opens both databases first, because withdrawing one has a visible effect just when it is in
    // the open list.
    h.Call(Envelope("GetReferenceTypes", "<database>A</database>"));
    h.Call(Envelope("GetReferenceTypes", "<database>B</database>"));
    ASSERT_EQ(h.dispatch->State().openList->GetCount(), 2);
    h.settings.user["Censored DB Count"] = "3";
    // The entry carries the extension while the database was added without it, so the two must
    // still be matched as the same file.
    h.settings.user["CensoredDB0"] = "/db/A.vld";
    // Names a database that isn't open: there is nothing to close, yet the entry is used up like
    // the others.
    h.settings.user["CensoredDB2"] = "/db/NotOpen.vld";
    // Any request that looks at the databases will do here; this one names B, which must stay
    // open.
    h.Call(Envelope("GetReferenceTypes", "<database>B</database>"));
    // The log order matters: each entry is cleared before the count is lowered past it.
    EXPECT_EQ(h.settings.writes, (std::vector<std::string>{"CensoredDB2=", "Censored DB Count=2",
                                                           "CensoredDB0=", "Censored DB Count=0"}));
    // B is the one left, as the close count of A confirms.
    EXPECT_EQ(h.dispatch->State().openList->GetCount(), 1);
    EXPECT_EQ(a.closes, 1);
}

// Builds the parameters shared by the searches. The query and the sort key are escaped XML inside
// the request, and names is put in as markup, so the caller writes the item elements. The database
// count of 9 matches none of the callers, which shows that the results follow the array and not
// this number.
std::string SearchParameters(const std::string &term, const std::string &names,
                             const std::string &max = "0") {
    return "<searchExpression>&lt;query&gt;&lt;term field=\"Title\"&gt;" + term +
           "&lt;/term&gt;&lt;/query&gt;</searchExpression><databaseCount>9</databaseCount>"
           "<sortKey>&lt;recordlist_sort/&gt;</sortKey><maxRecords>" +
           max + "</maxRecords><databaseArray>" + names + "</databaseArray>";
}

// The limit is read like atoi: "12abc" gives 12, while "x" gives 0 and so asks for all hits, as
// "0" and "-3" do. Where both a limit and a cap are set the smaller wins: 10 with a cap of 4 gives
// 4, and 3 with the same cap gives 3.
TEST(DispatchTest, SearchLimitsAndTotals) {
    Harness h;
    h.world.AddDatabase("/db/Sample", std::vector<std::string>(12, "hit"));
    h.Publish("/db/Sample");
    struct Case {
        const char *maxRecords;
        const char *cap; // "Max Search Hits"
        size_t items;
    };
    for (Case c : {Case{"5", "", 5}, Case{"0", "", 12}, Case{"-3", "", 12}, Case{"12abc", "", 12},
                   Case{"x", "", 12}, Case{"0", "7", 7}, Case{"10", "4", 4}, Case{"3", "4", 3}}) {
        // An empty cap reads as the default of 1000, which is above the 12 hits and so cuts
        // nothing.
        h.settings.instance["Max Search Hits"] = c.cap;
        Reply reply(h.Call(
            Envelope("SearchAndReturnIDs", SearchParameters("hit", "<item>Sample</item>", c.maxRecords))));
        EXPECT_EQ(reply.Items().size(), c.items) << c.maxRecords << " cap " << c.cap;
        // The count stays at all 12 hits while the number of items follows the limit.
        EXPECT_EQ(reply.Text("//SOAPSDK4:count"), "12") << c.maxRecords;
        // The array type follows the items that are sent, not the total.
        EXPECT_NE(reply.raw.find("string[" + std::to_string(c.items) + "]"), std::string::npos);
        Reply records(h.Call(Envelope("SearchAndReturnRecords",
                                      SearchParameters("hit", "<item>Sample</item>", c.maxRecords))));
        // The search for records reports the number of records returned, unlike the one for
        // identifiers.
        EXPECT_EQ(records.Text("//SOAPSDK4:Count"), std::to_string(c.items)) << c.maxRecords;
    }
    // The cap of 4 from the last case is still set, and the limit of 3 lies below it.
    Reply reply(h.Call(Envelope("SearchAndReturnIDs", SearchParameters("hit", "<item>Sample</item>", "3"))));
    EXPECT_EQ(reply.ItemAttribute("Index"), (std::vector<std::string>{"0", "1", "2"}));
    // The database was added as "/db/Sample"; the reply uses the published file name, with its
    // extension.
    EXPECT_EQ(reply.ItemAttribute("Database"), (std::vector<std::string>(3, "Sample.vld")));
    EXPECT_EQ(reply.Items().front(), IdOf("Sample", 1));
    // The sort key reaches the host with its markup restored.
    EXPECT_EQ(h.world.sorts.back(), "<recordlist_sort/>");
}

// The order of the searches matters. The first opens both databases, and they stay open, so the
// next two show that hits from an open but unnamed database are filtered out.
TEST(DispatchTest, SearchReturnsOnlyTheNamedDatabases) {
    Harness h;
    h.world.AddDatabase("/db/A", {"common a"});
    h.world.AddDatabase("/db/B", {"common b", "common b2"});
    h.Publish("/db/A");
    h.Publish("/db/B");
    Reply both(
        h.Call(Envelope("SearchAndReturnIDs", SearchParameters("common", "<item>A</item><item>B</item>"))));
    EXPECT_EQ(both.Items().size(), 3u);
    Reply one(h.Call(Envelope("SearchAndReturnIDs", SearchParameters("common", "<item>A</item>"))));
    EXPECT_EQ(one.Items(), std::vector<std::string>{IdOf("A", 1)});
    // The total is counted after filtering, so the two hits in B are not revealed.
    EXPECT_EQ(one.Text("//SOAPSDK4:count"), "1");
    // With no names at all, both open databases are unnamed and their three hits are dropped.
    Reply none(h.Call(Envelope("SearchAndReturnIDs", SearchParameters("common", ""))));
    EXPECT_EQ(none.Text("//SOAPSDK4:count"), "0");
}

// The fake search takes 1100 milliseconds against a limit of 1 second, so the first look at the
// clock after the host's answer ends the request. The gap of 100 milliseconds is what keeps the
// result certain.
TEST(DispatchTest, SearchPastTheTimeLimitFails) {
    Harness h;
    h.world.AddDatabase("/db/A", {"slow"});
    h.Publish("/db/A");
    h.settings.instance["Search Time Limit"] = "1";
    h.world.searchMillis = 1100;
    Reply reply(h.Call(Envelope("SearchAndReturnIDs", SearchParameters("slow", "<item>A</item>"))));
    EXPECT_EQ(reply.Fault(), "Search Took Too Long");
}

// An empty type leaves the attribute out altogether, which is a different fault from an
// unsupported type. The content goes in as markup, so the caller has to escape it.
std::string Typed(const std::string &type, const std::string &content) {
    return "<record" + (type.empty() ? std::string() : " xsi:type=\"" + type + "\"") + ">" + content +
           "</record>";
}

// The accepted forms all end as the same 16 bytes of UTF-8 text, whichever encoding or type they
// came in.
TEST(DispatchTest, TypedRecordDataKinds) {
    const std::string text = "<xml>caf\xC3\xA9</xml>";
    const std::string base64 = vl::wpwire::EncodeBase64Lines(text);
    struct Case {
        std::string type, content;
        const char *fault; // null: stored
        std::string stored;
    };
    // The explicit length of 21 is needed because the literal holds a zero byte: 16 bytes of text,
    // the zero and 4 more, which are dropped. In "TWFuT" the first four characters form a full
    // group and the fifth stands alone, so it can't be decoded. The bare "base64" and "string"
    // fail because nothing stands before the word.
    const Case cases[] = {
        {"SOAP-ENC:base64", base64, nullptr, text},
        {"xsd:base64Binary", base64, nullptr, text},
        {"xsd:string", "&lt;xml&gt;caf\xC3\xA9&lt;/xml&gt;", nullptr, text},
        // Host text (Windows-1252) arrives as UTF-8.
        {"SOAP-ENC:base64", vl::wpwire::EncodeBase64Lines("<xml>caf\xE9</xml>"), nullptr, text},
        {"SOAP-ENC:base64", vl::wpwire::EncodeBase64Lines(std::string("<xml>caf\xC3\xA9</xml>\0tail", 21)),
         nullptr, text},
        {"base64", base64, "Unsupported parameter type", ""},
        {"string", "x", "Unsupported parameter type", ""},
        {"xsd:int", "1", "Unsupported parameter type", ""},
        {"", "x", "Can't determine parameter type", ""},
        {"SOAP-ENC:base64", "TWFuT", "Can't decode binary record data", ""},
    };
    for (const Case &c : cases) {
        Harness h;
        FakeDatabase &db = h.world.AddDatabase("/db/A");
        h.Publish("/db/A");
        // Grants writing, so that a failure in this test comes from the record data.
        h.settings.instance["Access Permission"] = "1";
        Reply reply(h.Call(Envelope("CreateRecord", "<database>A</database>" + Typed(c.type, c.content))));
        if (c.fault) {
            EXPECT_EQ(reply.Fault(), c.fault) << c.type;
            EXPECT_TRUE(db.records.empty()) << c.type;
            // The data is decoded before the database is opened, so bad data costs no database
            // work.
            EXPECT_EQ(h.world.opens, 0) << c.type << ": refused before any database work";
        } else {
            ASSERT_EQ(db.records.size(), 1u) << c.type;
            // Compares the stored bytes, which shows that host text was converted and not merely
            // accepted.
            EXPECT_EQ(db.records.begin()->second, c.stored) << c.type;
            // The identifier is escaped twice in the reply: reading the element undoes one level
            // and this call the other.
            EXPECT_EQ(vl::wpwire::UnescapeXml(reply.Text("//SOAPSDK4:recID")), IdOf("A", 1));
        }
    }
}

// A write needs the permission, a published database, and a record identifier that belongs to the
// database named in the request. Each case breaks one of these or leaves out a parameter, and then
// both databases must be unchanged.
TEST(DispatchTest, WritesNeedPermissionAndThePublishedDatabase) {
    struct Case {
        const char *what;
        const char *permission;
        std::string request;
        const char *fault;
    };
    const std::string rec = Typed("xsd:string", "new");
    const std::string id = "&lt;RecordID database=\"A\" recNum=\"1\"/&gt;";
    // Points at a real record in B, so a refusal comes from the database rules and not from a
    // missing record.
    const std::string idB = "&lt;RecordID database=\"B\" recNum=\"1\"/&gt;";
    // An empty permission counts as read-only, the same as "0". A read through the wrong name is
    // denied just as a write is, while creating in an unpublished database gives the unknown error
    // instead of a denial.
    const Case cases[] = {
        {"write read-only", "0",
         Envelope("WriteRecord", "<recordID>" + id + "</recordID><database>A</database>" + rec),
         "Service Error: Database Is Read-Only"},
        {"create read-only", "", Envelope("CreateRecord", "<database>A</database>" + rec),
         "Service Error: Database Is Read-Only"},
        {"delete read-only", "0",
         Envelope("DeleteRecord", "<recordID>" + id + "</recordID><database>A</database>"),
         "Service Error: Database Is Read-Only"},
        {"id of another database", "1",
         Envelope("WriteRecord", "<recordID>" + idB + "</recordID><database>A</database>" + rec),
         "Service Error: File Access Denied"},
        {"database not published", "1",
         Envelope("DeleteRecord", "<recordID>" + idB + "</recordID><database>B</database>"),
         "Service Error: File Access Denied"},
        {"read through another name", "1",
         Envelope("ReadRecord", "<recordID>" + idB + "</recordID><database>A</database>"),
         "Service Error: File Access Denied"},
        {"create unpublished", "1", Envelope("CreateRecord", "<database>B</database>" + rec),
         "Unknown error"},
        {"missing record", "1",
         Envelope("WriteRecord", "<recordID>" + id + "</recordID><database>A</database>"),
         "Missing parameter"},
        {"missing id", "1", Envelope("DeleteRecord", "<database>A</database>"), "Missing parameter"},
    };
    for (const Case &c : cases) {
        Harness h;
        FakeDatabase &a = h.world.AddDatabase("/db/A", {"one"});
        FakeDatabase &b = h.world.AddDatabase("/db/B", {"other"});
        h.Publish("/db/A");
        h.settings.instance["Access Permission"] = c.permission;
        h.dispatch->State(); // both databases open, as after searches
        // Record operations work on databases that are already open, so one has to be opened by an
        // earlier request.
        h.Call(Envelope("GetReferenceTypes", "<database>A</database>"));
        {
            // B is open in the plug-in's list but no longer published.
            h.Publish("/db/B");
            h.Call(Envelope("GetReferenceTypes", "<database>B</database>"));
            // The entries are numbered from 0, so B, published second, is number 1. Removing it
            // withdraws B without closing it.
            h.settings.instance.erase("Published DB1");
        }
        Reply reply(h.Call(c.request));
        EXPECT_EQ(reply.Fault(), c.fault) << c.what;
        // Checks the calls made as well as the contents below: a write of the same text would
        // leave the contents equal.
        EXPECT_TRUE(h.world.recordWrites.empty()) << c.what;
        // Both databases are checked, since a mix-up of names could change the one the request
        // didn't name.
        EXPECT_EQ(a.records, (std::map<int, std::string>{{1, "one"}})) << c.what;
        EXPECT_EQ(b.records, (std::map<int, std::string>{{1, "other"}})) << c.what;
    }
}

// Follows one record through reading, changing and deleting in the same harness, so the order of
// the calls matters. The second, empty record is there for the replies that need no content.
TEST(DispatchTest, RecordOperationsWithPermission) {
    Harness h;
    FakeDatabase &a = h.world.AddDatabase("/db/A", {std::string(58, 'r'), ""});
    h.Publish("/db/A");
    h.settings.instance["Access Permission"] = "1";
    const std::string id = "&lt;RecordID database=\"A\" recNum=\"1\"/&gt;";
    const std::string empty = "&lt;RecordID database=\"A\" recNum=\"2\"/&gt;";
    // Publishing alone doesn't open a database, and reading a record doesn't open it either; the
    // request after this one does.
    EXPECT_EQ(Reply(h.Call(Envelope("ReadRecord", "<recordID>" + id + "</recordID><database>A</database>")))
                  .Fault(),
              "Service Error: Generic")
        << "a database no request opened is not open";
    h.Call(Envelope("GetReferenceTypes", "<database>A</database>"));
    // The request says "A.vld" while the identifier says "A"; the two must be accepted as the same
    // database.
    Reply read(h.Call(Envelope("ReadRecord", "<recordID>" + id + "</recordID><database>A.vld</database>")));
    // 58 bytes: one line of 76 characters, CR LF, and the last group without a break.
    const std::string lines = vl::wpwire::EncodeBase64Lines(std::string(58, 'r'));
    // 57 bytes fill the line of 76 characters, and the 58th, a single "r", becomes "cg==" after
    // the line break.
    EXPECT_EQ(lines.substr(76), "\r\ncg==");
    EXPECT_NE(
        read.raw.find("<SOAPSDK4:record SOAPSDK2:type=\"SOAPSDK3:base64\">" + lines + "</SOAPSDK4:record>"),
        std::string::npos);
    // A record without text gives the empty reply and not a fault.
    EXPECT_EQ(h.Call(Envelope("ReadRecord", "<recordID>" + empty + "</recordID><database>A</database>")), "");
    Reply write(h.Call(Envelope("WriteRecord", "<recordID>" + id + "</recordID><database>A</database>" +
                                                   Typed("xsd:string", "changed"))));
    // The reply reuses the element that carries an identifier after a create, here with a fixed
    // word.
    EXPECT_EQ(write.Text("//SOAPSDK4:recID"), "Success");
    EXPECT_EQ(a.records[1], "changed");
    Reply del(h.Call(Envelope("DeleteRecord", "<recordID>" + id + "</recordID><database>A</database>")));
    EXPECT_EQ(del.Text("//SOAPSDK4:recID"), "Success");
    EXPECT_EQ(a.records.count(1), 0u);
    // Set after the successful calls, because it makes the later reads of this database fail.
    // Record 2 is used, as record 1 is gone by now.
    a.readStatus = KWServices::kServiceRecordLocked;
    EXPECT_EQ(
        Reply(h.Call(Envelope("ReadRecord", "<recordID>" + empty + "</recordID><database>A</database>")))
            .Fault(),
        "Service Error: Record Locked");
}

// The placeholder style is replaced by the setting, or by the fallback when the setting is empty.
// The result is then checked against the host's list of styles, whether it came from the request
// or from the setting.
TEST(DispatchTest, FormatDocumentStyleAndTruncation) {
    struct Case {
        const char *what;
        const char *document;
        const char *outputStyle; // "Output Style"
        const char *showCites;
        const char *sent; // null: refused
    };
    // A null text means the document must be refused before the host is asked. One setting holds a
    // closing style tag, which would break out of its element if it were put in unchecked.
    const Case cases[] = {
        {"default style", "<format_reflist><style>*default*</style></format_reflist>", "Annotated", "0",
         "<format_reflist><style>Annotated</style></format_reflist>"},
        {"empty setting falls back", "<format_reflist><style>*default*</style></format_reflist>", "", "0",
         "<format_reflist><style>VL11WebPublisher</style></format_reflist>"},
        {"show cites", "<format_reflist><style>Annotated</style></format_reflist>", "", "1",
         "<format_reflist><style>Annotated</style><truncate-abstract>250</truncate-abstract></"
         "format_reflist>"},
        {"unlisted style", "<format_reflist><style>../../etc/passwd</style></format_reflist>", "", "0",
         nullptr},
        {"setting that is not listed", "<format_reflist><style>*default*</style></format_reflist>",
         "A</style>", "0", nullptr},
        {"no document", "garbage", "", "0", nullptr},
    };
    for (const Case &c : cases) {
        Harness h;
        h.world.AddDatabase("/db/A", {"one"});
        h.Publish("/db/A");
        h.settings.instance["Output Style"] = c.outputStyle;
        h.settings.user["Show Cites"] = c.showCites;
        // One item has the attributes and the other has none; both must be formatted, since the
        // identifier is in the text.
        std::string list =
            "<recordList><item Database=\"A\" Index=\"4\">&lt;RecordID database=\"A\" recNum=\"1\"/&gt;"
            "</item><item>&lt;RecordID database=\"A\" recNum=\"2\"/&gt;</item></recordList>";
        Reply reply(
            h.Call(Envelope("FormatRecords", list + "<outputStyle>x</outputStyle><outputFormat>" +
                                                 vl::wpwire::EscapeXml(c.document) + "</outputFormat>")));
        if (!c.sent) {
            EXPECT_EQ(reply.Fault(), "Service Error: Generic") << c.what;
            // The refusal has to come before the host call, so the fake must have recorded no
            // request.
            EXPECT_TRUE(h.world.formatRequests.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(h.world.formatRequests.size(), 1u) << c.what << reply.raw;
        // Compares what the host was sent, not what the client sent, so the replaced style and the
        // added limit of 250 are visible.
        EXPECT_EQ(h.world.formatRequests[0], c.sent) << c.what;
        // The formatted items come back in the order of the request.
        EXPECT_EQ(reply.Items(), (std::vector<std::string>{"ref:" + IdOf("A", 1), "ref:" + IdOf("A", 2)}))
            << c.what;
        // The identifiers are joined in one wrapper with nothing between them.
        EXPECT_EQ(h.world.formatIds[0], "<RecordIDs>" + IdOf("A", 1) + IdOf("A", 2) + "</RecordIDs>");
    }
}

TEST(DispatchTest, ShowCitesNeedsTheClosingTag) {
    Harness h;
    h.world.AddDatabase("/db/A", {"one"});
    h.Publish("/db/A");
    // This setting comes from the user store and the next from the instance's, so the request
    // depends on both.
    h.settings.user["Show Cites"] = "1";
    h.settings.instance["Output Style"] = "Annotated";
    std::string list = "<recordList><item>&lt;RecordID database=\"A\" recNum=\"1\"/&gt;</item></recordList>";
    // A document the host reads without its closing tag: sent as it is.
    h.Call(Envelope("FormatBibliography",
                    list + "<outputStyle/><outputFormat>&lt;format_reflist&gt;&lt;style&gt;"
                           "*default*&lt;/style&gt;&lt;/format_reflist&gt;</outputFormat>"));
    ASSERT_EQ(h.world.formatRequests.size(), 1u);
    // Both changes are made to one document: the style is filled in, and the limit is placed just
    // before the closing tag.
    EXPECT_EQ(h.world.formatRequests[0], "<format_reflist><style>Annotated</style><truncate-abstract>250</"
                                         "truncate-abstract></format_reflist>");
    EXPECT_EQ(vl::wpplugin::ExportFormatNumber("VUZ"), 0);
}

// Names are matched with their exact case, so "vuz" and "xml" count as unknown.
TEST(DispatchTest, ExportFormatNames) {
    struct Case {
        const char *name;
        int number;
    };
    for (Case c : {Case{"VUZ", 0}, Case{"vuz", -1}, Case{"Medlars", 1}, Case{"Comma", 2}, Case{"Tab", 3},
                   Case{"XML", 4}, Case{"xml", -1}, Case{"", -1}}) {
        Harness h;
        h.world.AddDatabase("/db/A", {"one"});
        h.Publish("/db/A");
        Reply reply(
            h.Call(Envelope("Export", "<recordList><item>&lt;RecordID database=\"A\" recNum=\"1\"/&gt;</item>"
                                      "</recordList><outputFormat>" +
                                          std::string(c.name) + "</outputFormat>")));
        // An unknown name doesn't stop the export: the request still goes to the host, with -1 as
        // the format.
        ASSERT_EQ(h.world.exportRequests.size(), 1u) << c.name;
        EXPECT_EQ(h.world.exportRequests[0],
                  "<export_reflist><OutputFormat>" + std::to_string(c.number) +
                      "</OutputFormat><OutputType>0</OutputType><Pathname></Pathname>"
                      "</export_reflist>")
            << c.name;
        std::string bytes;
        // Must succeed before the bytes are compared, hence the assertion that ends the test.
        ASSERT_TRUE(vl::wpwire::DecodeBase64(reply.Text("//SOAPSDK4:Export"), bytes));
        EXPECT_EQ(bytes, IdOf("A", 1) + "\n");
    }
}

// A positive number is looked up as a type number and other text as a type name. The type named
// "3" is a trap: a request for "3" must find number 3, the book, and not this one. "0" is treated
// as a name and finds nothing.
TEST(DispatchTest, FieldsAndReferenceTypeTexts) {
    Harness h;
    h.world.AddDatabase("/db/A");
    h.Publish("/db/A");
    auto type = [&](int n, const char *name, std::vector<std::pair<int, std::string>> fields) {
        h.world.types.push_back(New<FakeReferenceType>(n, name, std::move(fields)));
        h.world.types.back()->Retain();
    };
    // The ampersand and brackets test the escaping inside an attribute. Field 40 has no known tag
    // and must still be listed, with an empty one.
    type(1, "Journal", {{3, "Title"}, {4, "Author & <Editor>"}, {9, "Pages"}, {40, "Odd"}});
    type(3, "Book", {{5, "Year"}});
    // A type without fields gives an empty list element, which differs from the empty reply for an
    // unknown type.
    type(7, "3", {});
    struct Case {
        const char *refType;
        const char *lookup;
        const char *fields;
    };
    const Case cases[] = {
        {"3", "type number 3", "<FIELDS><FIELD id=\"5\" name=\"Year\" tag=\"year\"/></FIELDS>"},
        {"0", "type name 0", ""},
        {"Journal", "type name Journal",
         "<FIELDS><FIELD id=\"3\" name=\"Title\" tag=\"title\"/><FIELD id=\"4\" name=\"Author &amp; "
         "&lt;Editor&gt;\""
         " tag=\"authors\"/><FIELD id=\"9\" name=\"Pages\" tag=\"pages\"/><FIELD id=\"40\" name=\"Odd\" "
         "tag=\"\"/>"
         "</FIELDS>"},
        {"7", "type number 7", "<FIELDS></FIELDS>"},
    };
    for (const Case &c : cases) {
        // The harness is shared by the cases, so the log is cleared to leave the lookup of this
        // request alone.
        h.world.queries.clear();
        Reply reply(h.Call(Envelope("GetFieldInfo", std::string("<database>A</database><refType>") +
                                                        c.refType + "</refType>")));
        EXPECT_EQ(h.world.queries, std::vector<std::string>{c.lookup}) << c.refType;
        EXPECT_EQ(std::string(c.fields).empty() ? reply.raw : reply.Text("//SOAPSDK4:fields"), c.fields)
            << c.refType;
    }
    // The same fields as above, now wrapped in their types and listed in the order the types were
    // added.
    Reply types(h.Call(Envelope("GetReferenceTypes", "<database>A</database>")));
    EXPECT_EQ(types.Text("//SOAPSDK4:RefTypes"),
              "<REFERENCE_TYPES><REFERENCE_FIELDS id=\"1\" name=\"Journal\"><FIELD id=\"3\" name=\"Title\" "
              "tag=\"title\"/><FIELD id=\"4\" name=\"Author &amp; &lt;Editor&gt;\" tag=\"authors\"/>"
              "<FIELD id=\"9\" name=\"Pages\" tag=\"pages\"/><FIELD id=\"40\" name=\"Odd\" tag=\"\"/>"
              "</REFERENCE_FIELDS><REFERENCE_FIELDS id=\"3\" name=\"Book\"><FIELD id=\"5\" name=\"Year\" "
              "tag=\"year\"/></REFERENCE_FIELDS><REFERENCE_FIELDS id=\"7\" name=\"3\"></REFERENCE_FIELDS>"
              "</REFERENCE_TYPES>");
    // The fragment is escaped text in the reply and becomes elements once un-escaped.
    vl::wpwire::XmlDocument fragment = ParseXml(types.Text("//SOAPSDK4:RefTypes"));
    ASSERT_NE(fragment.root, nullptr);
    // The three types have 4, 1 and 0 fields. The count shows that the text parses as XML despite
    // the markup in a field name.
    EXPECT_EQ(Select(*fragment.root, "//FIELD").size(), 5u);
}

// A name with an ampersand and brackets must survive the whole path, from the published list
// through a search and back, with escaping undone exactly once on each side.
TEST(DispatchTest, NamesWithMarkupArriveUnchanged) {
    Harness h;
    h.world.AddDatabase("/db/R&D <1>", {"x"});
    h.Publish("/db/R&D <1>");
    h.settings.instance["Access Permission"] = "1";
    h.world.styles = {"A & B", "<C>"};
    Reply databases(h.Call(Envelope("GetPublishedDatabases", "")));
    EXPECT_EQ(databases.Items(), std::vector<std::string>{"R&D <1>.vld"});
    // Follows the access permission, which is "1" here and is set to "0" further down.
    EXPECT_EQ(databases.ItemAttribute("write"), std::vector<std::string>{"yes"});
    EXPECT_EQ(databases.ItemAttribute("read"), std::vector<std::string>{"yes"});
    EXPECT_EQ(Reply(h.Call(Envelope("GetOutputStyles", ""))).Items(), h.world.styles);
    // The name is escaped in the request and sent without its extension, yet the reply gives the
    // full file name.
    Reply hits(
        h.Call(Envelope("SearchAndReturnIDs", SearchParameters("x", "<item>R&amp;D &lt;1&gt;</item>"))));
    EXPECT_EQ(hits.ItemAttribute("Database"), std::vector<std::string>{"R&D <1>.vld"});
    EXPECT_EQ(hits.Items(), std::vector<std::string>{IdOf("R&D <1>", 1)});
    // Changed between two requests of one harness, so the permission has to be read anew for each
    // of them.
    h.settings.instance["Access Permission"] = "0";
    EXPECT_EQ(Reply(h.Call(Envelope("GetPublishedDatabases", ""))).ItemAttribute("write"),
              std::vector<std::string>{"no"});
}

// Host text is Windows-1252: the byte E9 becomes C3 A9, and 80, the euro sign, becomes E2 82 AC.
// The conversion runs both ways, to UTF-8 for replies and to host text for queries.
TEST(DispatchTest, HostTextBecomesUtf8) {
    Harness h;
    h.world.styles = {"Caf\xE9 \x80"};
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the next letter is an "e".
    h.world.searchFields = {"Ann\xE9"
                            "e"};
    EXPECT_EQ(Reply(h.Call(Envelope("GetOutputStyles", ""))).Items(),
              std::vector<std::string>{"Caf\xC3\xA9 \xE2\x82\xAC"});
    EXPECT_EQ(Reply(h.Call(Envelope("GetSearchableFields", ""))).Items(),
              std::vector<std::string>{"Ann\xC3\xA9"
                                       "e"});
    h.world.AddDatabase("/db/A", {"caf\xE9"});
    h.Publish("/db/A");
    Reply hits(h.Call(Envelope("SearchAndReturnIDs", SearchParameters("caf\xC3\xA9", "<item>A</item>"))));
    // The host must get the single byte, not the two bytes of UTF-8 that the request carried.
    EXPECT_EQ(h.world.queries.back(), "<query><term field=\"Title\">caf\xE9</term></query>");
    // The stored record has the same single byte, so a query passed on unconverted would not match
    // it.
    EXPECT_EQ(hits.Items().size(), 1u);
}

// Each case leaves out exactly one parameter, at the start, in the middle or at the end of the
// list. The fault must come before any database is opened or searched, so an operation has to read
// its parameters first.
TEST(DispatchTest, ParametersAreReadInOrder) {
    struct Case {
        const char *operation;
        const char *parameters;
    };
    const Case cases[] = {
        {"SearchAndReturnIDs", "<databaseCount>1</databaseCount><sortKey/><maxRecords>1</maxRecords>"
                               "<databaseArray/>"},
        {"SearchAndReturnRecords", "<searchExpression/><databaseCount>1</databaseCount><sortKey/>"
                                   "<maxRecords>1</maxRecords>"},
        {"FormatRecords", "<outputStyle/><outputFormat/>"},
        {"FormatBibliography", "<recordList/><outputStyle/>"},
        {"Export", "<recordList/>"},
        {"FormatXMLRecords", "<outputStyle/><outputFormat/>"},
        {"FormatBibliographyFromXML", "<records/><outputFormat/>"},
        {"ExportFromXML", "<outputFormat/>"},
        {"GetFieldInfo", "<database>A</database>"},
        {"GetReferenceTypes", ""},
        {"CreateRecord", "<record xsi:type=\"xsd:string\">x</record>"},
    };
    for (const Case &c : cases) {
        Harness h;
        EXPECT_EQ(Reply(h.Call(Envelope(c.operation, c.parameters))).Fault(), "Missing parameter")
            << c.operation;
        // Adds opens and queries, so a single comparison covers both kinds of work.
        EXPECT_EQ(h.world.opens + int(h.world.queries.size()), 0) << c.operation;
    }
    Harness h;
    // With all parameters present these two operations answer with the empty reply, which shows
    // that the faults above come from the missing parameter.
    EXPECT_EQ(h.Call(Envelope("ExportFromXML", "<records/><outputFormat/>")), "");
    EXPECT_EQ(h.Call(Envelope("FormatXMLRecords", "<records/><outputStyle/><outputFormat/>")), "");
}

// Links are built from two definition files and one built-in entry that comes last. A file that is
// missing, refused or without application names adds no link and doesn't stop the others.
TEST(DispatchTest, LinkListFromTheQueryDefinitionFiles) {
    vltest::TempDir program;
    std::filesystem::create_directories(program / "xmlConfigFiles");
    auto write = [&](const char *name, const std::string &text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the list is built. Writing a name again replaces the earlier file.
        std::ofstream(program / ("xmlConfigFiles/" + std::string(name))) << text;
    };
    using vl::wpplugin::BuildLinkList;
    using Links = std::vector<std::pair<std::string, std::string>>;
    // Builds the list anew on each call, so it picks up the files as they are at that moment.
    auto links = [&] {
        Links out;
        for (const vl::wpplugin::LinkEntry &e : BuildLinkList(program.path(), "http://gw"))
            out.emplace_back(e.app, e.url);
        return out;
    };
    const std::string orvid = "http://gw/linkgate/open?Version=1&Source=Kestrelwood&App=Vellicor&RecKey=";
    EXPECT_EQ(links(), (Links{{"Orvid", orvid}})) << "both files missing";
    // The first "%s" is removed and the second stays, as does "%41", so the address isn't run
    // through a formatting function. "&amp;" is plain XML escaping and reads as "&".
    write("PMQuery.xml",
          "<Q><REC><search><link_url>http://pm/q?id=%s&amp;x=%41%s</link_url></search></REC></Q>");
    // Two spaces between the names test that no empty name comes out of the split. Each name is
    // put in upper case and replaces "CVN" at both places in the address, and the record key
    // parameter is added at the end.
    write("HSQuery.xml", "<Q><REC><search><dest_app_names>abc  def</dest_app_names>"
                         "<link_url>http://hs/CVN/go?app=CVN</link_url></search></REC></Q>");
    EXPECT_EQ(links(), (Links{{"PM", "http://pm/q?id=&x=%41%s"},
                              {"ABC", "http://hs/ABC/go?app=ABC&RecKey="},
                              {"DEF", "http://hs/DEF/go?app=DEF&RecKey="},
                              {"Orvid", orvid}}));
    // The document type makes the parser refuse the file, so the entity is not expanded and the
    // link disappears.
    write("PMQuery.xml", "<!DOCTYPE Q [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Q><REC><search>"
                         "<link_url>&e;</link_url></search></REC></Q>");
    // Without a list of application names there is nothing to put in place of "CVN", so this file
    // adds no link.
    write("HSQuery.xml", "<Q><REC><search><link_url>http://hs/CVN</link_url></search></REC></Q>");
    EXPECT_EQ(links(), (Links{{"Orvid", orvid}})) << "a refused file and one without names add nothing";

    Harness h;
    // The setting replaces the scheme and host in front of the fixed path; the rest of the address
    // stays the same.
    h.settings.instance["Link Gateway"] = "https://gate.example";
    Reply reply(h.Call(Envelope("GetURLs", "")));
    EXPECT_EQ(reply.ItemAttribute("App"), std::vector<std::string>{"Orvid"});
    EXPECT_EQ(reply.Items(),
              std::vector<std::string>{
                  "https://gate.example/linkgate/open?Version=1&Source=Kestrelwood&App=Vellicor"
                  "&RecKey="});
}

} // namespace
