#include "FormatPass.h"

#include "CitationScan.h"
#include "CitationWriter.h"
#include "VlNameTable.h"
#include "ComTypes.h"
#include "DocumentObject.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "TempCitationFinder.h"
#include "TempCitationParser.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace penroost {

namespace {

// Texts of the update.
constexpr char16_t kUpdatingCitations[] = u"Updating in-text citations...";
constexpr char16_t kUpdatingBibliography[] = u"Updating bibliography...";
// A temporary citation of more citations than this is left for the user.
constexpr int kMaxCitationsInGroup = 50;

std::u16string Number(size_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The sink of one request: progress goes to the pass's progress, the result is kept.
class PassSink : public WT::IFormatSink {
public:
    explicit PassSink(const PassProgress &progress) : m_progress(&progress) {}
    bool OnUpdate(const std::u16string &message, int minimum, int maximum, int value) override {
        if (m_progress == nullptr)
            return !detached; // a pass that stopped waiting asks the program to stop
        if (!*m_progress)
            return true;
        const int span = maximum - minimum;
        const int percent = span > 0 ? 20 + static_cast<int>(70LL * (value - minimum) / span) : 20;
        cancelled = !(*m_progress)(percent, message);
        return !cancelled;
    }
    void OnAbort() override { aborted = true; }
    void OnComplete(WT::IFormatResult *r) override {
        if (!detached)
            result = WT::TCounted<WT::IFormatResult>::Share(r);
    }
    bool Done() const { return aborted || static_cast<bool>(result); }
    // The pass has ended: the program's connection may still hold the sink and call it, but
    // the progress it reported to belonged to the pass.
    void Detach() {
        detached = true;
        m_progress = nullptr;
    }

    bool aborted = false, cancelled = false, detached = false;
    WT::TCounted<WT::IFormatResult> result;

private:
    const PassProgress *m_progress;

protected:
    ~PassSink() = default;
};

// Citations as a field gives them back once written (the embedded records' XML is read and
// written again on the way), so that what is already there compares equal.
std::vector<WT::Citation> AsStored(const std::vector<WT::Citation> &citations) {
    std::vector<WT::Citation> stored;
    if (ParseCitationXml(WriteCitationXml(citations), stored) == 0)
        return citations;
    return stored;
}

bool Progress(const FormatPassOptions &options, int position, const std::u16string &text) {
    return !options.progress || options.progress(position, text);
}

void Tell(const FormatPassOptions &options, FormatPassSummary &summary, std::u16string message) {
    summary.message = std::move(message);
    if (options.report)
        options.report(summary.message);
}

} // namespace

WT::FormatSpec BuildFormatSpec(IFormatPassDocument &document,
                               const std::vector<WT::FormattedCitation> &entries, WT::IFormatSink *sink) {
    const WT::LayoutSpec layout = document.Layout();
    WT::FormatSpec spec;
    spec.DocName = document.Name();
    spec.DocID = document.Identity();
    spec.Style = layout.Style;
    spec.StartingRefnum = layout.StartingRefnum;
    spec.Citations = entries;
    spec.Sink = sink;
    return spec;
}

std::optional<std::u16string> CheckFormatResult(const WT::FormatResult &result, size_t entries) {
    if (result.Citations.size() == entries && result.ReferenceData.size() == entries)
        return std::nullopt;
    return u"The library program answered with " + Number(result.Citations.size()) +
           u" formatted citations and " + Number(result.ReferenceData.size()) + u" records for the " +
           Number(entries) +
           u" citations of the document, so the document was left unchanged. Format it again.";
}

FormatPassSummary ApplyFormatResult(IFormatPassDocument &document,
                                    const std::vector<WT::FormattedCitation> &entries,
                                    const WT::FormatResult &result, const FormatPassOptions &options) {
    FormatPassSummary summary;
    summary.citations = entries.size();
    if (std::optional<std::u16string> refusal = CheckFormatResult(result, entries.size())) {
        summary.outcome = PassOutcome::kRefused;
        Tell(options, summary, std::move(*refusal));
        return summary;
    }
    if (!Progress(options, 90, kUpdatingCitations)) {
        summary.outcome = PassOutcome::kCancelled;
        return summary;
    }
    // Every field is read before any is written: the host re-reads its fields after each
    // change, so reading between writes would cost a walk of the story per read.
    struct GroupWrite {
        size_t first;
        std::vector<size_t> later; // the first entry of each further field of the group
        bool textChanged, dataChanged;
        CStyledString text;
        std::vector<WT::Citation> citations;
    };
    std::vector<GroupWrite> writes;
    // Held from here, as the person may have moved it while the request was outstanding.
    const std::shared_ptr<void> selection = document.KeepSelection();
    const size_t n = entries.size();
    for (size_t first = 0; first < n;) {
        const WT::FormattedCitation &lead = entries[first];
        GroupWrite w{first, {}, false, false, {}, {}};
        size_t end = first + 1;
        if (options.webEdition && !lead.Note.empty()) {
            // The web edition writes a citation with a note alone, the note as its text.
            w.text = CStyledString(lead.Note);
            w.textChanged = w.text.Text() != document.FieldText(first);
        } else {
            while (end < n && entries[end].Contiguous != 0 &&
                   !(options.webEdition && !entries[end].Note.empty()))
                ++end;
            w.text = result.Citations[first];
            if (w.text.IsEmpty() && !lead.Note.empty())
                w.text = CStyledString(lead.Note);
            w.citations.reserve(end - first);
            for (size_t k = first; k < end; ++k) {
                WT::Citation c = entries[k];
                c.MDL = result.ReferenceData[k];
                w.citations.push_back(std::move(c));
                if (k > first && !document.SameField(k - 1, k))
                    w.later.push_back(k);
            }
            w.textChanged = w.text.Text() != document.FieldText(first);
            w.dataChanged = !w.later.empty() || AsStored(w.citations) != document.FieldCitations(first);
        }
        if (w.textChanged || w.dataChanged)
            writes.push_back(std::move(w));
        first = end;
    }
    for (GroupWrite &w : writes) {
        for (size_t k : w.later)
            document.DeleteField(k);
        summary.fieldsDeleted += w.later.size();
        document.SetFormatted(w.first, w.textChanged, w.text, w.dataChanged, w.citations);
        ++summary.fieldsWritten;
    }
    if (!Progress(options, 100, kUpdatingBibliography)) {
        summary.outcome = PassOutcome::kCancelled;
        return summary;
    }
    document.WriteBibliography(result, document.Layout());
    summary.outcome = PassOutcome::kFormatted;
    return summary;
}

namespace {

// Why one citation of a temporary citation found no reference: how many the library's search
// for its text lists (none, or more than one: after a second import of one file every
// reference is there twice).
std::u16string WhyUnresolved(WT::IServer &server, WT::IMDLSink *sink, const std::u16string &one) {
    int count = -1;
    try {
        WT::SearchSpec spec;
        spec.Text = one;
        WT::IRecordSet *set = nullptr;
        if (server.SearchLibrary(spec, &set, sink) && set != nullptr) {
            count = set->GetCount();
            set->Release();
        }
    } catch (const vlcom::CComError &) {
        // The count only words the message.
    }
    const std::u16string quoted = u"\"" + one + u"\"";
    if (count == 0)
        return quoted + u" matches no reference in the open libraries";
    if (count > 1)
        return quoted + u" matches " + Number(static_cast<size_t>(count)) +
               u" references in the open libraries; choose one with Find Citation";
    return quoted + u" does not name exactly one reference in the open libraries";
}

} // namespace

std::u16string LeftCitationsMessage(const std::vector<std::u16string> &left) {
    std::u16string text =
        left.size() == 1 ? u"1 temporary citation was" : Number(left.size()) + u" temporary citations were";
    text += u" left as typed:";
    for (const std::u16string &line : left)
        text += u"\n" + line;
    return text;
}

void ConvertTempCitations(IFormatPassDocument &document, WT::IServer &server, WT::IMDLSink *sink,
                          FormatPassSummary &summary) {
    TempCitationParserUse use;
    const TempCitationParser parser;
    std::vector<std::u16string> left; // from the last
    // Replacing one changes no position of those before it: walk from the last.
    for (size_t i = document.FindTempCitations(); i-- > 0;) {
        const std::u16string text = document.TempCitationText(i);
        const std::u16string inner = parser.StripDelimiters(text);
        const int count = CountTempCitations(parser, inner);
        std::vector<WT::Citation> citations;
        std::u16string why;
        if (count > kMaxCitationsInGroup)
            why = u"it holds more than " + Number(kMaxCitationsInGroup) + u" citations";
        else if (count <= 0)
            why = u"it holds no citation";
        for (int k = 0; why.empty() && k < count; ++k) {
            std::u16string one;
            WT::Citation c;
            if (!parser.ExtractCitation(one, inner, k))
                why = u"it holds no citation";
            else if (!server.ResolveUnformatted(one, c, sink, 0))
                why = WhyUnresolved(server, sink, one);
            citations.push_back(std::move(c));
        }
        if (!why.empty()) {
            ++summary.unmatched;
            std::u16string place = document.TempCitationPlace(i);
            left.push_back(text + (place.empty() ? u"" : u" " + place) + u": " + why + u".");
            continue;
        }
        document.ReplaceTempCitation(i, text, citations);
        ++summary.converted;
    }
    summary.left.insert(summary.left.end(), left.rbegin(), left.rend());
}

namespace {

FormatPassSummary RunConvertedPass(IFormatPassDocument &document, WT::IServer &server,
                                   const FormatPassOptions &options, const FormatPassSummary &converted);

} // namespace

FormatPassSummary RunFormattingPass(IFormatPassDocument &document, WT::IServer &server, WT::IMDLSink *sink,
                                    const FormatPassOptions &options) {
    FormatPassSummary converted;
    // What fails part way, from the first conversion to the bibliography, leaves the temporary
    // citations as they were typed; the error goes on to the caller.
    try {
        if (options.convertTempCitations)
            ConvertTempCitations(document, server, sink, converted);
        return RunConvertedPass(document, server, options, converted);
    } catch (...) {
        try {
            document.RevertTempCitations();
        } catch (...) {
            // the host is gone or refuses: the first failure is the one to tell
        }
        throw;
    }
}

namespace {

FormatPassSummary RunConvertedPass(IFormatPassDocument &document, WT::IServer &server,
                                   const FormatPassOptions &options, const FormatPassSummary &converted) {
    if (!converted.left.empty() && options.reportLeftCitations && options.report)
        options.report(LeftCitationsMessage(converted.left));
    auto keep = [&](FormatPassSummary s) {
        s.converted = converted.converted;
        s.unmatched = converted.unmatched;
        s.left = converted.left;
        return s;
    };

    std::vector<WT::FormattedCitation> entries;
    FormatPassSummary summary;
    if (!document.ScanCitations(entries)) {
        summary.outcome = PassOutcome::kCancelled;
        return keep(summary);
    }
    summary.citations = entries.size();
    if (entries.empty()) {
        if (document.HasBibliography())
            document.DeleteBibliography();
        summary.outcome = PassOutcome::kNoCitations;
        return keep(summary);
    }

    // The flag stays raised until the answer is written or the request ended.
    struct FlagRaised {
        IFormatPassDocument &doc;
        explicit FlagRaised(IFormatPassDocument &d) : doc(d) { doc.SetFormattingFlag(true); }
        ~FlagRaised() { doc.SetFormattingFlag(false); }
    } flag(document);
    auto *requestSink = Kestrelwood::NewCounted<PassSink>(options.progress);
    auto held = WT::TCounted<PassSink>::Adopt(requestSink);
    struct DetachAtEnd {
        PassSink *sink;
        ~DetachAtEnd() { sink->Detach(); }
    } detachAtEnd{requestSink};
    WT::FormatSpec spec = BuildFormatSpec(document, entries, requestSink);
    server.FormatBibliography(spec);
    const bool answered =
        requestSink->Done() || (options.wait && options.wait([&] { return requestSink->Done(); }));
    if (requestSink->cancelled) {
        summary.outcome = PassOutcome::kCancelled;
        return keep(summary);
    }
    if (!answered || !requestSink->result) {
        summary.outcome = PassOutcome::kAborted;
        Tell(options, summary, u"The library program ended the formatting request without a result.");
        return keep(summary);
    }
    return keep(ApplyFormatResult(document, entries, requestSink->result->Result, options));
}

} // namespace

// ---- the document object's binding ----

namespace {

// "in the main text, paragraph 4": the story and the paragraph of the story the range starts in.
std::u16string PlaceOf(const wordproc::Range &range) {
    auto story = range.Duplicate();
    story->WholeStory();
    const std::u16string text = story->Text();
    const size_t end =
        std::min(text.size(), static_cast<size_t>(std::max(0, range.Start() - story->Start())));
    size_t paragraph = 1;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == wordproc::kParagraphMark)
            ++paragraph;
    static constexpr vl::os::CodeRow<const char16_t *> kStoryNames[] = {
        {wordproc::wdMainTextStory, u"the main text"},
        {wordproc::wdFootnotesStory, u"the footnotes"},
        {wordproc::wdEndnotesStory, u"the endnotes"},
        {wordproc::wdCommentsStory, u"the comments"},
        {wordproc::wdTextFrameStory, u"a text frame"}};
    const char16_t *name = vl::os::LookupCode(kStoryNames, range.StoryType(), u"a header or footer");
    return u"in " + std::u16string(name) + u", paragraph " + Number(paragraph);
}

class DocumentPassBinding : public IFormatPassDocument {
public:
    explicit DocumentPassBinding(std::shared_ptr<WTDocumentImp> doc) : m_doc(std::move(doc)) {}

