// libFuzzer target: any bytes through the add-in's readers of outside input: the RTF
// reader (both stream formats), the citation and record XML documents, the web edition's
// format results and search responses, the queried XML
// reader and the archives of its records. Each must end with a result or a WireError and
// never touch memory outside its input.
#include <cstdint>
#include <string>

#include "AddinRecords.h"
#include "DocumentXml.h"
#include "RefTypesXml.h"
#include "RtfReader.h"
#include "TravelingLibrary.h"
#include "WebDocuments.h"
#include "XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    penroost::CFontSpec font;
    penroost::CStyledString s;
    penroost::RtfToStyledString(bytes, 0, font, s);
    penroost::RtfToStyledString(bytes, 0xFDE90022, font, s);
    std::vector<penroost::WT::Citation> cites;
    penroost::ParseCitationXml(bytes, cites);
    penroost::MDLRecord record;
    penroost::ParseMDLRecord(bytes, record);
    penroost::QVRecord qv;
    penroost::ParseTravelingLibraryRecord(bytes, qv);
    penroost::WT::FormatResult web;
    penroost::ParseFormatResultXml(bytes, web);
    std::vector<std::u16string> records;
    penroost::ParseSearchResponseXml(bytes, records);
    penroost::CompactXmlLineBreaks(std::string_view(bytes));
    penroost::CXmlDocument doc;
    if (doc.Load(bytes, 0x07 | penroost::kXmlSlashPaths) && doc.Select(u"a.b/c")) {
        std::vector<penroost::CXMLElement> out;
        doc.GetResults(out);
    }
    try {
        penroost::WT::FormatResult result;
        ::WT::WireReader r(bytes);
        penroost::WT::Load(r, result);
    } catch (const ::WT::WireError &) {
    }
    return 0;
}
