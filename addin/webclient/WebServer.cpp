// The web-edition server and its search cache.
#include "WebServer.h"

#include "ComTypes.h"
#include "DocumentObject.h"
#include "SiblingCitation.h"
#include "VlCodePage.h"
#include "WebDocuments.h"
#include "WebPrefs.h"
#include "WebSession.h"

#include <cwctype>

namespace penroost {

namespace {

// The last search that reached the service, for the search dialog that opens without a
// text of its own.
struct CWebSearchCache {
    std::u16string text;
    std::string address, user;
    WT::TCounted<WT::IRecordSet> set;
};

CWebSearchCache &SearchCache() {
    static CWebSearchCache cache;
    return cache;
}

std::u16string Wide(const std::string &utf8) {
    return vl::os::Utf8ToWide(utf8);
}

std::string Utf8(const std::u16string &wide) {
    return vl::os::WideToUtf8(wide);
}

std::vector<std::string> Styles() {
    std::vector<std::string> names;
    WebGetOutputStyles(names);
    return names;
}

// Runs an operation that reaches the service.
template <class F> auto Serviced(F &&f) -> decltype(f()) {
    try {
        return f();
    } catch (const CSoapException &e) {
        ThrowSoapFailure(e);
    }
}

void SetOut(WT::IRecordSet **out, WT::IRecordSet *set) {
    if (!out)
        return;
    if (set)
        set->Retain();
    if (*out)
        (*out)->Release();
    *out = set;
}

} // namespace

WT::IServer *CreateQVWebServer() {
    auto *server = new (std::nothrow) Kestrelwood::CBaseObject<CQVWebServer>();
    if (server)
        server->Retain();
    return server;
}

void ClearWebSearchCache() {
    SearchCache() = CWebSearchCache();
}

[[noreturn]] void ThrowSoapFailure(const CSoapException &e) {
    if (e.code == kSoapCancelled)
        throw UserCancelled();
    throw vlcom::CComError::Exception(0, GetSoapErrorMessage(e));
}

bool IsValidDelimiter(const std::u16string &text, bool refuseAlphanumeric) {
    if (text.empty())
        return false;
    for (char16_t c : text) {
        if (c <= 32 || c == u',' || c == u';' || c == u'@' || c == u'`' || c == 127)
            return false;
        if (refuseAlphanumeric && (std::iswalpha(wint_t(c)) || std::iswdigit(wint_t(c))))
            return false;
    }
    return true;
}

std::u16string BuildCitationSearchText(const WT::Citation &citation) {
    std::u16string out;
    for (const std::u16string *value : {&citation.Author, &citation.Year, &citation.IDText}) {
        if (value->empty())
            continue;
        if (!out.empty())
            out += u' ';
        if (value->find_first_of(u" ,\t\n") != std::u16string::npos)
            out += u'"' + *value + u'"';
        else
            out += *value;
    }
    return out;
}

bool CQVWebServer::SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result,
                                 WT::IMDLSink *document) {
    CWebSearchCache &cache = SearchCache();
    std::string address, user;
    if (spec.UseCachedResults) {
        GetWebServerAddress(address, user);
        if (cache.set && cache.text == spec.Text && cache.address == address && cache.user == user) {
            SetOut(result, cache.set.Get());
        } else {
            WT::TCounted<CQVWebRecordSet> empty = WT::TCounted<CQVWebRecordSet>::Adopt(NewWebRecordSet());
            SetOut(result, empty.Get());
        }
        return true;
    }
    WT::TCounted<WT::IRecordSet> found;
    if (!SearchLibraryRecords(spec.Text, BuildWebSearchQuery(spec.Text, true), found.Out(), document))
        return false;
    GetWebServerAddress(address, user);
    cache.text = spec.Text;
    cache.address = address;
    cache.user = user;
    cache.set = WT::TCounted<WT::IRecordSet>::Share(found.Get());
    SetOut(result, found.Get());
    return true;
}

bool CQVWebServer::SearchLibraryRecords(const std::u16string &text, const std::string &query,
                                        WT::IRecordSet **result, WT::IMDLSink *document) {
    const std::string answer = Serviced([&] { return WebSearchLibrary(query); });
    std::vector<std::u16string> records;
    // An empty answer finds nothing; anything else must be the search response document.
    if (!answer.empty() && !ParseSearchResponseXml(answer, records))
        ThrowSoapFailure(CSoapException(kSoapMalformedResult, {}, "the search answer is not well-formed"));
    WT::TCounted<CQVWebRecordSet> set = WT::TCounted<CQVWebRecordSet>::Adopt(NewWebRecordSet());
    for (const std::u16string &record : records) {
        const std::string utf8 = Utf8(record);
        QVRecord check;
        if (!ParseTravelingLibraryRecord(utf8, check))
            ThrowSoapFailure(
                CSoapException(kSoapMalformedResult, {}, "the search answer holds a damaged record"));
        set->AddRecordXml(utf8, false);
    }
    if (AddMatchingTravelingLibraryRecords(text, *set.Get(), document))
        SortAndRemoveDuplicates(*set.Get());
    SetOut(result, set.Get());
    return true;
}

