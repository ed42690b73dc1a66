/*
 * Turns the bytes of an archived record into indented "name: value" lines. DumpArchive looks the
 * kind up in a table of Run instances; the chosen one loads the whole record, then hands it to the
 * Dump overload for its type, which writes through a Dumper. The add-in's records and the main
 * program's share the citation templates and many labels, while the Value overloads take care of
 * the different kinds of text. A new record kind needs a Dump overload and a row in the table.
 */
#include "ArchiveDump.h"

#include "AddinRecords.h"
#include "VLRecords.h"
#include "VlCodePage.h"

#include <concepts>
#include <functional>
#include <map>
#include <ostream>

namespace penroost {

namespace {

// Holds the output stream and the current depth. The other writers end up in Line, which alone
// applies the indent, two spaces per level.
class Dumper {
public:
    explicit Dumper(std::ostream &out) : m_out(out) {}
    void Line(const std::string &name, const std::string &value) {
        m_out << std::string(m_indent * 2, ' ') << name << ": " << value << '\n';
    }
    void Text(const std::string &name, const std::u16string &value) {
        Line(name, Quote(vl::os::WideToUtf8(value)));
    }
    // Widens from the ANSI code page first, so that both kinds of text leave through the same
    // UTF-8 conversion and quoting.
    void Narrow(const std::string &name, const std::string &value) {
        std::u16string wide;
        vl::os::NarrowToWide(vl::os::kCodePageAnsi, value, wide);
        Text(name, wide);
    }
    // A text of either side: the add-in's UTF-16 or the main program's Windows-1252.
    void Value(const std::string &name, const std::u16string &value) { Text(name, value); }
    void Value(const std::string &name, const std::string &value) { Narrow(name, value); }
    void Value(const std::string &name, const CStyledString &value) { Styled(name, value); }
    // Takes integers of any width, so DumpEach works on lists of numbers as well as on lists of
    // text.
    template <std::integral I> void Value(const std::string &name, I value) {
        Int(name, static_cast<long>(value));
    }
    void Int(const std::string &name, long v) { Line(name, std::to_string(v)); }
    // Writes the plain text on one line and the style runs below it, one level deeper and numbered
    // from 1. A text without runs gives just the first line.
    void Styled(const std::string &name, const CStyledString &s) {
        Text(name, s.Text());
        Nest([&] {
            for (size_t i = 0; i < s.Runs().GetSize(); ++i) {
                const CWideStyleRun &r = s.Runs()[i];
                Line("run " + std::to_string(i + 1), "length " + std::to_string(r.length) + ", flags 0x" +
                                                         Hex(r.flags) + ", size " + std::to_string(r.size) +
                                                         ", face " + Quote(vl::os::WideToUtf8(r.Face())) +
                                                         ", charset " + std::to_string(r.charset));
            }
        });
    }
    // Raises the depth while f runs, so calls to Nest inside f go deeper still.
    void Nest(const std::function<void()> &f) {
        ++m_indent;
        f();
        --m_indent;
    }
    // The heading is a line with an empty value; the record's own fields follow one level down.
    void Record(const std::string &name, const std::function<void()> &f) {
        Line(name, "");
        Nest(f);
    }

private:
    // Escapes quotes, backslashes and line breaks, so a value with several paragraphs still takes
    // one output line. The text a"b comes out as "a\"b".
    static std::string Quote(const std::string &s) {
        std::string q = "\"";
        for (char c : s) {
            // Adds just the backslash; the character itself is appended by the last branch below.
            if (c == '"' || c == '\\')
                q += '\\';
            if (c == '\n')
                q += "\\n";
            else if (c == '\r')
                q += "\\r";
            else
                q += c;
        }
        return q + "\"";
    }
    // Gives exactly four digits, from the highest down, so 0x1F becomes 001F. Bits above the low
    // 16 are not shown.
    static std::string Hex(unsigned v) {
        static const char *d = "0123456789ABCDEF";
        std::string s;
        for (int shift = 12; shift >= 0; shift -= 4)
            s += d[(v >> shift) & 15];
        return s;
    }
    std::ostream &m_out;
    int m_indent = 0;
};

// Both sides' citations list the same members in the same order; only the kind of text and
// the embedded record's member differ.
template <class C, class Text> void DumpCitation(Dumper &d, const C &c, const Text &record) {
    d.Value("Author", c.Author);
    d.Value("Year", c.Year);
    d.Value("RecNum", c.RecNum);
    d.Value("IDText", c.IDText);
    d.Value("Note", c.Note);
    d.Int("ExcludeAuth", c.ExcludeAuth);
    d.Int("ExcludeYear", c.ExcludeYear);
    d.Value("Prefix", c.Prefix);
    d.Value("Suffix", c.Suffix);
    d.Value("Pages", c.Pages);
    // The embedded record is passed in separately because its member has a different name on each
    // side; the label is MDL for both.
    d.Value("MDL", record);
}

template <class Citation, class Formatted> void DumpFormatted(Dumper &d, const Formatted &c) {
    // The cast selects the Dump overload of the base citation. Without it the call would pick the
    // overload for the formatted type, which calls this template again without end. The overloads
    // stand further down and are found through Dumper's namespace when the template is
    // instantiated.
    Dump(d, static_cast<const Citation &>(c));
    d.Int("Footnote", c.Footnote);
    d.Int("Contiguous", c.Contiguous);
    d.Int("NoteID", c.NoteID);
}

void Dump(Dumper &d, const WT::Citation &c) {
    DumpCitation(d, c, c.MDL);
}

void Dump(Dumper &d, const WT::FormattedCitation &c) {
    DumpFormatted<WT::Citation>(d, c);
}

void Dump(Dumper &d, const VL::Citation &c) {
    DumpCitation(d, c, c.EmbeddedRecord);
}

void Dump(Dumper &d, const VL::FormattedCitation &c) {
    DumpFormatted<VL::Citation>(d, c);
}

// Each member of a list as a line of its own: "<name> 1", "<name> 2", ...
template <class List> void DumpEach(Dumper &d, const std::string &name, const List &list) {
    // Numbers start at 1, and an empty list writes nothing, not even its name.
    size_t number = 0;
    for (const auto &item : list)
        d.Value(name + " " + std::to_string(++number), item);
}

// Unlike DumpEach, this writes a count line first, so an empty list still shows as "Citation
// count: 0". The elements are records with a Dump overload of their own.
template <class T> void DumpList(Dumper &d, const std::string &name, const std::vector<T> &v) {
    d.Int(name + " count", static_cast<long>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        d.Record(name + " " + std::to_string(i + 1), [&] { Dump(d, v[i]); });
}

void Dump(Dumper &d, const WT::FormatSpec &s) {
    d.Text("DocName", s.DocName);
    d.Int("DocID", s.DocID);
    d.Text("Style", s.Style);
    d.Int("StartingRefnum", s.StartingRefnum);
    DumpList(d, "Citation", s.Citations);
}

void Dump(Dumper &d, const WT::RecordSetRow &r) {
    d.Int("ID", r.ID.ID);
    DumpEach(d, "Column", r.Columns);
}

void Dump(Dumper &d, const WT::SearchSpec &s) {
    d.Text("Text", s.Text);
    d.Int("Kind", s.Kind);
}

void Dump(Dumper &d, const WT::RefListItem &r) {
    d.Styled("Text", r.Text);
    DumpEach(d, "Indent", r.Indents);
}

// The lists of plain values go through DumpEach and carry no count; the references are records and
// go through DumpList.
void Dump(Dumper &d, const WT::FormatResult &r) {
    DumpEach(d, "Citation", r.Citations);
    DumpEach(d, "ReferenceData", r.ReferenceData);
    DumpList(d, "Reference", r.References);
    DumpEach(d, "ExtraData", r.ExtraData);
}

void Dump(Dumper &d, const WT::FigureLayoutSpec &f) {
    DumpEach(d, "Value", f.Values);
}

// The names here are narrow text, so they go through Narrow, while the add-in's form above uses
// Text.
void Dump(Dumper &d, const VL::FormatSpec &s) {
    d.Narrow("DocName", s.DocName);
    d.Int("DocID", s.DocID);
    d.Narrow("Style", s.Style);
    d.Int("ReflistOrder", s.ReflistOrder);
    d.Int("CitationOrder", s.CitationOrder);
    d.Int("NumberReferences", s.NumberReferences);
    d.Int("StartingRefnum", s.StartingRefnum);
    d.Int("ShowRecordID", s.ShowRecordID);
    d.Int("ShowNotes", s.ShowNotes);
    d.Int("ShowAbstract", s.ShowAbstract);
    d.Int("ShowReprint", s.ShowReprint);
    d.Int("ShowKeywords", s.ShowKeywords);
    DumpList(d, "Citation", s.Citations);
}

// Uses the labels of the add-in's result where the members correspond, such as ReferenceData for
// EmbeddedRecords and ExtraData for DatabaseNames, so the two dumps can be compared. No count line
// is written for the references here.
void Dump(Dumper &d, const VL::FormatResult &r) {
    // The main program's styled text is converted to the add-in's type first, since that is the
    // one Styled accepts.
    for (size_t i = 0; i < r.FormattedCitations.size(); ++i)
        d.Styled("Citation " + std::to_string(i + 1), VL::FromMainStyled(r.FormattedCitations[i]));
    DumpEach(d, "ReferenceData", r.EmbeddedRecords);
    for (size_t i = 0; i < r.ReferenceList.size(); ++i)
        d.Record("Reference " + std::to_string(i + 1), [&] {
            d.Styled("Text", VL::FromMainStyled(r.ReferenceList[i].Text));
            DumpEach(d, "Indent", r.ReferenceList[i].RecordNumbers);
        });
    DumpEach(d, "ExtraData", r.DatabaseNames);
    d.Int("ExtraValue1", r.TabPositions[0]);
    d.Int("ExtraValue2", r.TabPositions[1]);
}

// Loading finishes before the first line is written, so bytes that fail to load leave the output
// untouched and give 2 with the reader's message.
template <class T, bool Main> int Run(std::string_view bytes, std::ostream &out, std::string &error) {
    T record;
    ::WT::WireReader r(bytes);
    try {
        // Two sets of Load functions exist: the global WT namespace reads the main program's
        // records, and the WT inside penroost reads the add-in's. Main has to match the type T, as
        // it does in the table rows.
        if constexpr (Main)
            ::WT::Load(r, record);
        else
            WT::Load(r, record);
    } catch (const ::WT::WireError &e) {
        error = e.what();
        return 2;
    }
    Dumper d(out);
    Dump(d, record);
    // Leftover bytes are reported as one more field and do not change the result, which stays 0.
    if (!r.AtEnd())
        d.Int("trailing bytes", static_cast<long>(r.Remaining()));
    return 0;
}

using Runner = int (*)(std::string_view, std::ostream &, std::string &);
// Built at the first call and kept afterwards. The transparent std::less<> lets find take a
// string_view without making a string of it.
const std::map<std::string, Runner, std::less<>> &Kinds() {
    static const std::map<std::string, Runner, std::less<>> kinds = {
        {"Citation", &Run<WT::Citation, false>},
        {"FormattedCitation", &Run<WT::FormattedCitation, false>},
        {"FormatSpec", &Run<WT::FormatSpec, false>},
        {"RecordSetRow", &Run<WT::RecordSetRow, false>},
        {"SearchSpec", &Run<WT::SearchSpec, false>},
        {"RefListItem", &Run<WT::RefListItem, false>},
        {"FormatResult", &Run<WT::FormatResult, false>},
        {"FigureLayoutSpec", &Run<WT::FigureLayoutSpec, false>},
        {"VL.Citation", &Run<VL::Citation, true>},
        {"VL.FormattedCitation", &Run<VL::FormattedCitation, true>},
        {"VL.FormatSpec", &Run<VL::FormatSpec, true>},
        {"VL.FormatResult", &Run<VL::FormatResult, true>},
    };
    return kinds;
}

} // namespace

std::string ArchiveKinds() {
    std::string s;
    // The map is sorted by name, so the kinds are listed in that order, not in the order of the
    // table rows.
    for (const auto &[name, run] : Kinds())
        s += name + "\n";
    return s;
}

int DumpArchive(std::string_view kind, std::string_view bytes, std::ostream &out, std::string &error) {
    const auto it = Kinds().find(kind);
    if (it == Kinds().end()) {
        // Quotes the name as it was given; nothing has been written to the output at this point.
        error = "unknown record kind \"" + std::string(kind) + "\"";
        return 1;
    }
    return it->second(bytes, out, error);
}

} // namespace penroost
