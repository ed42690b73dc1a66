/*
 * Joins the words into one query, sends it to the main program through CVLServer and prints the
 * rows found. ComScope brackets the whole exchange, NoDocumentSink fills the place of the document
 * that the search call takes, and the record set is read in pages of kPage rows.
 */
#include "SearchCommand.h"

#include "ComRuntime.h"
#include "LinkText.h"
#include "ServerInterfaces.h"
#include "VLServer.h"

#include <ostream>

namespace penroost {

namespace {

// penroost-run has no document: the main program finds no citations in it.
class NoDocumentSink : public VL::IMDLSink {
public:
    std::u16string GetDocName() override { return u"penroost-run"; }
    int32_t GetDocID() override { return 0; }
    void GetCitations(std::vector<VL::Citation> &) override {}

protected:
    ~NoDocumentSink() = default;
};

// Row texts arrive in an ANSI code page and reach UTF-8 by way of UTF-16.
std::string Utf8(const std::string &ansi) {
    return vlcom::Utf16ToUtf8(link::FromAnsi(ansi));
}

// One bracket of the automation runtime for the command.
struct ComScope {
    vlcom::HRESULT hr = vlcom::ComInitialize();
    ~ComScope() { vlcom::ComUninitialize(); }
};

constexpr int kPage = 50;

} // namespace

int RunSearchCommand(const std::vector<std::string> &words, std::ostream &out, std::ostream &err) {
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : " ") + w;
    ComScope com;
    if (com.hr != vlcom::S_OK) {
        err << "penroost-run: the session bus cannot be reached\n";
        return 1;
    }
    link::SetErrorReporter(
        [&err](const std::string &message) { err << "penroost-run: " << message << "\n"; });
    // The server and the record set live inside this block, so both are let go before com closes
    // the runtime.
    try {
        Kestrelwood::CBaseObject<CVLServer> server;
        auto *document = Kestrelwood::NewCounted<NoDocumentSink>();
        VL::IRecordSet *set = nullptr;
        bool found = false;
        // The reference held on the sink is given up whether the search returns or throws; the
        // exception then travels on unchanged.
        try {
            found = server.SearchLibrary(vlcom::Utf8ToUtf16(text), &set, document);
        } catch (...) {
            document->Release();
            throw;
        }
        document->Release();
        if (!found)
            return 0;
        WT::TCounted<VL::IRecordSet> records = WT::TCounted<VL::IRecordSet>::Adopt(set);
        const int32_t count = records->GetCount();
        for (int32_t first = 0; first < count; first += kPage) {
            std::vector<VL::RecordSetRow> rows;
            // The last index is inclusive: 120 rows are read as 0 to 49, 50 to 99 and 100 to 119.
            records->GetRange(first, std::min(count, first + kPage) - 1, rows);
            for (const VL::RecordSetRow &row : rows)
                out << Utf8(row.Author) << '\t' << Utf8(row.Year) << '\t' << Utf8(row.Title) << '\n';
        }
    } catch (const vlcom::CComError &e) {
        err << "penroost-run: " << e.Text() << "\n";
        link::SetErrorReporter({});
        return 1;
    }
    link::SetErrorReporter({});
    return 0;
}

} // namespace penroost
