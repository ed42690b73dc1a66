// What each operation sends to the program's request handler and how the reply becomes the
// response: golden envelopes, the handler's own reading of them, and the reply readers.
#include "EndpointOps.h"

#include "SoapMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace vl::wpendpoint {
namespace {

// The request value of an operation as the message layer reads it from inner.
WireValue Value(std::string_view op, const std::string &inner) {
    // Tests in this file start from a client's XML, not from a hand-made WireValue, so the values
    // have passed the same validation as a real request. The content is pasted in unescaped, and
    // xsi is not declared here, so a test that needs a nil element would have to bind that prefix
    // itself.
    std::string text = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns2=\"" +
                       std::string(kServiceSchema) + "\"><e:Body><ns2:" + std::string(op) + ">" + inner +
                       "</ns2:" + std::string(op) + "></e:Body></e:Envelope>";
    WireRequest r = ReadRequest(text);
    // This has to be an EXPECT, since an ASSERT returns without a value and would not compile in
    // this function. After a refusal the test goes on with whatever value was read, so look at
    // this failure first.
    EXPECT_FALSE(r.fault) << (r.fault ? r.fault->text : "");
    return r.value;
}

// Looks the name up in the service's own operation table, which relies on the enumerators running
// from 0 without gaps up to kOperationCount.
Operation OperationNamed(std::string_view name) {
    for (int i = 0; i < kOperationCount; ++i)
        if (OperationName(Operation(i)) == name)
            return Operation(i);
    // An unknown name marks the test as failed; the operation returned afterwards only lets the
    // function finish.
    ADD_FAILURE() << name;
    return Operation::GetURLs;
}

// The whole way from a client's content to the envelope for the handler. The name serves twice, as
// the request's element and to find the enumerator, so the two cannot drift apart.
std::string Envelope(std::string_view op, const std::string &inner) {
    return BuildEnvelope(OperationNamed(op), Value(op, inner));
}

// Two keys on purpose: the expected envelopes below contain only the first one, id 7.
const std::string kSort =
    "<SortKey><Key ID=\"7\" Ascending=\"true\"/><Key ID=\"9\" Ascending=\"false\"/></SortKey>";
// The second Item puts its attribute in single quotes so that the database name can hold a double
// quote, which must be escaped again on the way to the handler.
const std::string kItems =
    "<List><Item Database=\"A&amp;B\" RecordID=\"4\"/><Item Database='Q\"s' RecordID=\"5\"/></List>";
// FormatBibliography keeps the numbering given here, while FormatRecords always expects
// enabled='false' start='1' in its envelope. In both cases the OutputStyle is not passed on:
// outputStyle goes out empty and the style travels inside outputFormat.
const std::string kFormat = "<OutputStyle>APA</OutputStyle><OutputFormat><FormatOptions><Destination>html"
                            "</Destination><Style>APA</Style><Numbering Enabled=\"true\" Start=\"3\"/>"
                            "</FormatOptions></OutputFormat>";

// Fixes the parts around the parameters once, for GetPublishedDatabases, so that the table below
// need not repeat them. The envelope to the handler uses the 1999 schema namespaces, unlike the
// 2001 ones in replies to clients.
TEST(Operations, GoldenEnvelopeFrame) {
    EXPECT_EQ(
        Envelope("GetPublishedDatabases", "<version>12</version>"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope"
        " xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\""
        " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
        " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
        " xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\""
        " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
        "<namesp2:GetPublishedDatabases xmlns:namesp2=\"urn:KWSoap1.0\"><version xsi:type=\"xsd:float\">12"
        "</version></namesp2:GetPublishedDatabases></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Covers the other fourteen operations. Each has its own namespace prefix and order of parameters,
// and both are compared as exact text.
TEST(Operations, GoldenParametersPerOperation) {
    struct Case {
        const char *op, *prefix;
        // The parameters are the text expected between the end of the version element and the end
        // of the operation element.
        std::string inner, parameters;
    };
    // Escaped twice, because a record id is XML carried as text. The name A&B is A&amp;B inside
    // the record id's attribute, and becomes A&amp;amp;B once the record id is written into the
    // envelope. Only "<" and "&" are escaped at this outer level; ">" and quotes stay.
    const std::string id4 = "&lt;RecordID database=\"A&amp;amp;B\" recNum=\"4\"/>";
    // The array type carries the number of items, here 2, and the items keep the order in which
    // the client sent them.
    const std::string list = "<recordList xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[2]\">"
                             "<item xsi:type=\"xsd:string\">" +
                             id4 +
                             "</item><item xsi:type=\"xsd:string\">"
                             "&lt;RecordID database=\"Q&amp;quot;s\" recNum=\"5\"/></item></recordList>";
    // The database count is not sent by the client but taken from the length of the array, here 3.
    // The word "all" goes out unchanged although the element is typed as an integer.
    const std::string search =
        "<searchExpression xsi:type=\"xsd:string\">&lt;q a='1'>x &amp; y&lt;/q></searchExpression>"
        "<databaseArray xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[3]\">"
        "<item xsi:type=\"xsd:string\">A&amp;B</item><item xsi:type=\"xsd:string\">C</item>"
        "<item xsi:type=\"xsd:string\">D</item></databaseArray><databaseCount "
        "xsi:type=\"xsd:int\">3</databaseCount>"
        "<sortKey xsi:type=\"xsd:string\">&lt;recordlist_sort>&lt;key id='7' "
        "ascending='true'/>&lt;/recordlist_sort>"
        "</sortKey><maxRecords xsi:type=\"xsd:int\">all</maxRecords>";
    const std::string searchIn =
        "<Version>1</Version><SearchExpression>&lt;q a='1'>x &amp; y&lt;/q>"
        "</SearchExpression><DatabaseArray><Item>A&amp;B</Item><Item>C</Item><Item>D</Item>"
        "</DatabaseArray>" +
        kSort + "<MaxRecords>all</MaxRecords>";
    // An empty last column means that nothing but the version is sent. WriteRecord shows that the
    // order of the output does not follow the request: its client sends Database first, yet
    // recordID is written first. The reference type x2 passes unchanged under an integer type, and
    // the record text abc arrives as its base64 form YWJj.
    const Case cases[] = {
        {"GetSearchableFields", "namesp1", "<version>1</version>", ""},
        {"GetOutputStyles", "namesp1", "<version>1</version>", ""},
        {"GetURLs", "namesp13", "<Version>1</Version>", ""},
        {"GetReferenceTypes", "namesp38", "<Version>1</Version><Database>A&amp;B</Database>",
         "<database xsi:type=\"xsd:string\">A&amp;B</database>"},
        {"GetFieldInfo", "namesp11",
         "<Version>1</Version><Database>R</Database><ReferenceType>x2</ReferenceType>",
         "<database xsi:type=\"xsd:string\">R</database><refType xsi:type=\"xsd:int\">x2</refType>"},
        {"Export", "namesp19", "<Version>1</Version>" + kItems + "<ExportFormat>Comma</ExportFormat>",
         list + "<outputFormat xsi:type=\"xsd:string\">Comma</outputFormat>"},
        {"FormatBibliography", "namesp21", "<Version>1</Version>" + kItems + kFormat,
         list + "<outputStyle xsi:type=\"xsd:string\"></outputStyle><outputFormat xsi:type=\"xsd:string\">"
                "&lt;format_reflist>&lt;destination>html&lt;/destination>&lt;style>APA&lt;/style>"
                "&lt;numbering enabled='true' start='3'/>&lt;/format_reflist></outputFormat>"},
        {"FormatRecords", "namesp7", "<Version>1</Version>" + kItems + kFormat,
         list + "<outputStyle xsi:type=\"xsd:string\"></outputStyle><outputFormat xsi:type=\"xsd:string\">"
                "&lt;format_reflist>&lt;destination>html&lt;/destination>&lt;style>APA&lt;/style>"
                "&lt;numbering enabled='false' start='1'/>&lt;/format_reflist></outputFormat>"},
        {"CreateRecord", "namesp66", "<Version>1</Version><Database>R</Database><RecordXML>abc</RecordXML>",
         "<database xsi:type=\"xsd:string\">R</database><record xsi:type=\"SOAP-ENC:base64\">YWJj</record>"},
        {"DeleteRecord", "namesp72", "<Version>1</Version><RecordID>4</RecordID><Database>A&amp;B</Database>",
         "<recordID xsi:type=\"xsd:string\">" + id4 +
             "</recordID><database xsi:type=\"xsd:string\">A&amp;B</database>"},
        {"WriteRecord", "namesp53",
         "<Version>1</Version><Database>A&amp;B</Database><RecordID>4</RecordID><RecordXML>abc</RecordXML>",
         "<recordID xsi:type=\"xsd:string\">" + id4 +
             "</recordID><database xsi:type=\"xsd:string\">A&amp;B</database>"
             "<record xsi:type=\"SOAP-ENC:base64\">YWJj</record>"},
        {"ReadRecord", "ns", "<Version>1</Version><RecordID>4</RecordID><Database>A&amp;B</Database>",
         "<recordID xsi:type=\"xsd:string\">" + id4 +
             "</recordID><database xsi:type=\"xsd:string\">A&amp;B</database>"},
        {"SearchAndReturnIDs", "ns", searchIn, search},
        {"SearchAndReturnRecords", "ns", searchIn, search},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        std::string envelope = Envelope(c.op, c.inner);
        std::string open =
            "<" + std::string(c.prefix) + ":" + c.op + " xmlns:" + c.prefix + "=\"urn:KWSoap1.0\">";
        size_t at = envelope.find(open);
        // Must stop here, since the positions computed below mean nothing without the opening tag.
        // It ends the whole test, so later rows are not run.
        ASSERT_NE(at, std::string::npos) << envelope;
        // Ten is the length of the closing version tag. That tag is lower case in the envelope
        // even where the client has to write Version.
        size_t params = envelope.find("</version>", at) + 10;
        size_t end = envelope.find("</" + std::string(c.prefix) + ":" + c.op + ">");
        // The text between the two positions is compared whole, so an additional parameter fails
        // as surely as a missing one.
        EXPECT_EQ(envelope.substr(params, end - params), c.parameters);
    }
}

// The program's handler reads the envelope's values exactly as the client sent them.
TEST(Operations, TheHandlerReceivesValuesUnchanged) {
    // Here the envelope is read by the handler's own request class instead of being compared as
    // text. Escaping on one side and reading on the other must cancel out.
    wpplugin::CSoapRequest search(
        Envelope("SearchAndReturnIDs", "<Version>1</Version><SearchExpression>&lt;q a='1'>x &amp; y&lt;/q>"
                                       "</SearchExpression><DatabaseArray><Item>A&amp;B</Item><Item>C</Item>"
                                       "<Item>D</Item></DatabaseArray>" +
                                           kSort + "<MaxRecords>10</MaxRecords>"));
    EXPECT_EQ(search.String("searchExpression"), "<q a='1'>x & y</q>");
    EXPECT_EQ(search.StringArray("databaseArray"), (std::vector<std::string>{"A&B", "C", "D"}));
    // Agrees with the three names in the array above, though the client sent no count.
    EXPECT_EQ(search.Integer("databaseCount"), 3);
    // The sort key reaches the handler as a small XML document in a string, with the second key
    // left out.
    EXPECT_EQ(search.String("sortKey"), "<recordlist_sort><key id='7' ascending='true'/></recordlist_sort>");

    wpplugin::CSoapRequest read(Envelope(
        "ReadRecord", "<Version>1</Version><RecordID>4</RecordID><Database>A&amp;\"B&lt;</Database>"));
    EXPECT_EQ(read.String("database"), "A&\"B<");
    // After the handler has undone one level of escaping, the record id is still XML, so the
    // name's special characters remain escaped inside its attribute. The database parameter just
    // above is plain text and has none left.
    EXPECT_EQ(read.String("recordID"), "<RecordID database=\"A&amp;&quot;B&lt;\" recNum=\"4\"/>");

    // Letters outside ASCII travel as the base64 of their UTF-8 bytes, which the handler's reader
    // must turn back into the same bytes.
    wpplugin::CSoapRequest create(Envelope(
        "CreateRecord",
        "<Version>1</Version><Database>R</Database><RecordXML>&lt;r>Ästhetik – ✓&lt;/r></RecordXML>"));
    EXPECT_EQ(create.TypedRecordData("record"), "<r>Ästhetik – ✓</r>");
}

// Checks the layout of the base64 text only: where lines break and how the end is padded.
TEST(Operations, RecordDataInBase64Lines) {
    struct Case {
        size_t bytes;
        std::string expected; // the "record" element's text, with X for each data character
    };
    // A line holds 76 characters, which encode 57 bytes. At 57 bytes the line is full and gets its
    // break even though nothing follows. At 58, one byte is left for a second line, giving two
    // characters and two equals signs. At 56, eighteen groups of three give 72 characters and the
    // last two bytes give three more and one equals sign; the line is not full, so there is no
    // break.
    const Case cases[] = {
        {57, std::string(76, 'X') + "\r\n"},
        {58, std::string(76, 'X') + "\r\nXX=="},
        {56, std::string(72, 'X') + "XXX="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string envelope =
            Envelope("CreateRecord", "<Version>1</Version><Database>R</Database><RecordXML>" +
                                         std::string(c.bytes, 'a') + "</RecordXML>");
        // Eight is the length of the searched text, so the cut starts at the first character of
        // the data.
        size_t start = envelope.find("base64\">") + 8;
        std::string text = envelope.substr(start, envelope.find("</record>") - start);
        // Masks the data characters and leaves line breaks and padding, so the expected texts need
        // not spell out real base64.
        for (char &ch : text)
            if (ch != '\r' && ch != '\n' && ch != '=')
                ch = 'X';
        EXPECT_EQ(text, c.expected);
    }
}

// Builds a handler reply whose result element is named after the operation with "Results" added.
// The content goes in unescaped and may use the SOAPSDK4 prefix bound here.
std::string Reply(std::string_view op, const std::string &content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><SOAP-ENV:Envelope"
           " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAPSDK4:" +
           std::string(op) + "Results xmlns:SOAPSDK4=\"urn:KWSoap1.0\">" + content +
           "</SOAPSDK4:" + std::string(op) + "Results></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The number is written as given and not taken from the items, so a reply can state a count that
// differs from its list. SearchAndReturnIDs does not use this helper, because its reply has a
// lower-case count and a results_list.
std::string Items(const std::string &items, int n) {
    return "<SOAPSDK4:Count>" + std::to_string(n) + "</SOAPSDK4:Count><SOAPSDK4:List>" + items +
           "</SOAPSDK4:List>";
}

// The other half of the exchange: a handler reply goes in and the content of the client's response
// element comes out, compared as exact text.
TEST(Operations, RepliesFillTheResponse) {
    struct Case {
        const char *op;
        std::string inner, reply, body;
    };
    const std::string v = "<Version>1</Version>";
    // The attributes come in both orders, while the response must write Database, Read and Write
    // in a fixed one.
    const std::string dbItems =
        "<SOAPSDK4:Item write=\"no\" read=\"yes\">A&amp;B</SOAPSDK4:Item><SOAPSDK4:Item read=\"no\" "
        "write=\"yes\">C"
        "</SOAPSDK4:Item><SOAPSDK4:Item write=\"yes\" read=\"yes\">D</SOAPSDK4:Item>";
    // Some rows carry a rule of their own. The count of 40 beside a single record shows that the
    // handler's number is copied and not recounted. FormatRecords names its list RecordList.
    // Export takes the file name from the request: "Comma" gives ExportFile.csv, but "comma" gives
    // ExportFile without an extension, so letter case matters. The line break in the exported
    // base64 is dropped. CreateRecord splits the returned record id into its number, 17, and its
    // database name.
    const Case cases[] = {
        {"GetPublishedDatabases", "<version>1</version>", Reply("GetPublishedDatabases", Items(dbItems, 3)),
         "<Count>3</Count><List><Item Database=\"A&amp;B\" Read=\"yes\" Write=\"no\"/><Item Database=\"C\" "
         "Read=\"no\" Write=\"yes\"/><Item Database=\"D\" Read=\"yes\" Write=\"yes\"/></List>"},
        {"GetSearchableFields", "<version>1</version>",
         Reply("GetSearchableFields",
               Items("<SOAPSDK4:Item>Title</SOAPSDK4:Item><SOAPSDK4:Item>Year</SOAPSDK4:Item>", 2)),
         "<Count>2</Count><List><Item>Title</Item><Item>Year</Item></List>"},
        {"GetURLs", v,
         Reply("GetURLs", Items("<SOAPSDK4:Item App=\"PM\">http://a/?x=1&amp;y=2</SOAPSDK4:Item>", 1)),
         "<Count>1</Count><List><Item App=\"PM\" Url=\"http://a/?x=1&amp;y=2\"/></List>"},
        {"FormatRecords", v + kItems + kFormat,
         Reply("FormatRecords", Items("<SOAPSDK4:Item>&lt;b>One&lt;/b></SOAPSDK4:Item>", 1)),
         "<Count>1</Count><RecordList><Item>&lt;b&gt;One&lt;/b&gt;</Item></RecordList>"},
        {"SearchAndReturnRecords",
         v + "<SearchExpression>q</SearchExpression><DatabaseArray/>" + kSort + "<MaxRecords>1</MaxRecords>",
         Reply("SearchAndReturnRecords", Items("<SOAPSDK4:Item>r1</SOAPSDK4:Item>", 40)),
         "<Count>40</Count><List><Item>r1</Item></List>"},
        // A hit names its database as the published list does (the item's file name); only
        // without one, the record id's name, which with a quote and "<" stays one attribute
        // value: the record id is parsed as a fragment of its own.
        {"SearchAndReturnIDs",
         v + "<SearchExpression>q</SearchExpression><DatabaseArray/>" + kSort + "<MaxRecords>1</MaxRecords>",
         Reply("SearchAndReturnIDs",
               "<SOAPSDK4:count>12</SOAPSDK4:count><SOAPSDK4:results_list><SOAPSDK4:Item Index=\"1\" "
               "Database=\"x.vld\">"
               "&lt;RecordID database=\"x\" "
               "recNum=\"4\"/></SOAPSDK4:Item></SOAPSDK4:results_list>"),
         "<Count>12</Count><List><Item Index=\"1\" Database=\"x.vld\" RecordID=\"4\"/></List>"},
        {"SearchAndReturnIDs",
         v + "<SearchExpression>q</SearchExpression><DatabaseArray/>" + kSort + "<MaxRecords>1</MaxRecords>",
         Reply("SearchAndReturnIDs",
               "<SOAPSDK4:count>12</SOAPSDK4:count><SOAPSDK4:results_list><SOAPSDK4:Item Index=\"1\">"
               "&lt;RecordID database=\"A&amp;quot;&amp;lt;b\" "
               "recNum=\"4\"/></SOAPSDK4:Item></SOAPSDK4:results_list>"),
         "<Count>12</Count><List><Item Index=\"1\" Database=\"A&quot;&lt;b\" RecordID=\"4\"/></List>"},
        {"SearchAndReturnIDs",
         v + "<SearchExpression>q</SearchExpression><DatabaseArray/>" + kSort + "<MaxRecords>1</MaxRecords>",
         Reply("SearchAndReturnIDs", "<SOAPSDK4:count>0</SOAPSDK4:count><SOAPSDK4:results_list/>"),
         "<Count>0</Count><List></List>"},
        {"GetFieldInfo", v + "<Database>R</Database><ReferenceType>0</ReferenceType>",
         Reply("GetFieldInfo",
               "<SOAPSDK4:fields>&lt;FIELDS>&lt;FIELD id=\"1\" name=\"Title &amp;quot;main&amp;quot;\" "
               "tag=\"%T\"/>&lt;FIELD id=\"2\" name=\"Year\" tag=\"%D\"/>&lt;/FIELDS></SOAPSDK4:fields>"),
         "<Fields><Field ID=\"1\" Name=\"Title &quot;main&quot;\" Tag=\"%T\"/><Field ID=\"2\" Name=\"Year\" "
         "Tag=\"%D\"/></Fields>"},
        {"GetReferenceTypes", v + "<Database>R</Database>",
         Reply("GetReferenceTypes", "<SOAPSDK4:RefTypes>&lt;REFERENCE_TYPES>&lt;REFERENCE_FIELDS id=\"0\" "
                                    "name=\"Book &amp;lt;x>\">&lt;FIELD id=\"1\" name=\"Author\" tag=\"%A\"/>"
                                    "&lt;/REFERENCE_FIELDS>&lt;REFERENCE_FIELDS id=\"1\" name=\"Map\"/>"
                                    "&lt;/REFERENCE_TYPES></SOAPSDK4:RefTypes>"),
         "<ReferenceTypes><ReferenceType ID=\"0\" Name=\"Book &lt;x&gt;\"><Field ID=\"1\" Name=\"Author\" "
         "Tag=\"%A\"/></ReferenceType><ReferenceType ID=\"1\" Name=\"Map\"/></ReferenceTypes>"},
        {"CreateRecord", v + "<Database>R</Database><RecordXML>x</RecordXML>",
         Reply("CreateRecord",
               "<SOAPSDK4:recID>&lt;RecordID database=\"R&amp;amp;D\" recNum=\"17\"/></SOAPSDK4:recID>"),
         "<RecordID>17</RecordID><Database>R&amp;D</Database>"},
        {"DeleteRecord", v + "<RecordID>4</RecordID><Database>R</Database>",
         Reply("DeleteRecord", "<SOAPSDK4:recID>Success</SOAPSDK4:recID>"), "<Status>Success</Status>"},
        {"WriteRecord", v + "<Database>R</Database><RecordID>4</RecordID><RecordXML>x</RecordXML>",
         Reply("WriteRecord", "<SOAPSDK4:recID>Success</SOAPSDK4:recID>"), "<Status>Success</Status>"},
        {"FormatBibliography", v + kItems + kFormat,
         Reply("FormatBibliography", "<SOAPSDK4:Bibliography>Smith &amp; Jones</SOAPSDK4:Bibliography>"),
         "<Bibliography>Smith &amp; Jones</Bibliography>"},
        // Base64 in lines or not decodes alike; UTF-8 stays UTF-8 (not encoded twice).
        {"ReadRecord", v + "<RecordID>4</RecordID><Database>R</Database>",
         Reply("ReadRecord", "<SOAPSDK4:record>PHI+w4Q8\r\nL3I+</SOAPSDK4:record>"),
         "<RecordXML>&lt;r&gt;Ä&lt;/r&gt;</RecordXML>"},
        {"ReadRecord", v + "<RecordID>4</RecordID><Database>R</Database>",
         Reply("ReadRecord", "<SOAPSDK4:record>PHI+w4Q8L3I+</SOAPSDK4:record>"),
         "<RecordXML>&lt;r&gt;Ä&lt;/r&gt;</RecordXML>"},
        {"Export", v + kItems + "<ExportFormat>Comma</ExportFormat>",
         Reply("Export", "<SOAPSDK4:Export>YSxi\r\n</SOAPSDK4:Export>"),
         "<FileName>ExportFile.csv</FileName><ExportData>YSxi</ExportData>"},
        {"Export", v + kItems + "<ExportFormat>comma</ExportFormat>",
         Reply("Export", "<SOAPSDK4:Export>YSxi</SOAPSDK4:Export>"),
         "<FileName>ExportFile</FileName><ExportData>YSxi</ExportData>"},
    };
    for (const Case &c : cases) {
        // The reply is part of the label because several rows share an operation.
        SCOPED_TRACE(std::string(c.op) + ": " + c.reply);
        Operation op = OperationNamed(c.op);
        std::string body;
        // The request is passed along with the reply since some responses depend on it, as the
        // export file name does.
        EXPECT_TRUE(ReadReply(op, Value(c.op, c.inner), c.reply, body));
        EXPECT_EQ(body, c.body);
    }
}

// Whatever goes wrong on the handler's side, the client gets one and the same fault, and the
// handler's own message stays out of it.
TEST(Operations, FailedRepliesGiveOnlyTheEndpointsFault) {
    // A well-formed fault from the handler, with a message that can be recognised if it turns up
    // in the service's answer.
    const std::string fault =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>Couldn't Open "
        "Database</faultstring>"
        "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // In order: no text at all, a fault, broken XML, a reply cut off inside the name of its
    // envelope tag, a result without the expected recID, an empty recID, and a search result
    // without its count. The last three are well-formed, so the reply readers themselves must
    // notice what is absent.
    const std::string replies[] = {
        "",
        fault,
        "<broken",
        Reply("GetPublishedDatabases", Items("", 0)).substr(0, 60),
        Reply("DeleteRecord", "<SOAPSDK4:other>x</SOAPSDK4:other>"),
        Reply("CreateRecord", "<SOAPSDK4:recID></SOAPSDK4:recID>"),
        Reply("SearchAndReturnIDs", "<SOAPSDK4:results_list/>"),
    };
    // Belongs to the replies above and the request contents below by position. The loop runs over
    // the replies, so a new case needs an entry in all three arrays.
    const char *ops[] = {"GetOutputStyles", "GetOutputStyles", "GetOutputStyles",   "GetOutputStyles",
                         "DeleteRecord",    "CreateRecord",    "SearchAndReturnIDs"};
    const std::string inners[] = {
        "<version>1</version>",
        "<version>1</version>",
        "<version>1</version>",
        "<version>1</version>",
        "<Version>1</Version><RecordID>4</RecordID><Database>R</Database>",
        "<Version>1</Version><Database>R</Database><RecordXML>x</RecordXML>",
        "<Version>1</Version><SearchExpression>q</SearchExpression><DatabaseArray/>" + kSort +
            "<MaxRecords>1</MaxRecords>"};
    for (size_t i = 0; i < std::size(replies); ++i) {
        SCOPED_TRACE(replies[i]);
        Operation op = OperationNamed(ops[i]);
        WireValue request = Value(ops[i], inners[i]);
        try {
            RunOperation(op, request, "80",
                         [&](const std::string &, const std::string &) { return replies[i]; });
            // Reached only when the operation returns normally, which none of these replies may
            // allow.
            ADD_FAILURE() << "no fault";
        } catch (const WireFault &f) {
            EXPECT_EQ(f.text, "Error in processing envelope");
            // The detail is checked as well as the text because it is written into the reply as it
            // stands. Only the second reply contains this word, so that is the case where the
            // check has something to find.
            EXPECT_EQ(f.detail.find("Couldn't"), std::string::npos);
        }
    }
}

} // namespace
} // namespace vl::wpendpoint
