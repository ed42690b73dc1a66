// FormatRequests.cpp: queueing, resolving and running the add-in's formatting requests.
#include "FormatRequests.h"

#include <algorithm>
#include <cctype>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "CFormatStream.h"
#include "COutputStyleDoc.h"
#include "CitationLookup.h"
#include "CitationRecords.h"
#include "ComRuntime.h"
#include "MdlRecordForm.h"
#include "RecordFeeding.h"
#include "StyleCodes.h"
#include "StyleFiles.h"
#include "WTTransport.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"

namespace {

// Holds one formatting request until a timer runs it, then turns its citations into formatted
// texts and a reference list for the request's sink. A run opens the style, resolves the
// citations, generates, places the texts and reports completion, in that order. The resolved
// elements point at records the run owns, so these must live until the generator is done. A newer
// request takes the single slot and the older one is told to abort. Failures travel as exceptions
// to the timer procedure, which aborts the sink and shows the error.
std::unique_ptr<FormatRequest> &PendingSlot() {
    static std::unique_ptr<FormatRequest> slot;
    return slot;
}

// A steady clock does not jump when the system time is changed, so the interval between messages
// holds.
std::function<uint64_t()> &Clock() {
    static std::function<uint64_t()> clock = [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    };
    return clock;
}

// Progress of one run: at most one message per 250 ms, maximum 3 × the citation count.
struct ProgressContext {
    WT::IFormatSink *sink;
    int32_t count;
    uint64_t next = 0;

