// WTServer.cpp: the add-in server's operations and its dispatch shell.
#include "AutomationWTServer.h"

#include <filesystem>
#include <set>

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "BusContract.h"
#include "COutputStyleDoc.h"
#include "CitationLookup.h"
#include "CitationRecords.h"
#include "FormatRequests.h"
#include "MdlRecordForm.h"
#include "RecordFeeding.h"
#include "StyleCodes.h"
#include "WTTransport.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"

using vlcom::CComError;
using vlcom::DispArgs;
using vlcom::Variant;

namespace {

// Gives the methods below the installed host as a reference. Before a host is installed the call
// ends in E_UNEXPECTED with a readable text, so callers need no null check of their own.
IAutomationHost &Host() {
    IAutomationHost *host = GetAutomationHost();
    if (host == nullptr)
        throw CComError(vlcom::E_UNEXPECTED, "The program is not ready for automation.");
    return *host;
}

// Paths from the add-in: a database path is made absolute and loses its extension.
std::string NormaliseDatabasePath(const std::string &path) {
    // A relative path is resolved against this process's working directory, and ".." is folded in
    // the text alone, without following symbolic links. "/lib/../refs/My.vld" becomes "/refs/My",
    // while "/refs/My.v2" keeps its ending, since only an exact ".vld" is cut.
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal();
    if (p.extension() == ".vld")
        p.replace_extension();
    return p.string();
}

} // namespace

// The new record set does the searching, over the database list it was built on and the document's
// record cache. The reference taken by AddRef passes to the caller through recordSet. The result
// is true even when nothing matches, so an empty set has to be recognised from the set itself.
bool WTServerImp::SearchLibrary(const std::string &text, WT::IRecordSet **recordSet,
                                WT::IMDLSink *documentSink) {
    CDBHDatabaseList *list = Host().GetDatabaseList();
    CVlOleDbHandler lookup(list);
    CMDLDatabase *cache = GetDocumentRecordCache(lookup, *documentSink, true);
    auto *set = new CBaseObject<WTRecordSetImp>(list);
    set->AddRef();
    set->Search(text, cache);
    *recordSet = set;
    return true;
}

// Turns typed citation text into a citation only when it names exactly one reference. The open
// libraries are asked first, then the document's own records; no match or several give false and
// leave citation as it was.
bool WTServerImp::ResolveUnformatted(const std::string &text, WT::Citation &citation,
                                     WT::IMDLSink *documentSink, bool createCache) {
    CVlOleDbHandler lookup(Host().GetDatabaseList());
    // Runs before the empty-text check, so a call without text still asks for the cache, with
    // createCache passed on.
    CMDLDatabase *cache = GetDocumentRecordCache(lookup, *documentSink, createCache);
    if (text.empty())
        return false;
    CVlDbRecNumSet set;
    lookup.FindRecords("", text, set);
    // Copies of one reference in several open libraries (a traveling library exported
    // into a new one, say) are one match, not a choice between references.
    KeepOneLibraryCopy(lookup, set);
    VLDBRecord record;
    VLDBRecord *use = nullptr;
    if (set.GetSize() == 1) {
        // One library match is not yet enough: the document's matches join the same set, and more
        // than one entry makes the text ambiguous. One library hit plus one different document
        // record makes two, so the answer is false.
        if (cache != nullptr)
            cache->FindMatching(text, set);
        if (set.GetSize() > 1 || lookup.ReadRecord(set.GetAt(0), record) != 0)
            return false;
        use = &record;
    } else if (set.GetSize() == 0) {
        if (cache == nullptr)
            return false;
        // With no library match the document is the last source, and again exactly one match is
        // required: zero and two both give false.
        cache->FindMatching(text, set);
        if (set.GetSize() != 1)
            return false;
        use = cache->Lookup(set.GetAt(0));
    }
    // Only the cache branch can leave this null, when Lookup has no record for the number.
    if (use == nullptr)
        return false;
    // Replaces the whole citation, so nothing the caller put in it survives a match. It is built
    // while use, which points at the local record or at the cache's one, is still valid.
    citation = MakeCitationFromRecord(*use, &text);
    return true;
}

