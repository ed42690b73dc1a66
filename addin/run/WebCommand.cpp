// penroost-run --product web search: the web-edition server's search with a document's
// traveling library, without a screen (the login dialog, if the service asks, takes its
// default answer: Cancel).
#include "WebCommand.h"

#include "AddinPrefs.h"
#include "ComTypes.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "TempCitationParser.h"
#include "VlCodePage.h"
#include "WebPrefs.h"
#include "WebServer.h"
#include "WebSession.h"
#include "WordModel.h"

#include <ostream>

namespace penroost {

namespace {

// The records the document's citation fields carry.
class DocumentRecords : public WT::IMDLSink {
public:
    // Filled by RunWebCommand before the search. Without --doc it stays empty and GetCitations
    // adds nothing.
    std::vector<WT::Citation> citations;
    std::u16string GetDocName() override { return u"penroost-run"; }
    int32_t GetDocID() override { return 1; }
    void GetCitations(std::vector<WT::Citation> &out) override {
        out.insert(out.end(), citations.begin(), citations.end());
    }

protected:
    ~DocumentRecords() = default;
};

void ReadDocumentRecords(const std::string &path, std::vector<WT::Citation> &out) {
    auto app = wordproc::CreateFileApplication();
    auto doc = app->GetDocuments()->Open(path);
    auto object = std::make_shared<WTDocumentImp>(app, doc);
    // Not named again: it is declared for its lifetime, which has to cover the
    // AppendCitationRecords call below.
    TempCitationParserUse syntax;
    AppendCitationRecords(*object, &WTDocumentImp::IsCitationField, out);
}

// The waiting thread of a command without a screen: nothing to pump, nothing to cancel.
struct QuietProgress : ISoapProgress {
    void SetStatus(int) override {}
    bool ContinueWait() override { return true; }
};

struct SessionScope {
    SessionScope() {
        WebSessionOptions options;
        options.makeProgress = [] { return std::make_unique<QuietProgress>(); };
        SetWebSessionOptions(std::move(options));
    }
    ~SessionScope() {
        ClearWebSearchCache();
        ShutdownWebSoapServer();
    }
};

int Usage(std::ostream &err) {
    err << "usage: penroost-run --product web [--server URL] search [--doc FILE.docx] WORDS...\n";
    return 2;
}

} // namespace

int RunWebCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    size_t i = 0;
    std::string server, document;
    // Options are recognised by place: --server only before the word search, --doc only right
    // after it. Further on, either one is simply a search word.
    if (i + 1 < args.size() && args[i] == "--server") {
        server = args[i + 1];
        i += 2;
    }
    if (i >= args.size() || args[i] != "search")
        return Usage(err);
    ++i;
    if (i + 1 < args.size() && args[i] == "--doc") {
        document = args[i + 1];
        i += 2;
    }
    std::string text;
    for (; i < args.size(); ++i)
        text += (text.empty() ? "" : " ") + args[i];
    if (text.empty())
        return Usage(err);

    const ScopedActiveApplication web(kSiblingWeb);
    // CreateQVWebServer takes no address, so the URL travels through this preference and must be
    // set before the server object is made.
    if (!server.empty())
        CWebServicePrefs().ServerAddress.SetValue(vl::os::Utf8ToWide(server));
    // The bare pointer is kept because the citations member is not reachable through the IMDLSink
    // interface. It stays valid while sink, which shares the object, lives: to the end of the
    // function.
    auto *records = new Kestrelwood::CBaseObject<DocumentRecords>();
    WT::TCounted<WT::IMDLSink> sink = WT::TCounted<WT::IMDLSink>::Share(records);
    // The document is read before the session is set up, so an unreadable file ends the command
    // with 1 and no search is sent.
    try {
        if (!document.empty())
            ReadDocumentRecords(document, records->citations);
    } catch (const std::exception &e) {
        err << "penroost-run: " << document << ": " << e.what() << "\n";
        return 1;
    }
    // Declared outside the try block, so the server object and the record set are released before
    // its destructor clears the search cache and shuts the SOAP server down.
    SessionScope session;
    try {
        // This web is the server object and hides the outer one, which keeps the web product
        // active until the function returns.
        WT::TCounted<WT::IServer> web = WT::TCounted<WT::IServer>::Adopt(CreateQVWebServer());
        WT::SearchSpec spec;
        spec.Text = vl::os::Utf8ToWide(text);
        WT::TCounted<WT::IRecordSet> set;
        // A search without a record set counts as no match: nothing is printed and the exit code
        // is 0.
        if (!web->SearchLibrary(spec, set.Out(), sink.Get()) || !set)
            return 0;
        for (int row = 0; row < set->GetCount(); ++row) {
            WT::RecordSetRow r;
            set->GetRow(row, r);
            // The database name is not among the row's columns, so it is looked up by the record's
            // ID.
            out << vl::os::WideToUtf8(r.Columns[0]) << '\t' << vl::os::WideToUtf8(r.Columns[1]) << '\t'
                << vl::os::WideToUtf8(r.Columns[2]) << '\t' << vl::os::WideToUtf8(set->GetDatabase(r.ID))
                << '\n';
        }
    } catch (const vlcom::CComError &e) {
        err << "penroost-run: " << e.Text() << "\n";
        return 1;
    } catch (const UserCancelled &) {
        // A cancelled wait also gives 1, but without a message.
        return 1;
    }
    return 0;
}

} // namespace penroost