    // A report that comes too soon is dropped, not kept for later, so the last value sent may lie
    // below the maximum; the end of a run is told by OnComplete.
    void Report(const char *text, int32_t value) {
        const uint64_t now = Clock()();
        if (now < next)
            return;
        // The maximum has three equal parts. With 10 citations it is 30: resolving counts from 1
        // to 10, the reference list goes on from 10 and the citations from 20.
        sink->OnUpdate(text, 0, 3 * count, value);
        next = now + automation::kProgressIntervalMs;
    }
};

class CFormatHook2 : public IFormatHook {
public:
    CFormatHook2(CStyledStringStream &stream, WT::FormatResult &result, ProgressContext &progress)
        : m_stream(stream), m_result(result), m_progress(progress) {}
    void CitationFormatted(int index) override {
        m_progress.Report(automation::kTextFormattingCitations, index + 2 * m_progress.count);
    }
    // What has gathered in the stream since the last call is taken as one entry. The text must be
    // copied before the stream is emptied, and without the emptying each entry would repeat the
    // earlier ones.
    void EntryFormatted(int index) override {
        WT::RefListItem item;
        item.Text = ToWire(m_stream.m_text);
        m_stream.m_text.Empty();
        m_result.ReferenceList.push_back(std::move(item));
        m_progress.Report(automation::kTextFormattingReferenceList, index + m_progress.count);
    }

private:
    CStyledStringStream &m_stream;
    WT::FormatResult &m_result;
    ProgressContext &m_progress;
};

class LookupSource : public IReferenceSource {
public:
    explicit LookupSource(CVlOleDbHandler &lookup) : m_lookup(lookup) {}
    int ReadRecordForStyle(uint32_t recNum, const COutputStyleDoc &style, VLDBRecord &record) override {
        TDBMDataBase *view = m_lookup.View();
        return view != nullptr ? LoadStyledRecordForStyle(*view, recNum, style, record) : 5;
    }

private:
    CVlOleDbHandler &m_lookup;
};

std::string DatabaseDisplayName(CDBHDatabaseList *list, uint32_t recNum) {
    CDBHDatabase *handle = nullptr;
    if (list == nullptr ||
        list->GetDatabase(static_cast<uint16_t>(TAllDBMembers::MemberOf(recNum)), handle) != 0 ||
        handle == nullptr)
        return automation::kUnknownDatabase;
    TDBMString name;
    handle->GetDisplayName(name);
    return name;
}

// The records a run reads or makes; they end with the run.
struct RunRecords {
    // Records are held by pointer, so a growing map or vector does not move them and the addresses
    // kept in the elements stay good.
    std::map<uint32_t, std::unique_ptr<VLDBRecord>> read;
    std::vector<std::unique_ptr<VLDBRecord>> made;
};

// A citation no open database holds and whose carried record cannot be read (a converted
// citation of the word processor without its source, a damaged record): it is left out of
// the run, shown as a temporary citation of what it has, and keeps its record data.
std::string UnmatchedCitationText(const WT::Citation &c) {
    // Author Smith, year 1999, Ref ID 12 and pages 23 give "{Smith, 1999 #12@23}", and a Ref ID
    // alone gives "{#12}". The title is used only when author, year and Ref ID are all empty.
    std::string text = c.Author;
    if (!c.Year.empty())
        text += (text.empty() ? "" : ", ") + c.Year;
    if (!c.RecNum.empty())
        text += (text.empty() ? "#" : " #") + c.RecNum;
    if (text.empty())
        text = !c.IDText.empty() ? c.IDText : automation::kUnknownCitationSource;
    if (!c.Pages.empty())
        text += "@" + c.Pages;
    return "{" + text + "}";
}

// The citations of a request as the generator gets them: each resolved one is an element;
// an unmatched one has none (npos) and is named in `unmatched`.
struct ResolvedCitations {
    std::vector<CCiteElement> elements;
    // Has one entry for each citation of the request, while `elements` is shorter by the unmatched
    // ones, so the two must not be indexed alike.
    std::vector<size_t> elementOf;
    std::vector<size_t> unmatched;
};

void ResolveCitationsForFormat(ResolvedCitations &resolved, const FormatRequest &request, CVlOleDbHandler &lookup,
                               const COutputStyleDoc &style, WT::FormatResult &result, RunRecords &records,
                               ProgressContext &progress) {
    IAutomationHost *host = GetAutomationHost();
    bool groupHasElement = false;
    for (size_t i = 0; i < request.format.Citations.size(); ++i) {
        const WT::FormattedCitation &c = request.format.Citations[i];
        // A Contiguous of 0 starts a group, and the first citation does so whatever its value;
        // PlaceFormattedCitations must draw the same borders.
        if (i == 0 || c.Contiguous == 0)
            groupHasElement = false;
        CCiteElement e;
        // The first element of a group whose first citations were left out starts the group.
        e.callerNumber = groupHasElement ? c.Contiguous : 0;
        bool matched = true;
        if (!c.Note.empty()) {
            e.cited.note = c.Note;
            // EmbeddedRecords gets one entry for each citation, in the request's order; a note has
            // no record, so its entry is empty.
            result.EmbeddedRecords.emplace_back();
        } else {
            e.cited.prefix = CStyledString(c.Prefix);
            e.cited.suffix = CStyledString(c.Suffix);
            e.cited.citedPages = CStyledString(c.Pages);
            // Both exclusions together mean hidden, the same coding that MakeCitationFromRecord
            // writes.
            if (c.ExcludeAuth && c.ExcludeYear)
                e.cited.hidden = 1;
            else {
                e.cited.excludeAuthor = c.ExcludeAuth;
                e.cited.excludeDate = c.ExcludeYear;
            }
            uint32_t recNum = 0;
            if (FindCitationRecord(lookup, c, recNum)) {
                // A number not seen before gives a null slot, so a reference cited several times
                // is read once and its citations share the record.
                auto &slot = records.read[recNum];
                if (!slot) {
                    slot = std::make_unique<VLDBRecord>();
                    LookupSource(lookup).ReadRecordForStyle(recNum, style, *slot);
                }
                e.record = slot.get();
                const std::string name = DatabaseDisplayName(lookup.List(), recNum);
                if (std::find(result.DatabaseNames.begin(), result.DatabaseNames.end(), name) ==
                    result.DatabaseNames.end())
                    result.DatabaseNames.push_back(name);
            } else {
                // Records made for earlier citations are tried first, so a repeated citation gets
                // the same record and number. The test on e.record makes the first match win.
                for (auto &made : records.made)
                    if (e.record == nullptr && CitationMatchesRecord(c, *made)) {
                        e.record = made.get();
                        recNum = static_cast<uint32_t>(made->GetRecNum());
                    }
                if (e.record == nullptr) {
                    auto record = std::make_unique<VLDBRecord>();
                    if (ReadEmbeddedRecord(c.EmbeddedRecord, *record, host ? host->GetDefaultDefinition() : nullptr,
                                           RecordText::kWhole)) {
                        // The number comes from the count before the new record is added: the
                        // first gets kFirstDocumentRecord, the second one less. The raw pointer
                        // below is likewise taken before the move gives the record away.
                        recNum = automation::kFirstDocumentRecord - static_cast<uint32_t>(records.made.size());
                        record->SetRecNum(static_cast<int32_t>(recNum));
                        e.record = record.get();
                        records.made.push_back(std::move(record));
                    } else {
                        matched = false;
                    }
                }
            }
            e.recNum = recNum;
            result.EmbeddedRecords.push_back(matched ? WriteMdlRecord(*e.record) : c.EmbeddedRecord);
        }
        if (matched) {
            resolved.elementOf.push_back(resolved.elements.size());
            resolved.elements.push_back(std::move(e));
            groupHasElement = true;
        } else {
            resolved.elementOf.push_back(std::string::npos);
            resolved.unmatched.push_back(i);
        }
        progress.Report(automation::kTextResolvingCitations, static_cast<int32_t>(i) + 1);
    }
}

// An in-text citation takes the font of the text it stands in: the face and size that the
// formatter's stream starts with are no choice of the style, so its runs leave them out and
// keep what the style's template asks for (bold, italic, superscript...).
WT::StyledText InTextFont(const CStyledString &text) {
    WT::StyledText wire = ToWire(text);
    const CStreamFont start;
    for (WT::StyleRun &run : wire.runs) {
        std::string face = run.face, startFace = start.face;
        for (std::string *f : {&face, &startFace})
            std::transform(f->begin(), f->end(), f->begin(), [](unsigned char c) { return std::tolower(c); });
        // Face and size must both equal the start values, the case of the face being ignored. A
        // run in the start face but another size keeps both.
        if (run.size == start.size && face == startFace) {
            run.size = 0;
            run.face.clear();
        }
    }
    return wire;
}

// The formatted citations in the request's order: each group's text at its first citation,
// its unmatched citations' temporary texts after the text of the others, in their order.
void PlaceFormattedCitations(const FormatRequest &request, const ResolvedCitations &resolved,
                             const std::vector<CStyledString> &formatted, WT::FormatResult &result) {
    const std::vector<WT::FormattedCitation> &cites = request.format.Citations;
    // Citations after the first of a group keep the empty text set here, since the text of the
    // whole group goes to its first.
    result.FormattedCitations.assign(cites.size(), WT::StyledText());
    for (size_t first = 0; first < cites.size();) {
        size_t end = first + 1;
        while (end < cites.size() && cites[end].Contiguous != 0)
            ++end;
        CStyledString text;
        bool formattedPlaced = false;
        for (size_t i = first; i < end; ++i) {
            const size_t element = resolved.elementOf[i];
            // Texts are joined in the order met. With A matched, B unmatched and C matched, A
            // brings the group's formatted text, B adds its text in braces and C adds nothing. An
            // unmatched citation ahead of A puts its text in front.
            if (element == std::string::npos) {
                if (!text.IsEmpty())
                    text += ' ';
                text += UnmatchedCitationText(cites[i]).c_str();
            } else if (!formattedPlaced && element < formatted.size()) {
                if (!text.IsEmpty() && !formatted[element].IsEmpty())
                    text += ' ';
                text += formatted[element];
                formattedPlaced = true;
            }
        }
        result.FormattedCitations[first] = InTextFont(text);
        first = end;
    }
}

// The person is told which citations were left unformatted, by their place and text.
std::string UnmatchedCitationsMessage(const FormatRequest &request, const std::vector<size_t> &unmatched) {
    std::string text = unmatched.size() == 1 ? "1 citation was" : std::to_string(unmatched.size()) + " citations were";
    text += automation::kTextCitationsLeftUnformatted;
    for (size_t i : unmatched)
        text += "\ncitation " + std::to_string(i + 1) + " " + UnmatchedCitationText(request.format.Citations[i]);
    return text;
}

void FormatTimerProc() {
    // The request leaves the slot before it runs, so one queued meanwhile has the slot to itself.
    // After a replacement two timers were set for one remaining request, and the later one finds
    // the slot empty.
    std::unique_ptr<FormatRequest> request = std::move(PendingSlot());
    if (!request)
        return;
    try {
        RunFormatRequest(*request);
    } catch (const std::exception &e) {
        try {
            // The sink may throw here too; the inner catch keeps that from hiding the first error,
            // which is still shown.
            request->sink->OnAbort();
        } catch (const std::exception &) {
            // The add-in went away; there is no one left to tell.
        }
        if (IAutomationHost *host = GetAutomationHost())
            host->ShowError(e.what());
    }
}

} // namespace