// Ownership of the request moves to the queue. The returned number is passed up unchanged, but the
// dispatch handler below drops it, so the add-in gets no result value.
uint32_t WTServerImp::FormatBibliography(std::unique_ptr<FormatRequest> request) {
    return QueueFormatRequest(std::move(request));
}

void WTServerImp::EditRefs(const std::vector<WT::Citation> &citations) {
    CVlOleDbHandler lookup(Host().GetDatabaseList());
    std::vector<uint32_t> found;
    // A citation that matches no record is passed over without an error. The editors are asked for
    // once, with everything found, and not at all when nothing was.
    for (const WT::Citation &c : citations) {
        uint32_t recNum = 0;
        if (FindCitationRecord(lookup, c, recNum))
            found.push_back(recNum);
    }
    if (!found.empty())
        Host().ShowRecordList(found);
}

int32_t WTServerImp::GetMainWnd() {
    return Host().GetMainWindowHandle();
}

// Turns the marked references of one list into citations. Without a list, an open database or a
// handle the result is empty, but a record that cannot be read ends the whole call with an
// exception instead of giving a shortened selection.
void WTServerImp::GetSelectedRefs(std::vector<WT::Citation> &citations) {
    citations.clear();
    CDBHDatabaseList *list = Host().GetDatabaseList();
    if (list == nullptr || list->GetCount() == 0)
        return;
    // The marks of the list the person is in: the list window's active tab, which the current
    // list id need not follow (a search moves it to the results behind the person's back).
    WORD_ID id = Host().GetActiveListId();
    if (id == CDBHDatabaseList::kNoId)
        id = list->GetCurrentId();
    CDBHDatabase *handle = nullptr;
    if (list->GetDatabase(id, handle) != 0 || handle == nullptr)
        return;
    // Held by pointer so that the loop can end the read phase and begin another; it also ends when
    // an exception leaves the method.
    auto phase = std::make_unique<TDBMReadBracket>(*handle);
    int count = 0;
    int position = 0;
    for (int rc = list->FindFirstMarked(id, position, 1); rc == 0;
         rc = list->FindNextMarked(id, position, 1)) {
        TDBMRecNum rec;
        int status = list->GetRecNumAt(id, position, rec, 1);
        VLDBRecord record;
        if (status == 0)
            status = LoadStyledRecord(*handle, rec.Get(), record);
        if (status != 0)
            throw CitationAccessError(status);
        citations.push_back(MakeCitationFromRecord(record));
        // At the 50th, 100th and so on record the read phase is closed and reopened, so a long
        // selection does not hold one phase throughout. The reset must come first: a direct
        // assignment would construct the new bracket while the old one still exists, and the two
        // would overlap.
        if (++count % automation::kReadPhaseSteps == 0) {
            phase.reset();
            phase = std::make_unique<TDBMReadBracket>(*handle);
        }
    }
}

void WTServerImp::Help(int32_t topic) {
    Host().ShowHelp(topic);
}

void WTServerImp::GetStyleList(WT::StringArray &styles) {
    styles.clear();
    for (const std::string &path : Host().GetRecentStyles())
        if (!path.empty())
            styles.push_back(StyleDisplayName(path));
}

std::string WTServerImp::GetCurrentStyle() {
    std::string style = Host().GetSettingText("Penroost", "Current Style", "");
    if (style.empty())
        style = automation::kDefaultCurrentStyle;
    return StyleDisplayName(style);
}

// Checks only that the name resolves to a regular file; the style is not opened. The error_code
// form turns a failed file query into false instead of an exception.
bool WTServerImp::ValidateStyle(const std::string &style) {
    std::error_code ec;
    return std::filesystem::is_regular_file(ResolveStyleName(style), ec);
}

bool WTServerImp::ValidateDelimiterPrefs(const std::string &first, const std::string &second) {
    // Length is counted in bytes, from 1 to 7. "{" with "}" passes; "{" given twice fails because
    // the two must differ, and an eight-byte text fails on length.
    auto ok = [](const std::string &s) { return !s.empty() && s.size() <= 7; };
    return ok(first) && ok(second) && first != second;
}

