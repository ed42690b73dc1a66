// The public messages as a client sends them: strict validation, SOAP 1.1 and 1.2 replies,
// faults and their CGI status, through the whole request path with a recorded handler.
#include "EndpointService.h"

#include "VlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>

namespace vl::wpendpoint {
namespace {

// Complete request texts go through ServeBody here, or through ServeCgi where the caller's address
// and the announced body length matter, and the raw CGI reply is compared as text. Request wraps
// an operation's content in an envelope, and a Recorder stands in for the program's request
// handler: it returns a canned reply and keeps the envelope and port it was given. A test sets the
// reply before it sends, then checks the status line, the reply XML or what the recorder saw.
// Recorders are local to a test or a table row, so tests share constant data only.
constexpr char k11[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char k12[] = "http://www.w3.org/2003/05/soap-envelope";

// Both inner and header are pasted in unescaped, so the caller supplies finished XML. They may use
// the prefixes e, xsi and ns2, which the envelope binds; any other prefix must be declared where
// it is used.
std::string Request(std::string_view op, std::string_view inner, std::string_view envelopeNs = k11,
                    std::string_view header = "") {
    // This declaration is exactly 21 characters long, and the document type case in the table
    // below cuts it off with substr(21). If its text changes, that number must change with it.
    std::string out = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"" + std::string(envelopeNs) +
                      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns2=\"" +
                      kServiceSchema + "\">";
    // The header argument must be the whole e:Header element, since it lands directly before the
    // Body. The default empty string gives an envelope with no Header at all, which differs from
    // an empty one.
    out += header;
    out += "<e:Body><ns2:" + std::string(op) + ">" + std::string(inner) + "</ns2:" + std::string(op) +
           "></e:Body></e:Envelope>";
    return out;
}

// A handler that keeps what it was sent and answers one canned reply.
struct Recorder {
    // Read at the moment of the call, so a test can change it between two requests that use the
    // same recorder.
    std::string reply;
    // Holds the last call only; an earlier envelope is overwritten.
    std::string envelope;
    std::string port;
    // Adds up over all requests sent through this recorder. It stays 0 when a message is refused
    // before the handler is reached.
    int calls = 0;
    // The function captures this, so the recorder must outlive it and stay in place. All functions
    // taken from one recorder share its fields.
    SoapCall Call() {
        return [this](const std::string &e, const std::string &p) {
            ++calls;
            envelope = e;
            port = p;
            return reply;
        };
    }
};

// A complete handler reply for GetOutputStyles: one style, which the service turns into Count 1
// and a List with the single Item APA.
const char kStylesReply[] =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
    "<SOAPSDK4:GetOutputStylesResults xmlns:SOAPSDK4=\"urn:KWSoap1.0\"><SOAPSDK4:Count>1</SOAPSDK4:Count>"
    "<SOAPSDK4:List><SOAPSDK4:Item>APA</SOAPSDK4:Item></SOAPSDK4:List></SOAPSDK4:GetOutputStylesResults>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Every reply that reaches the handler gets this answer; operations whose reply does not
// match it fail, which does not matter for the cases that check the message layer.
const char kAnyReply[] =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
    "<SOAPSDK4:R "
    "xmlns:SOAPSDK4=\"urn:KWSoap1.0\"><SOAPSDK4:Count>0</SOAPSDK4:Count><SOAPSDK4:count>0</SOAPSDK4:count>"
    "<SOAPSDK4:List/><SOAPSDK4:GetReferenceTypesResults><SOAPSDK4:RefTypes>&lt;REFERENCE_TYPES/></"
    "SOAPSDK4:RefTypes>"
    "</SOAPSDK4:GetReferenceTypesResults><SOAPSDK4:record>YQ==</SOAPSDK4:record></SOAPSDK4:R></SOAP-ENV:Body>"
    "</SOAP-ENV:Envelope>";

// A fault string as the reply writes it.
std::string Escaped(std::string_view text) {
    // Only angle brackets are replaced. Expected fault strings must therefore hold no ampersand,
    // while the apostrophes in "Method 'x:GetURLs' not implemented" are looked for as they stand.
    std::string out;
    // For example, "in element <version>" becomes "in element &lt;version&gt;".
    for (char c : text)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// One request and what must come of it. The handler column is separate from the status because a
// reply of 500 alone does not tell whether the request was refused early or the operation failed
// after the handler was asked.
struct StrictCase {
    // Shown in failure messages, but also compared by text in the loop to pick out the document
    // type case, so renaming that row would drop its extra check.
    const char *what;
    std::string body;
    const char *status;    // "200 OK" or the fault status
    const char *faultText; // the fault string, or empty for a response
    bool handlerCalled;
};

// In this table the refused rows expect no handler call and the 200 rows expect one. A change that
// moves a refusal behind the handler call therefore fails here, even when the client would still
// see the same fault.
TEST(MessageLayer, StrictValidationTable) {
    const std::string dbArray = "<DatabaseArray><Item>Refs</Item></DatabaseArray>";
    // The two children that begin each SearchAndReturnIDs row; the row itself adds DatabaseArray,
    // SortKey and MaxRecords, one of them usually in an odd form.
    const std::string search = "<Version>1</Version><SearchExpression>q</SearchExpression>";
    // Similar mistakes give different faults. A missing child is an occurrence violation named
    // after the operation element, but a second Version is a tag mismatch named after that child.
    // A nil Version gets through validation and then fails as a missing parameter, while a nil Key
    // is refused by validation itself. Names are reported with the prefix the client sent, as in
    // <e:Body>. The document type row leaves its fault text empty because only its status and
    // contents are checked.
    const std::vector<StrictCase> cases = {
        {"GetURLs wants Version", Request("GetURLs", "<version>1</version>"), "500 Internal Server Error",
         "Validation constraint violation: tag name or namespace mismatch in element <version>", false},
        {"GetOutputStyles wants version", Request("GetOutputStyles", "<Version>1</Version>"),
         "500 Internal Server Error",
         "Validation constraint violation: tag name or namespace mismatch in element <Version>", false},
        {"children in any order",
         Request("GetReferenceTypes", "<Database>Refs</Database><Version>1</Version>"), "200 OK", "", true},
        {"a missing child", Request("ReadRecord", "<Version>1</Version><RecordID>4</RecordID>"),
         "500 Internal Server Error",
         "Validation constraint violation: occurrence violation in element <ns2:ReadRecord>", false},
        {"a repeated child",
         Request("ReadRecord",
                 "<Version>1</Version><Version>2</Version><RecordID>4</RecordID><Database>R</Database>"),
         "500 Internal Server Error",
         "Validation constraint violation: tag name or namespace mismatch in element <Version>", false},
        {"an unlisted child",
         Request("ReadRecord", "<Version>1</Version><RecordID>4</RecordID><Database>R</Database><Extra/>"),
         "500 Internal Server Error",
         "Validation constraint violation: tag name or namespace mismatch in element <Extra>", false},
        {"an envelope element inside the operation",
         Request("ReadRecord", "<Version>1</Version><RecordID>4</RecordID><Database>R</Database><e:Body/>"),
         "500 Internal Server Error",
         "Validation constraint violation: tag name or namespace mismatch in element <e:Body>", false},
        {"children under any prefix",
         Request("ReadRecord",
                 "<a:Version xmlns:a=\"urn:x\">1</a:Version><RecordID>4</RecordID><Database>R</Database>"),
         "200 OK", "", true},
        {"a nil Version passes the layer",
         Request("ReadRecord", "<Version xsi:nil=\"true\"/><RecordID>4</RecordID><Database>R</Database>"),
         "500 Internal Server Error", "Missing parameter", false},
        {"a nil Database", Request("GetReferenceTypes", "<Version>1</Version><Database xsi:nil=\"true\"/>"),
         "500 Internal Server Error", "Missing parameter", false},
        {"a nil operation element",
         "<e:Envelope xmlns:e=\"" + std::string(k11) +
             "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
             " xmlns:ns2=\"" +
             kServiceSchema + "\"><e:Body><ns2:GetURLs xsi:nil=\"true\"/></e:Body></e:Envelope>",
         "500 Internal Server Error", "Missing parameter", false},
        {"a nil Key",
         Request("SearchAndReturnIDs",
                 search + dbArray + "<SortKey><Key xsi:nil=\"true\"/></SortKey><MaxRecords>5</MaxRecords>"),
         "500 Internal Server Error", "Validation constraint violation: nil not allowed in element <Key>",
         false},
        {"a SortKey without Key",
         Request("SearchAndReturnIDs", search + dbArray + "<SortKey/><MaxRecords>5</MaxRecords>"),
         "500 Internal Server Error", "Missing parameter", false},
        {"a nil Item",
         Request("SearchAndReturnIDs",
                 search + "<DatabaseArray><Item xsi:nil=\"true\"/></DatabaseArray>"
                          "<SortKey><Key ID=\"1\" Ascending=\"true\"/></SortKey><MaxRecords>5</MaxRecords>"),
         "500 Internal Server Error", "Missing parameter", false},
        {"an empty DatabaseArray",
         Request("SearchAndReturnIDs",
                 search + "<DatabaseArray/><SortKey><Key ID=\"1\" Ascending=\"t\"/></SortKey>"
                          "<MaxRecords>5</MaxRecords>"),
         "200 OK", "", true},
        {"an operation outside the schema namespace",
         "<e:Envelope xmlns:e=\"" + std::string(k11) +
             "\"><e:Body><x:GetURLs "
             "xmlns:x=\"urn:other\"><Version>1</Version></x:GetURLs></e:Body></e:Envelope>",
         "500 Internal Server Error",
         "Method 'x:GetURLs' not implemented: method name or namespace not recognized", false},
        {"an operation in other letter case", Request("getURLs", "<Version>1</Version>"),
         "500 Internal Server Error",
         "Method 'ns2:getURLs' not implemented: method name or namespace not recognized", false},
        {"a root that is no envelope", "<Envelope><Body/></Envelope>", "500 Internal Server Error",
         "Invalid SOAP message or SOAP version mismatch", false},
        {"a header entry that must be understood",
         Request("GetURLs", "<Version>1</Version>", k11,
                 "<e:Header><t:Tx xmlns:t=\"urn:t\" e:mustUnderstand=\"1\"/></e:Header>"),
         "500 Internal Server Error", "The data in element 't:Tx' must be understood but cannot be handled",
         false},
        {"an end tag that closes another element",
         "<e:Envelope xmlns:e=\"" + std::string(k11) + "\"><e:Body></e:Envelope>",
         "500 Internal Server Error", "Well-formedness violation", false},
        {"a document type declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
             Request("GetURLs", "<Version>&x;</Version>").substr(21),
         "500 Internal Server Error", "", false},
        {"a value reached through href",
         "<e:Envelope xmlns:e=\"" + std::string(k11) + "\" xmlns:ns2=\"" + kServiceSchema +
             "\"><e:Body><ns2:GetOutputStyles><version href=\"#v\"/></ns2:GetOutputStyles>"
             "<s id=\"v\">7</s></e:Body></e:Envelope>",
         "200 OK", "", true},
    };
    for (const StrictCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each row, so its call count speaks of this row alone.
        Recorder handler;
        // The operation is recognised by searching the request text. The general reply carries
        // elements for several operations at once, among them both Count and count, because the
        // operations look for different names.
        handler.reply =
            std::string(c.body).find("GetOutputStyles") != std::string::npos ? kStylesReply : kAnyReply;
        std::string out = ServeBody(c.body, "80", handler.Call());
        // The status line is what stands before the first line break. If there were none, find
        // gives npos, substr returns the whole text and the failure shows all of it.
        EXPECT_EQ(out.substr(0, out.find("\r\n")), std::string("Status: ") + c.status);
        // An empty string skips this check, which covers the successful rows and the document type
        // row.
        if (*c.faultText)
            EXPECT_NE(out.find("<faultstring>" + Escaped(c.faultText) + "</faultstring>"), std::string::npos)
                << out;
        // Only whether the handler was called is compared, not how often.
        EXPECT_EQ(handler.calls > 0, c.handlerCalled) << out;
        // The entity in that row points to the system's password file, whose entries commonly
        // start with "root:". Finding this text in the reply would mean that the entity had been
        // expanded.
        if (std::string(c.what) == "a document type declaration")
            EXPECT_EQ(out.find("root:"), std::string::npos);
    }
}

// An element without text counts as present with an empty value, unlike one sent as nil. It is
// passed on as an empty version element instead of ending in a missing parameter fault.
TEST(MessageLayer, EmptyVersionArrivesAsEmptyText) {
    Recorder handler;
    handler.reply = kStylesReply;
    // The reply is dropped, as the recorded envelope holds the answer to this test.
    ServeBody(Request("GetOutputStyles", "<version></version>"), "80", handler.Call());
    EXPECT_NE(handler.envelope.find("<version xsi:type=\"xsd:float\"></version>"), std::string::npos);
}

// The reply body is compared whole, so the line feed after the declaration, the order of the
// namespace declarations and the absence of white space between elements are all fixed by this
// test.
TEST(MessageLayer, ResponseEnvelopeDeclaresTheTableAndOmitsNothingPresent) {
    Recorder handler;
    handler.reply = kStylesReply;
    std::string out = ServeBody(Request("GetOutputStyles", "<version>1</version>"), "80", handler.Call());
    // Skips the four characters of the blank line that ends the headers. Without a blank line the
    // sum wraps round to 3, and the comparison below fails on the header text.
    std::string xml = out.substr(out.find("\r\n\r\n") + 4);
    // ns1 is declared although no element here uses it, and the children of the response element
    // carry no prefix.
    EXPECT_EQ(
        xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
        " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns1=\"" +
            std::string(kServiceDescription) + "\" xmlns:ns2=\"" + kServiceSchema +
            "\"><SOAP-ENV:Body><ns2:GetOutputStylesResponse><Count>1</Count><List><Item>APA</Item></List>"
            "</ns2:GetOutputStylesResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // The length counts the bytes of the XML, including its declaration and line feed, and must
    // directly follow the content type.
    EXPECT_NE(out.find("Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                       std::to_string(xml.size()) + "\r\n"),
              std::string::npos);
}

// The namespace of the request's envelope alone selects version 1.2. It changes the content type,
// the envelope and encoding namespaces, the shape of the fault and the status of a failed
// operation.
TEST(MessageLayer, Soap12InSoap12OutAndAFailedOperationIsASenderFault) {
    Recorder handler;
    handler.reply = kStylesReply;
    std::string ok = ServeBody(Request("GetOutputStyles", "<version>1</version>", k12), "80", handler.Call());
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ok.rfind("Status: 200 OK\r\n", 0), 0u);
    EXPECT_NE(ok.find("Content-Type: application/soap+xml; charset=utf-8"), std::string::npos);
    EXPECT_NE(ok.find("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
                      " xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\""),
              std::string::npos);

    // With an empty handler reply the same request passes validation but the operation fails.
    handler.reply.clear();
    std::string failed =
        ServeBody(Request("GetOutputStyles", "<version>1</version>", k12), "80", handler.Call());
    // The table above expects 500 for its SOAP 1.1 faults; a Sender fault in 1.2 goes out as 400.
    EXPECT_EQ(failed.rfind("Status: 400 Bad Request\r\n", 0), 0u);
    EXPECT_NE(
        failed.find("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
                    "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">Error in processing "
                    "envelope</SOAP-ENV:Text></SOAP-ENV:Reason><SOAP-ENV:Detail><error xmlns=\"" +
                    std::string(kErrorNamespace) +
                    "\">Request could not be completed.</error></SOAP-ENV:Detail></SOAP-ENV:Fault>"),
        std::string::npos)
        << failed;
}

TEST(MessageLayer, AHeaderGetsAnEmptyHeaderFaultOrNot) {
    // The entry has no mustUnderstand mark, so it is accepted and ignored. That it was there still
    // shows in the reply, as an empty Header element.
    const std::string header = "<e:Header><t:Tx xmlns:t=\"urn:t\"/></e:Header>";
    Recorder handler;
    handler.reply = kStylesReply;
    std::string ok =
        ServeBody(Request("GetOutputStyles", "<version>1</version>", k11, header), "80", handler.Call());
    EXPECT_NE(ok.find("<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body><ns2:GetOutputStylesResponse>"),
              std::string::npos);
    // GetURLs expects Version with a capital, so this request is refused by validation. The fault
    // must still remember that the request had a header.
    std::string fault =
        ServeBody(Request("GetURLs", "<version>1</version>", k11, header), "80", handler.Call());
    EXPECT_NE(fault.find("<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body><SOAP-ENV:Fault>"),
              std::string::npos)
        << fault;
}

// The encodingStyle attribute on the Fault element tells the two kinds apart: it is there when the
// request was refused before an operation began, and missing once the operation has run and
// failed.
TEST(MessageLayer, FaultsBeforeTheOperationCarryTheEncodingStyle) {
    Recorder handler;
    std::string noMethod = ServeBody(Request("Nothing", ""), "80", handler.Call());
    EXPECT_NE(
        noMethod.find("<SOAP-ENV:Fault SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                      "<faultcode>SOAP-ENV:Client</faultcode>"),
        std::string::npos);
    // This recorder was given no reply, so the operation gets an empty text from the handler and
    // fails.
    std::string failed = ServeBody(Request("GetOutputStyles", "<version>1</version>"), "80", handler.Call());
    EXPECT_NE(
        failed.find("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>Error in processing "
                    "envelope</faultstring><detail><error xmlns="),
        std::string::npos)
        << failed;
}

TEST(MessageLayer, PortComesFromTheServerNeverFromAHostLine) {
    struct PortCase {
        const char *instance, *serverPort, *expected;
    };
    // The instance setting wins over the server's port, and 80 is used when both are empty.
    const PortCase cases[] = {{"", "", "80"}, {"", "8080", "8080"}, {"8081", "8080", "8081"}};
    for (const PortCase &c : cases) {
        CgiEnvironment env;
        env.instance = c.instance;
        env.serverPort = c.serverPort;
        EXPECT_EQ(InstancePort(env), c.expected);
    }
    // A whole HTTP request on the input: its Host line picks nothing.
    Recorder handler;
    handler.reply = kStylesReply;
    // The request line and headers come before the XML, and ServeBody must still find the envelope
    // behind them. The port 9999 is there to be noticed if it were ever used.
    std::string input = "POST /vlwp HTTP/1.1\r\nHost: example.org:9999\r\n\r\n" +
                        Request("GetOutputStyles", "<version>1</version>");
    std::string out = ServeBody(input, "8080", handler.Call());
    EXPECT_EQ(out.rfind("Status: 200 OK", 0), 0u);
    // The handler receives the port passed to ServeBody, not the one in the Host line.
    EXPECT_EQ(handler.port, "8080");
}

TEST(MessageLayer, CallerChecksAndTheBodyCap) {
    vltest::TempDir dir;
    Recorder handler;
    handler.reply = kStylesReply;
    // Ignores both size arguments and hands over a complete request, so the rows below need no
    // content length and differ only in the caller and the file.
    BodyReader read = [](size_t, size_t, std::string &body) {
        body = Request("GetOutputStyles", "<version>1</version>");
        return true;
    };
    struct AuthCase {
        const char *address;
        const char *file; // null: no file
        const char *status;
    };
    // Loopback callers are served without a file, also as ::1 or as an IPv4 address mapped into
    // IPv6. Others get in only when the file sets the value to exactly 0; a trailing line break
    // does no harm. The row with "10" guards against a search for the digit 0 alone, and a missing
    // or unreadable setting means refusal.
    const AuthCase cases[] = {
        {"127.0.0.1", nullptr, "200 OK"},
        {"::1", nullptr, "200 OK"},
        {"::ffff:127.0.0.2", nullptr, "200 OK"},
        {"10.1.2.3", nullptr, "403 Forbidden"},
        {"10.1.2.3", "PerlSetVar WSDL_AUTH \"1\"", "403 Forbidden"},
        {"10.1.2.3", "PerlSetVar WSDL_AUTH \"0\"", "200 OK"},
        {"10.1.2.3", "PerlSetVar WSDL_AUTH \"0\"\r\n", "200 OK"},
        {"10.1.2.3", "PerlSetVar WSDL_AUTH \"10\"", "403 Forbidden"},
        {"192.168.0.127", "garbage", "403 Forbidden"},
    };
    for (const AuthCase &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + (c.file ? c.file : "no file"));
        CgiEnvironment env;
        env.remoteAddress = c.address;
        env.wsdlAuthFile = dir / "WSDLAuth.conf";
        // Clears away the file of the row before, so that a row without a file really has none.
        // The result is ignored because the file is often absent already.
        std::remove(env.wsdlAuthFile.c_str());
        if (c.file)
            vltest::WriteWholeFile(env.wsdlAuthFile, c.file);
        std::string out = ServeCgi(env, read, handler.Call());
        EXPECT_EQ(out.substr(0, out.find("\r\n")), std::string("Status: ") + c.status);
    }
    CgiEnvironment big;
    // One byte more than the limit, given as text the way CGI passes it.
    big.contentLength = std::to_string(kMaxRequestBytes + 1);
    bool readCalled = false;
    std::string out = ServeCgi(
        big, [&](size_t, size_t, std::string &) { return readCalled = true; }, handler.Call());
    EXPECT_EQ(out.rfind("Status: 413 ", 0), 0u);
    // The announced length alone must decide; the reader may not be called for a body that is too
    // large.
    EXPECT_FALSE(readCalled);
}

} // namespace
} // namespace vl::wpendpoint
