/*
 * Finds citations typed as delimited text, resolves them through the library server and prepares
 * the matched groups to become citation fields. ScanAndUpdateUnformattedCitations searches whole
 * stories and starts the insertion itself, while MatchTemporaryCitations looks only near the
 * selection and hands its matches to the caller. Both pass every group to
 * MatchUnformattedCitationText, which turns to the registered chooser for a citation the server
 * cannot resolve. Ignored citations are recorded in the document's state, which later passes
 * consult to leave their groups as text.
 */
#include "UnformattedCitations.h"

#include "AddinPrefs.h"
#include "AddinUtility.h"
#include "CommandErrors.h"
#include "CommandRoutines.h"
#include "DocumentObject.h"
#include "HostAccess.h"
#include "LinkText.h"
#include "Progress.h"
#include "ScopedLocks.h"
#include "TempCitationFinder.h"
#include "TempCitationParser.h"
#include "TextHelpers.h"
#include "ui_app.h"

#include <algorithm>
#include <cstdio>

namespace penroost {

namespace {

constexpr unsigned kIdsScanning = 22006, kIdsMatching = 22008, kIdsGroupLimit = 22060;
constexpr int kLookBehindChars = 1024;
constexpr char16_t kFieldBegin = 0x13, kFieldEnd = 0x15;

// Built on first use, so a chooser can be registered whatever the order of static initialisation.
CitationChooser &Chooser() {
    static CitationChooser chooser;
    return chooser;
}

void ShowProgressText(unsigned id) {
    ProgressSetText(link::ToAnsi(LoadResourceString(id)));
}

// Hides the progress window for the time of a dialog.
struct ProgressModal {
    ProgressModal() { SuspendProgress(); }
    ~ProgressModal() { ResumeProgress(); }
};

// The range's text without the fields inside it: from each field begin through its end.
std::u16string TextWithoutFields(const std::u16string &text) {
    std::u16string out;
    // Fields nest, so a depth is kept: in "a", begin, "x", begin, "y", end, "z", end, "b" only
    // "ab" is left. The text may start inside a field, so an end mark without its begin is dropped
    // and the depth never goes below 0.
    int depth = 0;
    for (char16_t c : text) {
        if (c == kFieldBegin) {
            ++depth;
        } else if (c == kFieldEnd) {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

// Whether a group in the text deserves matching: one none of whose citations the user
// chose to ignore (a group in which the parser finds no citation also qualifies).
bool HasQualifyingGroup(const std::u16string &text, const TempCitationParser &parser,
                        const DocumentState &state) {
    size_t from = 0;
    while (true) {
        const size_t left = text.find(parser.LeftDelimiter, from);
        if (left == std::u16string::npos)
            return false;
        const size_t inner = left + parser.LeftDelimiter.size();
        const size_t right = text.find(parser.RightDelimiter, inner);
        if (right == std::u16string::npos)
            return false;
        const std::u16string group = text.substr(inner, right - inner);
        bool ignored = false;
        std::u16string one;
        for (int i = 0; !ignored && parser.ExtractCitation(one, group, i); ++i)
            ignored = state.IsSkippedCitation(one);
        if (!ignored)
            return true;
        // Continues after the closing delimiter. With one-character delimiters and the text "{A}
        // {B}", the first group has left 0, inner 1 and right 2, so the next search starts at 3.
        from = right + parser.RightDelimiter.size();
    }
}

} // namespace

void SetCitationChooser(CitationChooser chooser) {
    Chooser() = std::move(chooser);
}

bool HasCitationChooser() {
    return static_cast<bool>(Chooser());
}

// Tells the user itself when the answer is false, so the caller has only to stop. A count equal to
// the limit is already refused.
bool CheckGroupCitationLimit(int count) {
    if (count < kGroupCitationLimit)
        return true;
    std::u16string pattern = LoadResourceString(kIdsGroupLimit);
    const size_t at = pattern.find(u"%d");
    if (at != std::u16string::npos)
        pattern.replace(at, 2, u"50");
    UiMessageBox(link::ToAnsi(pattern), MB_OK);
    return false;
}

// Resolves one group, given without its delimiters, appending its records to citations. The group
// stands or falls as a whole: one ignored citation leaves all of it as text, though records
// appended before that stay in the vector, so only a resolved result makes them usable.
int MatchUnformattedCitationText(WTDocumentImp &document, const TempCitationParser &parser,
                                 const std::u16string &text, std::vector<WT::Citation> &citations,
                                 wordproc::Range &range, bool &ignoreAll, WT::IMDLSink *sink,
                                 bool interactive, WT::TCounted<WT::IServer> &server) {
    if (CountTempCitations(parser, text) > kGroupCitationLimit)
        return kUnformattedIgnore; // never matched: it stays as text
    DocumentState &state = document.GetState();
    int groupCount = static_cast<int>(citations.size());
    std::u16string one;
    for (int index = 0; parser.ExtractCitation(one, text, index); ++index) {
        // Checked before the server is asked for, so a group that starts with an ignored citation
        // needs neither a server nor an open library.
        if (state.IsSkippedCitation(one))
            return kUnformattedIgnore;
        // The caller owns this reference and passes it again for the next group, so one server
        // serves the whole pass.
        if (!server)
            server = RequireLibraryServer();
        if (!PromptOpenLibraryIfNone())
            return kUnformattedCancelled;
        // Needed after a failed lookup too: its parsed parts shape the search text and are copied
        // to the records the user chooses.
        WT::Citation resolved;
        if (server->ResolveUnformatted(one, resolved, sink, interactive ? 0 : 1)) {
            citations.push_back(std::move(resolved));
            ++groupCount;
            continue;
        }
        // Only citations the server could not resolve get here, so after Ignore All the remaining
        // groups are still matched, just without a dialog.
        if (ignoreAll) {
            state.AddSkippedCitation(one);
            return kUnformattedIgnoreAll;
        }
        CitationSearchAnswer answer;
        {
            // The callers hold the screen and the revisions view still. These guards undo that
            // while the dialog is open, so the user sees the selected citation, and their scope
            // ends before the answer is handled.
            ProgressModal hidden;
            CRevisionsViewRestore usersView(document);
            CForceScreenUpdatingLock visible(document, true);
            range.Select();
            CitationSearchRequest request;
            // The server's parse of the typed citation searches without its prefix,
            // suffix and pages, which no record holds.
            request.searchText = TempCitationTextWithoutExtras(resolved, parser, parser.Unescape(one));
            request.contextRtf = BuildCitationContextRtf(range);
            request.groupCount = groupCount;
            if (Chooser())
                answer = Chooser()(request);
        }
        if (answer.result == kUnformattedIgnore) {
            state.AddSkippedCitation(one);
            return kUnformattedIgnore;
        }
        if (answer.result == kUnformattedIgnoreAll) {
            state.AddSkippedCitation(one);
            ignoreAll = true;
            return kUnformattedIgnoreAll;
        }
        if (answer.result != kIdOK) {
            state.SuspendInstantFormatting(); // the background formatter does not ask again
            return kUnformattedCancelled;
        }
        // The chosen record keeps what was typed around it.
        for (WT::Citation &c : answer.chosen) {
            c.IDText = resolved.IDText;
            c.ExcludeAuth = resolved.ExcludeAuth;
            c.ExcludeYear = resolved.ExcludeYear;
            c.Prefix = resolved.Prefix;
            c.Suffix = resolved.Suffix;
            c.Pages = resolved.Pages;
            citations.push_back(std::move(c));
        }
        // One answer may add several records, so the count is taken afresh: 2 in the group and 3
        // chosen gives 5 for the next request.
        groupCount = static_cast<int>(citations.size());
    }
    return kUnformattedResolved;
}

// Returns false when the pass was stopped, and true with changed still false when there was
// nothing to insert. No field is inserted until every group has been matched, so stopping during
// the matching leaves the typed text in place.
bool ScanAndUpdateUnformattedCitations(WTDocumentImp &document, int firstStory, bool &changed,
                                       WT::IMDLSink *sink, bool ask) {
    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    TempCitationParserUse shared;
    const TempCitationParser parser;
    changed = false;
    ShowProgressText(kIdsScanning);

    // Collect: the given story first, and when it holds none, every other story.
    std::vector<MatchedTempCitation> found;
    auto searchStory = [&](std::shared_ptr<wordproc::Range> story) {
        auto finder =
            document.CreateUnformatted(parser.LeftDelimiter, parser.RightDelimiter, std::move(story));
        while (finder->FindNext())
            found.push_back({finder->GetRange()->Duplicate(), {}});
    };
    std::shared_ptr<wordproc::Range> given;
    for (auto story = document.GetFirstStory(); story; story = document.GetNextStory(*story))
        if (firstStory != 0 && story->StoryType() == firstStory && !given)
            given = story;
    if (given)
        searchStory(given);
    // With firstStory 0, or a story the document lacks, given is null and every story is searched
    // here. Otherwise the given story is left out, having just been searched.
    if (found.empty())
        for (auto story = document.GetFirstStory(); story; story = document.GetNextStory(*story))
            if (!(given && story->StoryType() == firstStory))
                searchStory(story);
    if (found.empty())
        return true;

    const int count = static_cast<int>(found.size());
    // Collecting, matching and inserting each get a third of the bar: with 4 groups the range is 0
    // to 12, and matching starts at 4.
    ProgressSetPhaseRange(0, 3 * count, 0, 100);
    if (!ProgressSetPos(count))
        return false;

    ShowProgressText(kIdsMatching);
    // Without asking, the pass behaves as if Ignore All had been chosen already: unresolved
    // citations are recorded as skipped and no dialog opens.
    bool ignoreAll = !ask;
    WT::TCounted<WT::IServer> server;
    // The index moves on only past a resolved group; erasing an ignored one brings the next group
    // to the same index.
    for (size_t i = 0; i < found.size();) {
        if (!ProgressSetPos(count + static_cast<int>(i)))
            return false;
        MatchedTempCitation &entry = found[i];
        const std::u16string inner = parser.StripDelimiters(entry.range->Text());
        const int result = MatchUnformattedCitationText(document, parser, inner, entry.citations,
                                                        *entry.range, ignoreAll, sink, i == 0, server);
        if (result == kUnformattedResolved)
            ++i;
        else if (result == kUnformattedIgnore || result == kUnformattedIgnoreAll)
            found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
        else
            return false;
    }
    if (found.empty())
        return true;
    if (!InsertMatchedCitationFields(document, found, parser, count))
        return false;
    changed = true;
    return true;
}

// Changes no text: matches are appended to found for the caller. True means the search ran to its
// end, even if nothing matched; after false, found may still hold groups matched before the stop.
bool MatchTemporaryCitations(WTDocumentImp &document, std::vector<CitationFieldEntry> &found,
                             WT::IMDLSink *sink) {
    const TempCitationParser parser;
    auto selection = document.GetSelection();
    if (!selection)
        return false;
    // Before the caret, where the person typed, and after it, where a citation typed before
    // the caret moved back stands (Writer's caret is anywhere in the text the person edits).
    auto story = selection->Duplicate();
    story->WholeStory();
    auto near = selection->Duplicate();
    // Clamped to the story: a caret at 300 in a story from 0 to 5000 gives 0 to 1324.
    near->SetRange(std::max(story->Start(), selection->Start() - kLookBehindChars),
                   std::min(story->End(), selection->End() + kLookBehindChars));
    const std::u16string raw = near->Text();
    const std::u16string text = TextWithoutFields(raw);
    // These plain text checks come before the locks, the finder and the server, so text without a
    // group to match costs little.
    if (text.find(parser.LeftDelimiter) == std::u16string::npos ||
        text.find(parser.RightDelimiter) == std::u16string::npos)
        return false;
    if (!HasQualifyingGroup(text, parser, document.GetState()))
        return false;

    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    auto finder = document.CreateUnformatted(parser.LeftDelimiter, parser.RightDelimiter, near);
    bool ignoreAll = false, first = true;
    WT::TCounted<WT::IServer> server;
    while (finder->FindNext()) {
        auto range = finder->GetRange()->Duplicate();
        std::vector<WT::Citation> citations;
        const int result =
            MatchUnformattedCitationText(document, parser, parser.StripDelimiters(range->Text()), citations,
                                         *range, ignoreAll, sink, first, server);
        first = false;
        if (result == kUnformattedResolved)
            found.push_back({range, std::move(citations)});
        else if (result != kUnformattedIgnore && result != kUnformattedIgnoreAll)
            return false;
    }
    return true;
}

std::u16string TempCitationTextForDisplay(const std::u16string &stored) {
    if (IsThisProductActive())
        return stored;
    return TempCitationParser().Unescape(stored);
}

// Reverses TempCitationTextForDisplay, so both must test the same condition, or edited text would
// be stored with the wrong escaping.
std::u16string TempCitationTextFromDisplay(const std::u16string &shown) {
    if (IsThisProductActive())
        return shown;
    return TempCitationParser().Escape(shown);
}

} // namespace penroost