// layout.Style chooses the style, and other fields are then filled from it. When the file is
// missing or does not open, the layout is left untouched.
void WTServerImp::GetLayoutDefaults(WT::LayoutSpec &layout) {
    const std::string path = ResolveStyleName(layout.Style);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    COutputStyleDoc style;
    if (!style.OpenFile(path, kOpenForFormatting))
        return;
    const CReferenceListStyle &list = style.m_referenceListStyle;
    layout.ReflistTitle = ToWire(list.m_title);
    layout.ReflistOrder = list.m_sortOrder;
    layout.CitationOrder = style.m_citationLayout.m_citationOrder;
    layout.NumberReferences = list.m_numbering;
    layout.StartingRefnum = list.m_firstNumber;
    layout.FirstLineIndent = list.m_firstLineIndent;
    layout.HangingIndent = list.m_hangingIndent;
    layout.LineSpacing = list.m_lineSpacing;
    layout.SpaceAfter = list.m_spaceAfter;
}

void WTServerImp::GetStylePaths(std::string &path) {
    path = Host().GetStylesFolder();
}

void WTServerImp::EditStyle(const std::string &style) {
    Host().EditStyle(ResolveStyleName(style));
}

std::string DescribeRefTypes(const TDBMDatabaseDef &definition) {
    std::string out = "<REFTYPES>\n";
    // A type without a definition still gets its element, with an empty name and no fields, so the
    // ids run from 1 to kTypes without gaps.
    for (int type = 1; type <= TDBMDatabaseDef::kTypes; ++type) {
        const TDBMRefDefType *def = definition.GetRefType(type);
        out += "<REFTYPE name = '" + EscapeXmlText(def ? def->GetLabel() : std::string()) + "' id='" +
               std::to_string(type) + "'>";
        for (int field = 1; def != nullptr && field <= 36; ++field) {
            // Undefined fields are left out, so a reader has to go by the tag, not by the
            // position.
            const TDBMFieldDefType *f = def->GetField(field);
            if (f == nullptr)
                continue;
            out += std::string("<FIELD tag='") + EscapeXmlText(MdlElementName(field)) + "' name='" +
                   EscapeXmlText(f->GetLabel()) + "'/>";
        }
        out += "</REFTYPE>\n";
    }
    out += "</REFTYPES>\n";
    return out;
}

void WTServerImp::GetRefTypes(CStyledString &text) {
    const TDBMDatabaseDef *definition = Host().GetDefaultDefinition();
    // Without a default definition the text is empty, with not even the outer REFTYPES element.
    text = CStyledString(definition != nullptr ? DescribeRefTypes(*definition) : std::string());
}

// Puts back the ending that NormaliseDatabasePath cuts: "/refs/My" is listed as "/refs/My.vld". A
// missing list is an error here, whereas GetSelectedRefs treats it as nothing selected.
void WTServerImp::GetLibList(WT::StringArray &paths) {
    paths.clear();
    CDBHDatabaseList *list = Host().GetDatabaseList();
    if (list == nullptr || list->BeginEnum(0) != 0)
        throw CComError::Exception(0, "The list of open databases could not be read.");
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    while (list->GetNext(id, handle) == 0)
        if (handle != nullptr)
            paths.push_back(handle->GetPathString() + ".vld");
}

// Stores the records embedded in the document's citations in the database at databasePath. Mode 1
// creates that database first; modes 2 and 3 are treated alike and only open it. Another mode is
// refused before anything is touched.
bool WTServerImp::ImportMDL(int32_t mode, const std::string &databasePath, WT::IMDLSink *documentSink) {
    if (mode < 1 || mode > 3)
        return false;
    IAutomationHost &host = Host();
    const std::string path = NormaliseDatabasePath(databasePath);
    if (mode == 1 && host.CreateDatabase(path) != 0)
        return false;
    if (host.OpenDatabaseFile(path, 3) != 0)
        return false;
    std::vector<WT::Citation> citations;
    documentSink->GetCitations(citations);
    // Each embedded record is read and stored on its own: one that does not read or store is
    // reported (the result is false) without stopping the others. A reference cited more
    // than once carries the same record each time; it is stored once.
    bool all = true;
    std::set<std::string> stored;
    for (const WT::Citation &c : citations) {
        // The text is noted before the record is tried, so a repeat is skipped even if the first
        // copy failed. Citations carrying A, A, nothing and B lead to two attempts, and the empty
        // one does not turn the result false.
        if (c.EmbeddedRecord.empty() || !stored.insert(c.EmbeddedRecord).second)
            continue;
        VLDBRecord record;
        // The order matters: a record that could not be read never reaches the database.
        if (!ReadEmbeddedRecord(c.EmbeddedRecord, record, host.GetDefaultDefinition()) ||
            host.AddRecordToDatabase(path, record) != 0)
            all = false;
    }
    return all;
}