bool CQVWebServer::ResolveUnformatted(const std::u16string &text, WT::Citation &citation,
                                      WT::IMDLSink *document, int) {
    if (!ParseTemporaryCitationQV(text, citation))
        return false;
    if (!citation.Note.empty())
        return true;
    const std::u16string searchText = BuildCitationSearchText(citation);
    WT::TCounted<WT::IRecordSet> set;
    if (!SearchLibraryRecords(searchText, BuildWebSearchQuery(searchText, false), set.Out(), document) ||
        !set || set->GetCount() != 1)
        return false;
    WT::RecordSetRow row;
    set->GetRow(0, row);
    WT::Citation found;
    set->GetCitation(row.ID, found);
    citation.Author = found.Author;
    citation.Year = found.Year;
    citation.RecNum = found.RecNum;
    citation.MDL = found.MDL;
    return true;
}

void CQVWebServer::FormatBibliography(WT::FormatSpec &spec) {
    CWebServicePrefs().DefaultOutputStyle.SetValue(spec.Style);
    const std::string answer = Serviced([&] { return WebFormatBibliography(BuildFormatRequestXml(spec)); });
    WT::FormatResult result;
    if (!ParseFormatResultXml(answer, result))
        ThrowSoapFailure(
            CSoapException(kSoapMalformedResult, {}, "the formatting answer is not well-formed"));
    for (std::u16string &data : result.ReferenceData)
        data = CompactXmlLineBreaks(data);
    WT::TCounted<WT::IFormatResult> object =
        WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(std::move(result)));
    if (spec.Sink)
        spec.Sink->OnComplete(object.Get());
}

uint32_t CQVWebServer::GetMainWnd() {
    Serviced([] { OpenWebHomePage(); });
    return 0;
}

void CQVWebServer::Help(int topic) {
    Serviced([topic] { OpenWebHelpTopic(topic); });
}

void CQVWebServer::GetStyleList(std::vector<std::u16string> &styles) {
    const std::vector<std::string> names = Serviced([] { return Styles(); });
    styles.clear();
    for (const std::string &n : names)
        styles.push_back(Wide(n));
}

std::u16string CQVWebServer::GetCurrentStyle() {
    const std::u16string stored = CWebServicePrefs().DefaultOutputStyle.GetValue();
    if (!stored.empty() && ValidateStyle(stored))
        return stored;
    const std::vector<std::string> names = Serviced([] { return Styles(); });
    return names.empty() ? std::u16string() : Wide(names.front());
}

bool CQVWebServer::ValidateStyle(const std::u16string &style) {
    const std::string wanted = Utf8(style);
    for (const std::string &n : Serviced([] { return Styles(); }))
        if (n == wanted)
            return true;
    return false;
}

bool CQVWebServer::ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    return IsValidDelimiter(left, true) && IsValidDelimiter(right, true) && left != right;
}

void CQVWebServer::GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                                 std::vector<std::u16string> &categories) {
    const std::vector<std::string> styles = Serviced([] { return Styles(); });
    folder = kWebLibraryName;
    for (const std::string &n : styles) {
        names.push_back(Wide(n));
        categories.emplace_back();
    }
}

void CQVWebServer::GetLibList(std::vector<std::u16string> &libraries) {
    libraries.push_back(kWebLibraryName);
}

bool CQVWebServer::ExportToLibrary(int, const std::u16string &, const std::vector<WT::Citation> &citations) {
    std::string xml = "<xml><records>";
    for (const WT::Citation &c : citations) {
        if (c.MDL.empty())
            continue;
        const std::string record = Utf8(c.MDL);
        QVRecord check;
        if (!ParseTravelingLibraryRecord(record, check))
            return false; // a damaged record: nothing is sent
        xml += record;
    }
    xml += "</records></xml>";
    return Serviced([&] { return WebExportTravelingLibrary(xml); }) >= 0;
}

void CQVWebServer::GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) {
    GetRecordFieldList(Utf8(recordXml), lines);
}

} // namespace penroost