    std::u16string Name() override { return m_doc->GetName(); }
    int32_t Identity() override {
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&m_doc->PeekWordDocument()));
    }
    WT::LayoutSpec Layout() override { return m_doc->GetLayoutSpec(); }
    void SetFormattingFlag(bool on) override { m_doc->GetState().formatting = on ? 1 : 0; }

    // The temporary citations are kept as positions of their stories, not as ranges: the
    // pass replaces them from the last, so an edit never moves those still to come, and no
    // range of theirs has to follow every edit of the pass.
    size_t FindTempCitations() override {
        m_temps.clear();
        m_made.clear();
        m_tempStories.clear();
        for (const auto &t : m_doc->FindTempCitations()) {
            auto range = t->GetRange();
            // A citation field shows its temporary text until it is formatted: text inside a
            // field is the field's, never a temporary citation to replace.
            if (range->StartsInsideField())
                continue;
            auto story = range->Duplicate();
            story->WholeStory();
            if (m_tempStories.empty() || !m_tempStories.back()->IsEqual(*story))
                m_tempStories.push_back(std::move(story));
            m_temps.push_back({m_tempStories.size() - 1, range->Start(), range->End()});
        }
        return m_temps.size();
    }
    std::u16string TempCitationText(size_t index) override { return TempRange(index)->Text(); }
    std::u16string TempCitationPlace(size_t index) override { return PlaceOf(*TempRange(index)); }
    void ReplaceTempCitation(size_t index, const std::u16string &text,
                             const std::vector<WT::Citation> &citations) override {
        std::shared_ptr<wordproc::Field> field =
            m_doc->InsertCitationField(*TempRange(index), CStyledString(text), citations);
        if (field)
            m_made.push_back({std::move(field), text});
    }
    // From the last made, so that each one's place is still where it was made.
    void RevertTempCitations() override {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            if (std::shared_ptr<wordproc::Range> whole = GetWholeFieldRange(*it->field))
                whole->SetText(it->text);
        m_made.clear();
    }

    bool ScanCitations(std::vector<WT::FormattedCitation> &entries) override {
        DocumentState &state = m_doc->GetState();
        const bool whole = penroost::ScanCitations(*m_doc, state.scanned);
        entries.clear();
        for (const ScannedCitation &c : state.scanned)
            entries.push_back(c.data);
        return whole;
    }
    bool SameField(size_t entry, size_t other) override { return Field(entry).get() == Field(other).get(); }
    std::u16string FieldText(size_t entry) override { return Field(entry)->Result()->Text(); }
    std::vector<WT::Citation> FieldCitations(size_t entry) override {
        std::vector<WT::Citation> cites;
        if (!CitationOf(*m_doc, m_doc->GetState().scanned.at(entry))->GetCitations(cites))
            cites.clear();
        return cites;
    }
    // The entries of the deleted field then point at the field of the group they joined.
    void DeleteField(size_t entry) override {
        std::vector<ScannedCitation> &scanned = m_doc->GetState().scanned;
        const std::shared_ptr<wordproc::Field> gone = scanned.at(entry).field;
        gone->Delete();
        for (ScannedCitation &c : scanned)
            if (c.field == gone)
                c.field = scanned[entry - 1].field;
    }
    // A citation of the word processor's own kind gets a new field: its entries follow it.
    void SetFormatted(size_t entry, bool textChanged, const CStyledString &text, bool dataChanged,
                      const std::vector<WT::Citation> &citations) override {
        std::vector<ScannedCitation> &scanned = m_doc->GetState().scanned;
        const std::shared_ptr<wordproc::Field> before = scanned.at(entry).field;
        auto citation = CitationOf(*m_doc, scanned[entry]);
        citation->SetFormatted(textChanged, text, dataChanged, citations);
        if (auto after = citation->GetField(); after && after != before)
            for (ScannedCitation &c : scanned)
                if (c.field == before)
                    c.field = after;
    }

    bool HasBibliography() override { return m_doc->HasReferenceList(); }
    // A document left without citations keeps no bibliography, not even an empty one.
    void DeleteBibliography() override { m_doc->GetReferenceList()->Delete(); }
    void WriteBibliography(const WT::FormatResult &result, const WT::LayoutSpec &layout) override {
        m_doc->GetReferenceList()->Write(result, layout);
    }
    std::shared_ptr<void> KeepSelection() override { return std::make_shared<KeptSelection>(*m_doc); }

private:
    const std::shared_ptr<wordproc::Field> &Field(size_t entry) const {
        return m_doc->GetState().scanned.at(entry).field;
    }

    std::shared_ptr<WTDocumentImp> m_doc;
    struct TempPlace {
        size_t story; // into m_tempStories
        int start, end;
    };
    std::shared_ptr<wordproc::Range> TempRange(size_t index) {
        const TempPlace &t = m_temps.at(index);
        auto r = m_tempStories.at(t.story)->Duplicate();
        r->SetRange(t.start, t.end);
        return r;
    }
    std::vector<TempPlace> m_temps;
    struct Made {
        std::shared_ptr<wordproc::Field> field;
        std::u16string text; // as typed
    };
    std::vector<Made> m_made; // this pass's fields made of temporary citations
    std::vector<std::shared_ptr<wordproc::Range>> m_tempStories; // each story that holds some, whole
};

} // namespace

std::unique_ptr<IFormatPassDocument> BindFormatPassDocument(std::shared_ptr<WTDocumentImp> document) {
    return std::make_unique<DocumentPassBinding>(std::move(document));
}

} // namespace penroost