// Unlike ImportMDL, which answers false, a failure to open is raised as an exception carrying the
// program's status.
void WTServerImp::OpenLibrary(const std::string &databasePath) {
    const int status = Host().OpenDatabaseFile(NormaliseDatabasePath(databasePath), 3);
    if (status != 0)
        throw CComError::Exception(status, "The database could not be opened.");
}

// ---- Dispatch shell ----------------------------------------------------------------

namespace {

Variant TextResult(const std::string &ansi) {
    return Variant::Str(ToAutomationText(ansi));
}

// A document sink wrapped for one call.
CBasePtr<WT::IMDLSink> SinkArg(DispArgs &a, size_t i) {
    return CBasePtr<WT::IMDLSink>(CreateMDLSink(a.Dispatch(i)));
}

// A method that has the server fill in one object and hands it back through its one argument.
template <class T> auto FilledOut(const CBasePtr<WT::IServer> &imp, void (WT::IServer::*fill)(T &)) {
    // The handler keeps a reference to the caller's pointer, not a counted copy, so it must not
    // outlive it; here that is the server's m_imp member. T follows from the method passed:
    // GetLibList gives a StringArray, GetSelectedRefs a vector of citations.
    return [&imp, fill](DispArgs &a) {
        T value;
        ((*imp).*fill)(value);
        a.Out(0) = ObjectToVariant(value);
    };
}

} // namespace

