// The published service description and the request reader agree: a request built from the
// description's schema alone is read, a request that leaves out any child the description
// requires is refused, and "GET /vlwp?wsdl" answers the description at the address asked.
#include "EndpointService.h"

#include "WireXml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vl::wpendpoint {
namespace {

using wpwire::XmlNode;

// The schema of the description: named complex types and the operation elements.
struct Schema {
    wpwire::XmlDocument doc;
    std::map<std::string, const XmlNode *> types;    // "ListType" -> complexType
    std::map<std::string, const XmlNode *> elements; // "GetURLs" -> element

    explicit Schema(const std::string &wsdl) : doc(wpwire::ParseXml(wsdl)) {
        const XmlNode *types = doc.root ? doc.root->Child("types") : nullptr;
        const XmlNode *schema = types ? types->Child("schema") : nullptr;
        if (!schema)
            return;
        for (const XmlNode *node : schema->Elements()) {
            const std::string *name = node->Attribute("name");
            if (!name)
                continue;
            if (node->name == "complexType")
                this->types[*name] = node;
            else if (node->name == "element")
                elements[*name] = node;
        }
    }

    // The complex type of an element: its anonymous one or the named one; null for a string.
    const XmlNode *TypeOf(const XmlNode &element) const {
        if (const XmlNode *inline_ = element.Child("complexType"))
            return inline_;
        const std::string *type = element.Attribute("type");
        if (!type || type->rfind("ns2:", 0) != 0)
            return nullptr;
        auto it = types.find(type->substr(4));
        return it == types.end() ? nullptr : it->second;
    }

    static std::vector<const XmlNode *> Children(const XmlNode &complexType) {
        const XmlNode *sequence = complexType.Child("sequence");
        return sequence ? sequence->Elements() : std::vector<const XmlNode *>{};
    }

    // One instance of an element as the schema describes it: every attribute given, every
    // child once; `skip` leaves out the child of that name at the top level.
    std::string Instance(const XmlNode &element, const std::string &skip = {}) const {
        const std::string name = *element.Attribute("name");
        const XmlNode *type = TypeOf(element);
        std::string out = "<" + name;
        if (!type)
            return out + ">dGV4dA==</" + name + ">"; // a string or base64: both read as text
        for (const XmlNode *attr : type->Elements())
            if (attr->name == "attribute")
                out += " " + *attr->Attribute("name") + "=\"1\"";
        out += ">";
        for (const XmlNode *child : Children(*type))
            if (*child->Attribute("name") != skip)
                out += Instance(*child);
        return out + "</" + name + ">";
    }
};

std::string Envelope(const std::string &operation) {
    return std::string("<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"") + kSoap11Envelope + "\"><e:Body>" +
           operation + "</e:Body></e:Envelope>";
}

std::string Qualified(std::string instance, const std::string &name) {
    // "<Name ..." -> "<ns2:Name xmlns:ns2=..." and the matching end tag.
    instance.replace(0, 1 + name.size(),
                     "<ns2:" + name + " xmlns:ns2=\"" + std::string(kServiceSchema) + "\"");
    instance.replace(instance.size() - name.size() - 3, name.size() + 3, "</ns2:" + name + ">");
    return instance;
}

TEST(ServiceDescriptionTest, EveryOperationOfTheDescriptionIsReadAsItsSchemaSays) {
    Schema schema(ServiceDescription("http://localhost/vlwp"));
    ASSERT_TRUE(schema.doc.root) << schema.doc.error;
    int operations = 0;
    for (int i = 0; i < kOperationCount; ++i) {
        const std::string name(OperationName(Operation(i)));
        SCOPED_TRACE(name);
        ASSERT_TRUE(schema.elements.count(name)) << "no request element";
        ASSERT_TRUE(schema.elements.count(name + "Response")) << "no response element";
        const XmlNode &element = *schema.elements.at(name);
        WireRequest whole = ReadRequest(Envelope(Qualified(schema.Instance(element), name)));
        ASSERT_FALSE(whole.fault) << whole.fault->text << "\n" << schema.Instance(element);
        EXPECT_EQ(whole.operation, Operation(i));
        // Each child the schema requires is required by the reader too.
        for (const XmlNode *child : Schema::Children(*schema.TypeOf(element))) {
            const std::string childName = *child->Attribute("name");
            WireRequest missing = ReadRequest(Envelope(Qualified(schema.Instance(element, childName), name)));
            EXPECT_TRUE(missing.fault) << "reader accepts the operation without " << childName;
        }
        ++operations;
    }
    // Nothing more is described than the reader serves.
    size_t described = 0;
    for (const auto &[name, node] : schema.elements)
        described += name.size() < 8 || name.compare(name.size() - 8, 8, "Response") != 0;
    EXPECT_EQ(described, size_t(operations));
}

TEST(ServiceDescriptionTest, TheDescriptionIsServedAtTheAddressItWasAskedAt) {
    struct Case {
        const char *method, *query, *host, *script;
        bool https;
        const char *location; // null: not the description
    } cases[] = {
        {"GET", "wsdl", "127.0.0.1:8080", "/vlwp", false, "http://127.0.0.1:8080/vlwp"},
        {"GET", "WSDL", "refs.example", "/vlwp", true, "https://refs.example/vlwp"},
        {"GET", "wsdl", "a\"b<c", "/vlwp", false, "http://a&quot;b&lt;c/vlwp"},
        {"POST", "wsdl", "127.0.0.1", "/vlwp", false, nullptr},
        {"GET", "other", "127.0.0.1", "/vlwp", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " ?" + c.query + " " + c.host);
        CgiEnvironment env;
        env.requestMethod = c.method;
        env.queryString = c.query;
        env.httpHost = c.host;
        env.scriptName = c.script;
        env.https = c.https;
        env.remoteAddress = "127.0.0.1";
        int calls = 0;
        std::string out = ServeCgi(
            env, [](size_t, size_t, std::string &) { return true; },
            [&](const std::string &, const std::string &) {
                ++calls;
                return std::string();
            });
        if (!c.location) {
            EXPECT_EQ(out.find("<definitions"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(out.rfind("Status: 200 OK\r\n", 0), 0u) << out.substr(0, 200);
        EXPECT_NE(out.find("Content-Type: text/xml"), std::string::npos);
        EXPECT_NE(out.find(std::string("location=\"") + c.location + "\""), std::string::npos) << out;
        EXPECT_EQ(out.find("@SERVICE_ADDRESS@"), std::string::npos);
        EXPECT_EQ(calls, 0);
        const size_t body = out.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos);
        EXPECT_TRUE(wpwire::ParseXml(out.substr(body + 4)).root);
    }
}

TEST(ServiceDescriptionTest, AClientOutsideTheHostGetsNoDescriptionWhileAuthenticationIsOn) {
    CgiEnvironment env;
    env.requestMethod = "GET";
    env.queryString = "wsdl";
    env.remoteAddress = "10.1.2.3";
    env.wsdlAuthFile = "/nonexistent/WSDLAuth.conf"; // missing: authentication on
    std::string out = ServeCgi(
        env, [](size_t, size_t, std::string &) { return true; },
        [](const std::string &, const std::string &) { return std::string(); });
    EXPECT_EQ(out.rfind("Status: 403", 0), 0u) << out.substr(0, 100);
}

} // namespace
} // namespace vl::wpendpoint
