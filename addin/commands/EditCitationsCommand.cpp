// Edit Citation(s), Exclude Author and Exclude Year.
#include "CommandContext.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "HostAccess.h"
#include "ScopedLocks.h"
#include "TempCitationParser.h"
#include "TextHelpers.h"
#include "WideStyledString.h"

#include <algorithm>

namespace penroost {

namespace {

constexpr unsigned kIdsNoEditableCitations = 22042;
constexpr size_t kContextWords = 5;
constexpr size_t kContextMaxChars = 30;

bool IsLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r' || c == wordproc::kLineBreak;
}

// The text of a span of a story as it reads: field codes and structure characters left out.
std::u16string VisibleText(const std::u16string &text, size_t from, size_t to) {
    // Begin, code, separator, "(Smith, 1999)", end gives just "(Smith, 1999)". A field nested in
    // another's code stays hidden even in its result, because one open field still in its code is
    // enough to drop a character. Separators and ends without a begin in the span are ignored.
    std::u16string out;
    std::vector<bool> inCode; // per open field: still in its code
    for (size_t i = from; i < to && i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == wordproc::kFieldBegin) {
            inCode.push_back(true);
        } else if (c == wordproc::kFieldSeparator) {
            if (!inCode.empty())
                inCode.back() = false;
        } else if (c == wordproc::kFieldEnd) {
            if (!inCode.empty())
                inCode.pop_back();
        } else if (c != wordproc::kContentControlStart && c != wordproc::kContentControlEnd &&
                   std::find(inCode.begin(), inCode.end(), true) == inCode.end()) {
            out += c;
        }
    }
    return out;
}

// The last `words` words of the text with what separates them.
std::u16string LastWords(const std::u16string &text, size_t words) {
    // Walks back from the end, over blanks and then over a word, once per word: for "a b c d" and
    // two words the start moves from 7 to 6 to 4, giving "c d". Only the blank separates words,
    // and a text with fewer words comes back whole.
    size_t at = text.size();
    for (size_t n = 0; n < words && at > 0; ++n) {
        while (at > 0 && text[at - 1] == u' ')
            --at;
        while (at > 0 && text[at - 1] != u' ')
            --at;
    }
    return text.substr(at);
}

// Removes the word together with the blanks behind it, so each call shortens a text that isn't
// empty; the loop in CitationContextText needs this to end. A text of one word becomes empty.
std::u16string DropFirstWord(const std::u16string &text) {
    size_t at = 0;
    while (at < text.size() && text[at] != u' ')
        ++at;
    while (at < text.size() && text[at] == u' ')
        ++at;
    return text.substr(at);
}

// The counter belongs to the caller and runs on from call to call: starting at 0, two marks become
// "1" and "2" and leave it at 2.
void NumberNoteMarks(std::u16string &text, int &counter) {
    std::u16string out;
    for (char16_t c : text) {
        if (c != wordproc::kNoteReference) {
            out += c;
            continue;
        }
        const std::string number = std::to_string(1 + counter++);
        out.append(number.begin(), number.end());
    }
    text = std::move(out);
}

// The context of a citation: up to five words before it in its paragraph (fewer until it
// is shorter than 31 characters), "(...)", and the rest of its line after it.
std::u16string CitationContextText(const wordproc::Range &whole, int &noteCounter) {
    const auto [text, start, end] = PlaceInStory(whole);
    // The search begins one character before the citation, and a start of 0 is handled apart
    // because 0 - 1 would wrap around. Without an earlier paragraph mark the paragraph starts at
    // the story's beginning.
    const size_t mark = text.find_last_of(u'\r', start == 0 ? 0 : start - 1);
    const size_t paragraphStart = start == 0 || mark == std::u16string::npos ? 0 : mark + 1;
    std::u16string before = LastWords(VisibleText(text, paragraphStart, start), kContextWords);
    // A single word of 31 or more characters is dropped whole, which leaves nothing before the
    // citation.
    while (before.size() > kContextMaxChars)
        before = DropFirstWord(before);
    if (const size_t cut = before.find_last_of(u"\n\r\v"); cut != std::u16string::npos)
        before.erase(0, cut + 1);
    // In a last paragraph without a mark, find returns npos and min turns it into the end of the
    // text.
    const size_t paragraphEnd = std::min(text.find(u'\r', end), text.size());
    std::u16string after = VisibleText(text, end, paragraphEnd);
    for (size_t i = 0; i < after.size(); ++i)
        if (IsLineEnd(after[i])) {
            after.resize(i);
            break;
        }
    NumberNoteMarks(before, noteCounter);
    NumberNoteMarks(after, noteCounter);
    // A citation alone in its paragraph has no surroundings to show, so its own visible text
    // stands in for them.
    if (before.empty() && after.empty()) {
        const std::u16string own = VisibleText(text, start, end);
        return own.empty() ? u"(...)" : own;
    }
    return before + u"(...)" + after;
}

} // namespace

