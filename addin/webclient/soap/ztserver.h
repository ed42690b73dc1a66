// ztserver.h: the web edition's SOAP service as soapcpp2 reads it. The build generates the
// serialisers, the client calls and the server skeleton from this file; none of them is
// kept in the source tree.
//
// SOAP 1.1, rpc style, SOAP 1.1 encoding, parts unqualified; the action of an operation is
// the service namespace, "#" and the operation's name.

//gsoap ns1 service name:      ztserverSoapBinding
//gsoap ns1 service namespace: urn:quiverlyweb/soapservices/ztserver
//gsoap ns1 service location:  https://localhost/soapservices/ztserver
//gsoap ns1 service style:     rpc
//gsoap ns1 service encoding:  encoded
//gsoap ns1 schema form:       unqualified

#import "stlvector.h"

// A whole XML document carried as escaped character data of its element.
typedef std::string xsd__xml;

// An ordered list of texts: one child element "string" per item, no array attributes.
class ns1__ArrayOfString {
public:
    std::vector<std::string> string 0;
    struct soap *soap;
};

struct ns1__GetOutputStylesResponse {
    ns1__ArrayOfString *GetOutputStylesResult 0;
};

//gsoap ns1 service method-action: ApplicationUrl "urn:quiverlyweb/soapservices/ztserver#ApplicationUrl"
int ns1__ApplicationUrl(std::string &ApplicationUrlResult);

//gsoap ns1 service method-action: IsSessionUserActive "urn:quiverlyweb/soapservices/ztserver#IsSessionUserActive"
int ns1__IsSessionUserActive(std::string version, std::string username, int &IsActive);

//gsoap ns1 service method-action: HelpUrl "urn:quiverlyweb/soapservices/ztserver#HelpUrl"
int ns1__HelpUrl(ns1__ArrayOfString *parameters, std::string &HelpUrlResult);

//gsoap ns1 service method-action: GetOutputStyles "urn:quiverlyweb/soapservices/ztserver#GetOutputStyles"
int ns1__GetOutputStyles(std::string version, struct ns1__GetOutputStylesResponse &response);

//gsoap ns1 service method-action: SearchLibrary "urn:quiverlyweb/soapservices/ztserver#SearchLibrary"
int ns1__SearchLibrary(std::string version, xsd__xml xml, xsd__xml &SearchLibraryResult);

//gsoap ns1 service method-action: FormatBibliography "urn:quiverlyweb/soapservices/ztserver#FormatBibliography"
int ns1__FormatBibliography(std::string version, xsd__xml xml, xsd__xml &FormatBibliographyResult);

//gsoap ns1 service method-action: ExportTravelingLibrary "urn:quiverlyweb/soapservices/ztserver#ExportTravelingLibrary"
int ns1__ExportTravelingLibrary(std::string version, xsd__xml xml, int &ExportTravelingLibraryResult);