// Each handler unpacks its arguments, calls m_imp and packs the answer. The handlers capture this,
// so they are valid only while the server object lives.
WTServer::WTServer() {
    // Each method under its fixed id, which the add-in calls.
    using namespace vlbus::Server;
    m_imp.Reset(new CBaseObject<WTServerImp>());
    m_imp->AddRef();
    AddInterface(automation::GuidOf(automation::kServerIid));
    vlbus::Register(*this, kSearchLibrary, [this](DispArgs &a) {
        WT::SearchSpec search;
        VariantToObject(a[0], search);
        auto sink = SinkArg(a, 2);
        CBasePtr<WT::IRecordSet> set;
        if (!m_imp->SearchLibrary(search.Text, set.Out(), sink.Get())) {
            a.SetResult(Variant::Bool(false));
            return;
        }
        // The implementation's set gets a dispatch wrapper of its own. The reference taken here is
        // handed to AdoptDispatch, so no Release follows.
        auto *object = new CBaseObject<WTRecordSet>(set.Get());
        object->AddRef();
        a.Out(1) = Variant::AdoptDispatch(object);
        a.SetResult(Variant::Bool(true));
    });
    vlbus::Register(*this, kResolveUnformatted, [this](DispArgs &a) {
        WT::Citation citation;
        VariantToObject(a[1], citation);
        auto sink = SinkArg(a, 2);
        // The citation text carries the prefix and suffix that come back in the citation.
        const bool ok = m_imp->ResolveUnformatted(RecordTextArg(a, 0), citation, sink.Get(), a.Bool(3));
        // Argument 1 is both input and output, and is written only on a match; otherwise the
        // add-in keeps the citation it sent.
        if (ok)
            a.Out(1) = ObjectToVariant(citation);
        a.SetResult(Variant::Bool(ok));
    });
    vlbus::Register(*this, kFormatBibliography, [this](DispArgs &a) {
        auto request = std::make_unique<FormatRequest>();
        VariantToObject(a[0], request->format);
        // This sink belongs to the request and moves with it, unlike the document sinks, which are
        // wrapped for a single call.
        request->sink.Reset(CreateFormatSink(a.Dispatch(1)));
        m_imp->FormatBibliography(std::move(request));
    });
    vlbus::Register(*this, kEditRefs, [this](DispArgs &a) {
        std::vector<WT::Citation> citations;
        VariantToObject(a[0], citations);
        m_imp->EditRefs(citations);
    });
    vlbus::Register(*this, kGetMainWnd,
                    [this](DispArgs &a) { a.SetResult(Variant::I4(m_imp->GetMainWnd())); });
    vlbus::Register(*this, kGetSelectedRefs, FilledOut(m_imp, &WT::IServer::GetSelectedRefs));
    vlbus::Register(*this, kHelp, [this](DispArgs &a) { m_imp->Help(a.I4(0)); });
    vlbus::Register(*this, kGetStyleList, FilledOut(m_imp, &WT::IServer::GetStyleList));
    vlbus::Register(*this, kGetCurrentStyle,
                    [this](DispArgs &a) { a.SetResult(TextResult(m_imp->GetCurrentStyle())); });
    vlbus::Register(*this, kValidateStyle,
                    [this](DispArgs &a) { a.SetResult(Variant::Bool(m_imp->ValidateStyle(AnsiArg(a, 0)))); });
    vlbus::Register(*this, kValidateDelimiterPrefs, [this](DispArgs &a) {
        a.SetResult(Variant::Bool(m_imp->ValidateDelimiterPrefs(AnsiArg(a, 0), AnsiArg(a, 1))));
    });
    vlbus::Register(*this, kSetDelimiterPrefs,
                    [this](DispArgs &a) { m_imp->SetDelimiterPrefs(AnsiArg(a, 0), AnsiArg(a, 1)); });
    vlbus::Register(*this, kGetLayoutDefaults, [this](DispArgs &a) {
        WT::LayoutSpec layout;
        VariantToObject(a[0], layout);
        m_imp->GetLayoutDefaults(layout);
        // Written back whether or not a style was found; without one the add-in gets the values it
        // sent.
        a.Out(0) = ObjectToVariant(layout);
    });
    vlbus::Register(*this, kGetStylePaths, [this](DispArgs &a) {
        std::string path;
        m_imp->GetStylePaths(path);
        // The folder travels inside a WT::SearchSpec, the type that also carries the search text,
        // not as a plain text result.
        a.Out(0) = ObjectToVariant(WT::SearchSpec{path});
    });
    vlbus::Register(*this, kSetStyleList, [this](DispArgs &a) {
        WT::StringArray styles;
        VariantToObject(a[0], styles);
        m_imp->SetStyleList(styles);
    });
    vlbus::Register(*this, kEditStyle, [this](DispArgs &a) { m_imp->EditStyle(AnsiArg(a, 0)); });
    vlbus::Register(*this, kGetRefTypes, [this](DispArgs &a) {
        CStyledString text;
        m_imp->GetRefTypes(text);
        a.Out(0) = StyledStringToVariant(text);
    });
    vlbus::Register(*this, kGetLibList, FilledOut(m_imp, &WT::IServer::GetLibList));
    vlbus::Register(*this, kImportMDL, [this](DispArgs &a) {
        bool ok = false;
        // Wrapping the sink is inside the try as well, so a std::exception from a bad document
        // argument or from the import itself reaches the add-in as a plain false.
        try {
            auto sink = SinkArg(a, 2);
            ok = m_imp->ImportMDL(a.I4(0), AnsiArg(a, 1), sink.Get());
        } catch (const std::exception &) {
            ok = false;
        }
        a.SetResult(Variant::Bool(ok));
    });
    vlbus::Register(*this, kOpenLibrary, [this](DispArgs &a) { m_imp->OpenLibrary(AnsiArg(a, 0)); });
    vlbus::Register(*this, kGetDefaultLibraryFolder,
                    [this](DispArgs &a) { a.SetResult(TextResult(m_imp->GetDefaultLibraryFolder())); });
}
