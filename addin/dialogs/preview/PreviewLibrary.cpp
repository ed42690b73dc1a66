/*
 * Runs one of the citation dialogs against a small built-in bird library and prints the outcome
 * for an on-screen test to read. RunCitationDialog installs NewBirdServer as the server factory
 * before it opens a dialog. Searches reach BirdServerImpl, which answers with a BirdRecordsImpl
 * over the rows that Matches picked. Record ids are positions in kBirds plus one, and the record
 * set relies on that in every lookup by id.
 */
#include "PreviewLibrary.h"

#include "CitationDialogRunners.h"
#include "CitationSearchDialog.h"
#include "FakeServer.h"
#include "IBaseKestrelwood.h"
#include "LinkText.h"
#include "ServerInterfaces.h"
#include "UnformattedCitations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace penroost::preview {

namespace {

struct Bird {
    const char16_t *author, *year, *title, *caption;
};
// The order fixes the record ids: the first entry is id 1, the fifth id 5. Moving an entry changes
// ids and figure file names, and so what a test reads.
const Bird kBirds[] = {
    {u"Avis, A.", u"1999", u"Migration of the common crane", u"Flight paths"},
    {u"Brant, B.", u"2003", u"Crane courtship in the marsh", u"A dancing pair"},
    {u"Coot, C.", u"2010", u"Wetland birds of the north", u"Nesting sites"},
    {u"Dunlin, D.", u"2015", u"Heron and crane feeding habits", u"Stomach contents"},
    {u"Egret, E.", u"2020", u"A survey of cranes", u"Counts by year"},
};

// A search result held as positions in kBirds. Sorting reorders these positions and leaves the
// table alone.
class BirdRecordsImpl : public WT::IRecordSet {
public:
    explicit BirdRecordsImpl(std::vector<int> rows) : m_rows(std::move(rows)) {}
    void GetRow(int index, WT::RecordSetRow &row) override {
        // The checked access throws for an index outside the result, negative ones included, so
        // the next line can index directly.
        const Bird &b = kBirds[m_rows.at(static_cast<size_t>(index))];
        // The id belongs to the bird and not to the row, so it survives sorting: with rows {1, 3},
        // row 0 has id 2.
        row.ID.ID = m_rows[static_cast<size_t>(index)] + 1;
        row.Columns = {b.author, b.year, b.title, b.caption};
    }
    // Both ends are included and clipped to the result: -2 to 9 over three rows gives rows 0 to 2.
    // Earlier contents of the vector are dropped.
    void GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) override {
        rows.clear();
        for (int i = std::max(first, 0); i <= last && i < GetCount(); ++i) {
            rows.emplace_back();
            GetRow(i, rows.back());
        }
    }
    // Reports no match for any text.
    int Find(int, int, const std::u16string &) override { return -1; }
    void Sort(int16_t column, bool ascending) override {
        std::sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
            const std::u16string x = Column(a, column), y = Column(b, column);
            // Descending order swaps the operands instead of negating the result, because
            // std::sort needs equal texts to compare false both ways.
            return ascending ? x < y : y < x;
        });
    }
    int GetCount() override { return static_cast<int>(m_rows.size()); }
    std::u16string GetDatabase(const WT::RecordID &) override { return u"Birds.vlb"; }
    // Expects an id that GetRow handed out, 1 to 5 with the present table; the id is not checked
    // here or in the two methods below.
    void GetCitation(const WT::RecordID &id, WT::Citation &c) override {
        c.Author = kBirds[id.ID - 1].author;
        c.Year = kBirds[id.ID - 1].year;
    }
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) override {
        const Bird &b = kBirds[id.ID - 1];
        // Labels and values alternate, one line each.
        lines = {CStyledString(u"Author"), CStyledString(b.author), CStyledString(u"Year"), CStyledString(b.year),
                 CStyledString(u"Title"), CStyledString(b.title)};
    }
    void GetFigure(const WT::RecordID &id, WT::Figure &f) override {
        // The id becomes a single digit, so id 3 gives "/nonexistent/figure3.png". This holds for
        // ids up to 9 only.
        f.ImageFile = u"/nonexistent/figure" + std::u16string(1, static_cast<char16_t>(u'0' + id.ID)) + u".png";
        f.Caption = CStyledString(kBirds[id.ID - 1].caption);
    }

private:
    static std::u16string Column(int bird, int column) {
        const Bird &b = kBirds[bird];
        // Must list the texts in the same order as GetRow's columns, or a sort would use a
        // different column from the one shown.
        const char16_t *texts[] = {b.author, b.year, b.title, b.caption};
        // A column out of range falls back to the nearest one.
        return texts[std::clamp(column, 0, 3)];
    }
    std::vector<int> m_rows;
};

// Every bird whose title or caption holds the text (any case for ASCII letters).
std::vector<int> Matches(const std::u16string &text) {
    auto lower = [](std::u16string s) {
        for (char16_t &c : s)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return s;
    };
    std::vector<int> rows;
    // Title and caption are searched as one text; author and year are not. "crane" gives {0, 1, 3,
    // 4}, and "Avis" finds nothing. An empty text is found in every entry and so returns the whole
    // library.
    for (int i = 0; i < static_cast<int>(std::size(kBirds)); ++i)
        if (lower(std::u16string(kBirds[i].title) + u" " + kBirds[i].caption).find(lower(text)) != std::u16string::npos)
            rows.push_back(i);
    return rows;
}