void SetProgressClock(std::function<uint64_t()> clock) {
    // The function must not be empty: calling an empty std::function throws, which would end a run
    // at its first progress report.
    Clock() = std::move(clock);
}

std::string StyleDisplayName(const std::string &path) {
    IAutomationHost *host = GetAutomationHost();
    return MakeStyleDisplayName(path, host != nullptr ? host->GetStylesFolder() : std::string(), ".os");
}

std::string ResolveStyleName(const std::string &style) {
    std::error_code ec;
    const std::filesystem::path p(style);
    // An existing file, or an absolute path with an extension even if nothing is there, is taken
    // as it is. Other names go to the styles folder: "Vancouver" becomes the folder text followed
    // by "Vancouver.os". No separator is added, so the folder text must end with one. The
    // error_code form keeps the file test from throwing.
    if (std::filesystem::is_regular_file(p, ec) || (p.is_absolute() && p.has_extension()))
        return style;
    IAutomationHost *host = GetAutomationHost();
    return (host != nullptr ? host->GetStylesFolder() : std::string()) + style + ".os";
}

uint32_t QueueFormatRequest(std::unique_ptr<FormatRequest> request) {
    std::unique_ptr<FormatRequest> replaced = std::move(PendingSlot());
    // The new request is in place before the old sink is called, and an exception from that sink
    // is swallowed, so a failing old client does not cost the new one its timer.
    PendingSlot() = std::move(request);
    if (replaced) {
        // The replaced request's client would otherwise wait forever for an answer.
        try {
            replaced->sink->OnAbort();
        } catch (const std::exception &) {
        }
    }
    return vlcom::ComSetTimer(0, FormatTimerProc);
}