// Expects `selected` to be -1 on entry, since any other value is kept. Every record becomes one
// row, carrying the group number for display and the field number by which ApplyEditedCitations
// finds its way back.
bool CollectEditableCitations(WTDocumentImp &document, std::vector<EditCitationItem> &items, int &selected) {
    const auto selection = document.GetSelection();
    int group = -1, field = 0, noteCounter = 0;
    for (auto citation = document.GetFirstCitation(&WTDocumentImp::IsCitationField); citation;
         citation = citation->Next()) {
        std::vector<WT::Citation> records;
        citation->GetCitations(records);
        // Fields without records don't advance `field`; ApplyEditedCitations has to skip the same
        // ones or the rows would land in the wrong fields.
        if (records.empty())
            continue;
        const auto whole = GetWholeFieldRange(*citation->GetField());
        // Tested both ways round: the selection may lie inside the field or cover it. The row
        // index is taken before this field's rows are added, so it names the first of them.
        if (selected == -1 && (selection->InRange(*whole) || whole->InRange(*selection)))
            selected = static_cast<int>(items.size());
        bool noteSeen = false;
        std::u16string context;
        for (size_t i = 0; i < records.size(); ++i) {
            // From the first note on, each record starts a group of its own. Records A, note, B in
            // the first field get groups 0, 1 and 2, all with field 0; without a note all three
            // would share group 0.
            noteSeen = noteSeen || !records[i].Note.empty();
            if (noteSeen || i == 0) {
                context = CitationContextText(*whole, noteCounter);
                ++group;
            }
            items.push_back({records[i], context, group, field});
        }
        ++field;
    }
    return !items.empty();
}

// Relies on the document still having the citation fields, in the same order, that
// CollectEditableCitations counted.
bool ApplyEditedCitations(WTDocumentImp &document, const std::vector<EditCitationItem> &items) {
    bool changed = false;
    int field = 0;
    auto citation = document.GetFirstCitation(&WTDocumentImp::IsCitationField);
    while (citation) {
        // Taken before the field can be deleted or rewritten below.
        auto next = citation->Next();
        std::vector<WT::Citation> old;
        citation->GetCitations(old);
        if (old.empty()) {
            citation = next;
            continue;
        }
        // Rows are keyed by their field, not by the group numbers shown: a field that mixes
        // a note with other citations shows several groups but is written back as one.
        std::vector<WT::Citation> edited;
        for (const EditCitationItem &item : items)
            if (item.field == field)
                edited.push_back(item.citation);
        // No rows left means that all citations of this field were removed in the dialog.
        if (edited.empty()) {
            citation->Delete();
            changed = true;
        } else if (edited != old) {
            citation->SetFormatted(true, CStyledString(FormatTempCitationGroup(edited)), true, edited);
            changed = true;
        }
        ++field;
        citation = next;
    }
    return changed;
}

void EditCitationsCommand() {
    auto document = RequireCommandDocument();
    PausedBackground paused;
    bool changed = false;
    {
        CScreenUpdatingLock screen(*document);
        CRevisionsViewLock revisions(*document);
        std::vector<EditCitationItem> items;
        int selected = -1;
        if (!CollectEditableCitations(*document, items, selected))
            StopWithMessage(kIdsNoEditableCitations);
        auto &dialog = RequireDialog(GetCommandDialogs().editCitations);
        bool ok = false;
        {
            // Lifts the outer screen lock just while the dialog is open.
            CForceScreenUpdatingLock visible(*document, true);
            ok = dialog.Run(items, selected < 0 ? 0 : selected);
        }
        if (ok)
            changed = ApplyEditedCitations(*document, items);
    }
    // The format pass runs after the block, once the screen and revision locks are released; the
    // background formatter is still paused.
    if (changed)
        FormatEditedDocument(document);
}

void UpdateChangedRecordCitations(const ChangedRecord &change) {
    if (!change.match)
        return; // the sibling program's notification names no identifier: nothing matches
    auto app = HostApplication();
    if (!app)
        return;
    PausedBackground paused;
    const std::shared_ptr<WTDocumentImp> active = CommandDocument();
    bool activeChanged = false;
    auto documents = app->GetDocuments();
    // The word processor's collections count from 1.
    for (int i = 1; i <= documents->Count(); ++i) {
        const auto word = documents->Item(i);
        const bool isActive = active && active->GetWordDocument() == word;
        // The active document keeps its existing object, the one later handed to the format pass.
        const auto document = isActive ? active : std::make_shared<WTDocumentImp>(app, word);
        for (auto citation = document->GetFirstCitation(&WTDocumentImp::IsCitationField); citation;
             citation = citation->Next()) {
            std::vector<WT::Citation> records;
            citation->GetCitations(records);
            bool changed = false;
            for (WT::Citation &r : records) {
                // Author, year and identifier must all match, so a citation that shares only
                // author and year stays as it is.
                if (r.Author == change.oldAuthor && r.Year == change.oldYear && r.IDText == change.oldId) {
                    r.Author = change.newAuthor;
                    r.Year = change.newYear;
                    r.IDText = change.newId;
                    changed = true;
                }
            }
            // Only fields with a replaced record are written.
            if (!changed)
                continue;
            citation->SetFormatted(true, CStyledString(FormatTempCitationGroup(records)), true, records);
            activeChanged = activeChanged || isActive;
        }
    }
    // Other documents are formatted again when they are next formatted.
    if (activeChanged)
        FormatEditedDocument(active);
}

void ToggleExcludeCommand(bool author, bool year) {
    auto document = RequireCommandDocument();
    PausedBackground paused;
    bool changed = false;
    {
        CRevisionsViewLock revisions(*document);
        auto citation = GetSingleCitationAtInsertionPoint(*document);
        if (!citation)
            return;
        std::vector<WT::Citation> records;
        citation->GetCitations(records);
        // Covers a field without records too, so records[0] below exists.
        if (records.size() != 1)
            return; // a group of several is left alone
        CScreenUpdatingLock screen(*document);
        // Each switch is flipped on its own: with `author` alone, the year's setting stays as it
        // was.
        if (author)
            records[0].ExcludeAuth = records[0].ExcludeAuth ? 0 : 1;
        if (year)
            records[0].ExcludeYear = records[0].ExcludeYear ? 0 : 1;
        // Only the records change here and no text is supplied; the format pass below follows with
        // the flags in place.
        citation->SetFormatted(false, CStyledString(), true, records);
        changed = true;
    }
    if (changed)
        FormatEditedDocument(document);
}

} // namespace penroost