// The test double's empty answers, but for a search of the bird library and previews.
class BirdServerImpl : public test::FakeServerBase {
public:
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *) override {
        // Uses only the text of the search. The set is passed on through result and not kept here;
        // no match still counts as success, with an empty set.
        auto *set = Kestrelwood::NewCounted<BirdRecordsImpl>(Matches(spec.Text));
        *result = set;
        return true;
    }
    bool ValidateStyle(const std::u16string &) override { return true; }
    // Leaves the caller's string as it came.
    void GetRefTypes(std::u16string &) override {}
    void GetRecordPreview(const std::u16string &record, std::vector<CStyledString> &lines) override {
        lines = {CStyledString(u"Record"), CStyledString(record)};
    }
};

// Has the plain function form that SetCurrentServerFactory takes; each call makes a new server.
WT::IServer *NewBirdServer() {
    return Kestrelwood::NewCounted<BirdServerImpl>();
}

// Sets just these four values; prefix, suffix, pages and note keep the defaults of a new item.
EditCitationItem Item(const char16_t *author, const char16_t *year, const char16_t *context, int group) {
    EditCitationItem item;
    item.citation.Author = author;
    item.citation.Year = year;
    item.context = context;
    item.group = group;
    return item;
}

// The chosen items' texts, joined by ';' for the on-screen test to read.
template <class T, class Member> std::string Joined(const std::vector<T> &items, Member text) {
    // The member pointer picks the text, so one function serves authors and image files: "Avis,
    // A." and "Brant, B." give "Avis, A.;Brant, B.".
    std::string out;
    for (const T &item : items)
        out += (out.empty() ? "" : ";") + link::ToAnsi(item.*text);
    return out;
}

} // namespace

int RunCitationDialog(const char *what, const char *text) {
    // Has to come before any dialog opens, so that its searches find the bird server.
    SetCurrentServerFactory(&NewBirdServer);
    // Used by the three search dialogs; "editcitation" and "note" ignore it.
    const std::u16string search = link::FromAnsi(text);
    if (std::strcmp(what, "findcitation") == 0) {
        std::vector<WT::Citation> chosen;
        if (!RunFindCitationsDialog(0, search, nullptr, chosen)) {
            std::printf("cancel\n");
            return 0;
        }
        std::printf("ok %s\n", Joined(chosen, &WT::Citation::Author).c_str());
        return 0;
    }
    if (std::strcmp(what, "matchcitation") == 0) {
        // A temporary citation the library program could not resolve, as the format command
        // offers it: the citation's text to search, where it stands, Ignore and Ignore All.
        CitationSearchRequest request;
        request.searchText = search;
        // The doubled backslashes leave "\{" and "\}" in the RTF, which show as real braces around
        // the bold search text instead of opening a group.
        request.contextRtf = u"{\\rtf1\\ansi Braces around {\\b \\{" + search + u"\\}} stay as typed.}";
        const CitationSearchAnswer answer = RunCitationSearchForMatch(request);
        // Prints the numeric result in place of "ok" or "cancel", since Ignore and Ignore All are
        // further ways to end this dialog.
        std::printf("%d %s\n", answer.result, Joined(answer.chosen, &WT::Citation::Author).c_str());
        return 0;
    }
    if (std::strcmp(what, "findfigure") == 0) {
        std::vector<WT::Figure> chosen;
        if (!RunFindFiguresDialog(search, nullptr, chosen)) {
            std::printf("cancel\n");
            return 0;
        }
        // The image path tells which record was chosen, as its digit is the record id.
        std::printf("ok %s\n", Joined(chosen, &WT::Figure::ImageFile).c_str());
        return 0;
    }
    if (std::strcmp(what, "editcitation") == 0) {
        // The first three items share group 0 and one context, as several works cited in one
        // place; the fourth stands alone in group 1.
        std::vector<EditCitationItem> items{
            Item(u"Avis", u"1999", u"as shown by (...) in the north", 0),
            Item(u"Brant", u"2003", u"as shown by (...) in the north", 0),
            Item(u"Coot", u"2010", u"as shown by (...) in the north", 0),
            Item(u"Dunlin", u"2015", u"cranes dance (...).", 1),
        };
        // A note item carries its text in Note and has no author, which the printing below uses to
        // tell the two kinds apart.
        EditCitationItem note;
        note.citation.Note = u"Counts from the 2020 survey.";
        note.context = u"survey (...)";
        note.group = 2;
        items.push_back(note);
        if (!RunEditCitationsDialog(0, items)) {
            std::printf("cancel\n");
            return 0;
        }
        std::printf("ok\n");
        // One line per item as the dialog left it: group, note or author, prefix, suffix, pages,
        // then the two exclude flags. The first item with nothing added and both flags off prints
        // "0 Avis||||00".
        for (const EditCitationItem &item : items)
            std::printf("%d %s|%s|%s|%s|%d%d\n", item.group,
                        link::ToAnsi(item.citation.Note.empty() ? item.citation.Author : item.citation.Note).c_str(),
                        link::ToAnsi(item.citation.Prefix).c_str(), link::ToAnsi(item.citation.Suffix).c_str(),
                        link::ToAnsi(item.citation.Pages).c_str(), item.citation.ExcludeAuth, item.citation.ExcludeYear);
        return 0;
    }
    if (std::strcmp(what, "note") == 0) {
        std::u16string note;
        if (!RunInsertNoteDialog(note)) {
            std::printf("cancel\n");
            return 0;
        }
        std::printf("ok %s\n", link::ToAnsi(note).c_str());
        return 0;
    }
    // An unknown dialog name. Every known one returns 0, even when cancelled, so the printed text
    // and not the return value tells the outcome.
    return -1;
}

} // namespace penroost::preview