bool HasPendingFormatRequest() {
    return PendingSlot() != nullptr;
}

void RunFormatRequest(FormatRequest &request) {
    IAutomationHost *host = GetAutomationHost();
    if (host == nullptr)
        throw std::runtime_error("The program is not ready to format.");
    // The next creating call for this document's cache then rebuilds it from the citations as they
    // are by then.
    RemoveDocumentRecordCache(request.format.DocID);
    WT::FormatResult result;
    ProgressContext progress{request.sink.Get(), static_cast<int32_t>(request.format.Citations.size())};

    const std::string path = ResolveStyleName(request.format.Style);
    COutputStyleDoc style;
    // The style is opened before the current style and the recent list are touched, so a name that
    // cannot be opened leaves both as they were.
    if (!style.OpenFile(path, kOpenForFormatting))
        throw std::runtime_error("The output style \"" + request.format.Style + "\" could not be opened.");
    host->SetSettingText("Penroost", "Current Style", StyleDisplayName(path));
    host->AddRecentStyle(path);
    NotifyAddinStylesChanged();

    CVlOleDbHandler lookup(host->GetDatabaseList());
    RunRecords records;
    ResolvedCitations resolved;
    ResolveCitationsForFormat(resolved, request, lookup, style, result, records, progress);

    OSReferenceListSpec settings;
    settings.m_text = path;
    // The style's layouts go in first and the request's values after them; in the other order the
    // style would overwrite the citation order asked for. The cast limits this assignment to the
    // OSReferenceLayout part.
    static_cast<OSReferenceLayout &>(settings.m_referenceLayout) = style.m_referenceListStyle;
    settings.m_citationLayout = style.m_citationLayout;
    settings.m_citationLayoutEx = style.m_citationLayoutEx;
    settings.m_referenceLayout.m_sortOrder = request.format.ReflistOrder;
    settings.m_citationLayout.m_citationOrder = request.format.CitationOrder;
    settings.m_referenceLayout.m_numbering = request.format.NumberReferences;
    settings.m_referenceLayout.m_firstNumber = request.format.StartingRefnum;
    settings.m_fieldsLayout.m_showRefId = request.format.ShowRecordID;
    settings.m_fieldsLayout.m_showNotes = request.format.ShowNotes;
    settings.m_fieldsLayout.m_showAbstract = request.format.ShowAbstract;
    settings.m_fieldsLayout.m_showReprint = request.format.ShowReprint;
    settings.m_fieldsLayout.m_showKeywords = request.format.ShowKeywords;

    CStyledStringStream stream;
    CFormatHook2 hook(stream, result, progress);
    LookupSource source(lookup);
    std::vector<CStyledString> formatted;
    CGenBib().Generate(source, settings, resolved.elements, formatted, stream, hook);
    PlaceFormattedCitations(request, resolved, formatted, result);
    // At most two tab stops are passed on, and fewer when the stream's paragraph has fewer.
    for (int i = 0; i < 2 && i < stream.m_para.tabCount; ++i)
        result.TabPositions[static_cast<size_t>(i)] = stream.m_para.tabs[i].position;
    // The elements still point at these records, so nothing may read a record through them from
    // here on; the message below needs only the request and the indexes.
    records.read.clear();
    records.made.clear();
    request.sink->OnComplete(result);
    // The sink already has its result at this point, so citations left out do not turn the run
    // into an aborted one.
    if (!resolved.unmatched.empty())
        host->ShowError(UnmatchedCitationsMessage(request, resolved.unmatched));
}
