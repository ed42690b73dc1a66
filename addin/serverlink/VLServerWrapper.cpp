/*
 * Translates between the add-in's common WT:: interfaces and the main program's VL:: ones. A
 * wrapper makes its VL::IServer on first need through Ensure and forwards calls to it: arguments
 * pass through ToMain, answers come back through ToCommon. Call-backs run the other way, from VL::
 * sink objects made here to the add-in's WT:: sinks. Two settings are shared by the whole process:
 * the server maker, read when a wrapper has no server yet, and the active layout source, read at
 * each formatting request. A few members, such as the record preview, answer without the server.
 */
#include "VLServerWrapper.h"

#include "CPDirectory.h"
#include "LinkText.h"
#include "RefTypesXml.h"
#include "VlCodePage.h"

#include <algorithm>

namespace penroost {

using link::FromAnsi;
using link::FromRecordText;
using link::ToAnsi;
using link::ToRecordText;

namespace {

// A function-local static is built on first use, so setting the source does not depend on the
// order in which static objects are initialised. It is returned by reference so that
// SetActiveLayoutSource can replace it.
ActiveLayoutSource &LayoutSource() {
    static ActiveLayoutSource source;
    return source;
}

VLServerMaker &Maker() {
    static VLServerMaker maker;
    return maker;
}

// Replaces the target's contents, keeping order and count; an empty source empties it. The ToMain
// overload is picked by element type. The record types live in other namespaces, so an overload
// must be declared above this template to be found.
template <class To, class From> void ConvertAll(const std::vector<From> &from, std::vector<To> &to) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        to[i] = ToMain(from[i]);
}

template <class From, class To> void CommonAll(const std::vector<From> &from, std::vector<To> &to) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        to[i] = ToCommon(from[i]);
}

// The main program's lower-case extension of output styles.
constexpr char16_t kStyleExtension[] = u".os";

// Folds only A to Z, so an accented letter compares by its code unit. Names that differ only in
// ASCII case count as equal, which keeps this a valid ordering for std::sort but leaves their
// order among themselves open.
bool LessNoCase(const std::u16string &a, const std::u16string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        return lower(x) < lower(y);
    });
}

} // namespace

// Records.

namespace {

// The text members of a citation on each side, one row each; the embedded record is `MDL` in
// the add-in's record and `EmbeddedRecord` in the main program's.
struct CitationText {
    std::u16string WT::Citation::*common;
    std::string VL::Citation::*main;
};
// ToCommon and ToMain both walk this table, so one row converts a member in both directions. A
// text member without a row would stay at its default in the converted record.
constexpr CitationText kCitationTexts[] = {
    {&WT::Citation::Author, &VL::Citation::Author},      {&WT::Citation::Year, &VL::Citation::Year},
    {&WT::Citation::RecNum, &VL::Citation::RecNum},      {&WT::Citation::IDText, &VL::Citation::IDText},
    {&WT::Citation::Note, &VL::Citation::Note},          {&WT::Citation::Prefix, &VL::Citation::Prefix},
    {&WT::Citation::Suffix, &VL::Citation::Suffix},      {&WT::Citation::Pages, &VL::Citation::Pages},
    {&WT::Citation::MDL, &VL::Citation::EmbeddedRecord},
};

// The number members of a citation, the same on both sides.
template <class To, class From> void CopyExclusions(To &to, const From &from) {
    to.ExcludeAuth = from.ExcludeAuth;
    to.ExcludeYear = from.ExcludeYear;
}

// The members a formatted citation adds to its citation, the same on both sides.
template <class To, class From> void CopyNoteMembers(To &to, const From &from) {
    to.Footnote = from.Footnote;
    to.Contiguous = from.Contiguous;
    to.NoteID = from.NoteID;
}

// How the reference list is ordered, numbered and what it shows: the same members in the
// add-in's layout, the main program's layout and the main program's request.
template <class To, class From> void CopyListOptions(To &to, const From &from) {
    // Members are matched by name, so a type that lacks one fails to compile. A new list option
    // must be added here to reach both the formatting request and the layout defaults.
    to.ReflistOrder = from.ReflistOrder;
    to.CitationOrder = from.CitationOrder;
    to.NumberReferences = from.NumberReferences;
    to.StartingRefnum = from.StartingRefnum;
    to.ShowRecordID = from.ShowRecordID;
    to.ShowNotes = from.ShowNotes;
    to.ShowAbstract = from.ShowAbstract;
    to.ShowReprint = from.ShowReprint;
    to.ShowKeywords = from.ShowKeywords;
}

} // namespace

WT::Citation ToCommon(const VL::Citation &c) {
    WT::Citation w;
    for (const CitationText &t : kCitationTexts)
        w.*t.common = FromRecordText(c.*t.main);
    CopyExclusions(w, c);
    return w;
}

VL::Citation ToMain(const WT::Citation &c) {
    VL::Citation v;
    for (const CitationText &t : kCitationTexts)
        v.*t.main = ToRecordText(c.*t.common);
    CopyExclusions(v, c);
    return v;
}

WT::FormattedCitation ToCommon(const VL::FormattedCitation &c) {
    WT::FormattedCitation w;
    // The casts to the base select the plain citation overload. Without them the call would pick
    // this same function again and recurse without end. Assigning through the base reference fills
    // just the citation part; the note members follow.
    static_cast<WT::Citation &>(w) = ToCommon(static_cast<const VL::Citation &>(c));
    CopyNoteMembers(w, c);
    return w;
}

VL::FormattedCitation ToMain(const WT::FormattedCitation &c) {
    VL::FormattedCitation v;
    static_cast<VL::Citation &>(v) = ToMain(static_cast<const WT::Citation &>(c));
    CopyNoteMembers(v, c);
    return v;
}

WT::RecordID ToCommon(const VL::RecordID &id) {
    return WT::RecordID{static_cast<int32_t>(id.Key())};
}

VL::RecordID ToMain(const WT::RecordID &id) {
    VL::RecordID v;
    // Splits the 32-bit ID into halves: 65541 (0x00010005) gives High 1 and Low 5. The casts keep
    // the bit pattern, so -1 gives 0xFFFF in both.
    v.High = static_cast<uint16_t>(id.ID >> 16);
    v.Low = static_cast<uint16_t>(id.ID & 0xFFFF);
    return v;
}

WT::RecordSetRow ToCommon(const VL::RecordSetRow &row) {
    WT::RecordSetRow w;
    w.ID = ToCommon(row.ID);
    // Columns go by position: author 0, year 1, title 2. Code that reads a row by index depends on
    // this order.
    w.Columns[0] = FromRecordText(row.Author);
    w.Columns[1] = FromRecordText(row.Year);
    w.Columns[2] = FromRecordText(row.Title);
    return w;
}

WT::FormatResult ToCommon(const VL::FormatResult &result) {
    WT::FormatResult w;
    w.Citations.reserve(result.FormattedCitations.size());
    for (const ::WT::StyledText &s : result.FormattedCitations)
        w.Citations.push_back(VL::FromMainStyled(s));
    for (const std::string &data : result.EmbeddedRecords)
        w.ReferenceData.push_back(FromRecordText(data));
    w.References.resize(result.ReferenceList.size());
    for (size_t i = 0; i < result.ReferenceList.size(); ++i) {
        w.References[i].Text = VL::FromMainStyled(result.ReferenceList[i].Text);
        // Whatever its name suggests, Indents receives the record numbers of the reference entry.
        w.References[i].Indents = result.ReferenceList[i].RecordNumbers;
    }
    for (const std::string &name : result.DatabaseNames)
        w.ExtraData.push_back(FromRecordText(name));
    // Database names travel in ExtraData and the tab positions in these two values. Entries 0 and
    // 1 are both read, so TabPositions must hold at least two.
    w.ExtraValue1 = result.TabPositions[0];
    w.ExtraValue2 = result.TabPositions[1];
    return w;
}

// Merges into the target instead of replacing it. An empty font name or a zero size means "not
// given" and keeps the target's value: Arial 12 merged with an empty name and size 10 becomes
// Arial 10. The other members set here are overwritten, even by an empty title or a zero indent.
void ConvertLayoutSpec(WT::LayoutSpec &target, const VL::LayoutSpec &source) {
    target.Style = FromAnsi(source.Style);
    if (!source.FontName.empty())
        target.FontName = FromAnsi(source.FontName);
    if (source.FontSize != 0)
        target.FontSize = source.FontSize;
    target.ReflistTitle = VL::FromMainStyled(source.ReflistTitle);
    target.FirstLineIndent = source.FirstLineIndent;
    target.HangingIndent = source.HangingIndent;
    target.LineSpacing = source.LineSpacing;
    target.SpaceAfter = source.SpaceAfter;
    CopyListOptions(target, source);
}

// Takes effect at the next formatting request. An empty source brings back the style and starting
// number of the request's own spec.
void SetActiveLayoutSource(ActiveLayoutSource source) {
    LayoutSource() = std::move(source);
}

VL::FormatSpec BuildMainFormatSpec(const WT::FormatSpec &spec) {
    VL::FormatSpec v;
    v.DocName = ToAnsi(spec.DocName);
    v.DocID = spec.DocID;
    std::optional<WT::LayoutSpec> layout;
    if (LayoutSource())
        layout = LayoutSource()();
    // Reached with no layout when no source is set or when the source returns none. The spec then
    // supplies style and starting number, and the other list options keep the defaults of a new
    // LayoutSpec. When the source does supply a layout, it wins: a spec with style "A" starting at
    // 5 and a layout with style "B" starting at 1 send "B" and 1. Citations come from the spec
    // either way.
    if (!layout) {
        layout.emplace();
        layout->Style = spec.Style;
        layout->StartingRefnum = spec.StartingRefnum;
    }
    v.Style = ToAnsi(layout->Style);
    CopyListOptions(v, *layout);
    ConvertAll(spec.Citations, v.Citations);
    return v;
}

// Affects wrappers that hold no server yet; one that has already made its server keeps it.
void SetVLServerMaker(VLServerMaker maker) {
    Maker() = std::move(maker);
}

// The server wrapper.

WT::IServer *CreateVLServerWrapper() {
    return Kestrelwood::NewCounted<CVLServerWrapper>();
}

// Adopt takes over the single reference the maker or CreateVLServer hands out, so a maker must
// return a new reference. If making the server throws, m_server stays empty and the next call
// tries again.
VL::IServer &CVLServerWrapper::Ensure() {
    if (!m_server)
        m_server = WT::TCounted<VL::IServer>::Adopt(Maker() ? Maker()() : CreateVLServer());
    return *m_server.Get();
}

void CVLServerWrapper::Connect() {
    // The link is made now, which starts the program when it does not run yet; a server
    // made by a test's maker connects on its first call.
    if (auto *program = dynamic_cast<CVLServer *>(&Ensure()))
        program->Connect();
}

bool CVLServerWrapper::SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result,
                                     WT::IMDLSink *document) {
    VL::IServer &server = Ensure();
    // The adopted reference is dropped on each way out, including a false answer or an exception.
    auto sink = WT::TCounted<VL::IMDLSink>::Adopt(CMDLSinkWrapper::Create(document));
    VL::IRecordSet *set = nullptr;
    if (!server.SearchLibrary(spec.Text, &set, sink.Get()))
        return false;
    WT::IRecordSet *wrapped = Kestrelwood::NewCounted<CVLRecordSetWrapper>(set);
    // The old record set is released only after the new wrapper exists, so a failure before this
    // leaves the caller's pointer valid. On entry *result must be null or a counted reference the
    // caller owns; an uninitialised pointer would be released here.
    if (*result != nullptr)
        (*result)->Release();
    *result = wrapped;
    return true;
}

bool CVLServerWrapper::ResolveUnformatted(const std::u16string &text, WT::Citation &citation,
                                          WT::IMDLSink *document, int background) {
    VL::IServer &server = Ensure();
    // The server works on a converted copy. The caller's citation is replaced only on a true
    // answer, so a false one or an exception leaves it unchanged.
    VL::Citation c = ToMain(citation);
    auto sink = WT::TCounted<VL::IMDLSink>::Adopt(CMDLSinkWrapper::Create(document));
    if (!server.ResolveUnformatted(text, c, sink.Get(), background))
        return false;
    citation = ToCommon(c);
    return true;
}

void CVLServerWrapper::FormatBibliography(WT::FormatSpec &spec) {
    VL::IServer &server = Ensure();
    const VL::FormatSpec request = BuildMainFormatSpec(spec);
    auto sink = WT::TCounted<VL::IFormatSink>::Adopt(CVLFormatSink::Create(spec.Sink));
    // Results arrive after this returns, when the local reference to the sink is gone, so the
    // server must hold its own reference for as long as it reports.
    server.FormatBibliography(request, sink.Get());
}

void CVLServerWrapper::EditRefs(const std::vector<WT::Citation> &citations) {
    VL::IServer &server = Ensure();
    std::vector<VL::Citation> v;
    ConvertAll(citations, v);
    server.EditRefs(v);
}

uint32_t CVLServerWrapper::GetMainWnd() {
    return static_cast<uint32_t>(Ensure().GetMainWnd());
}

void CVLServerWrapper::GetSelectedRefs(std::vector<WT::Citation> &citations) {
    std::vector<VL::Citation> v;
    // The server fills a local list first; if the call throws, the caller's citations are still as
    // they were.
    Ensure().GetSelectedRefs(v);
    CommonAll(v, citations);
}

void CVLServerWrapper::Help(int topic) {
    Ensure().Help(topic);
}

void CVLServerWrapper::GetStyleList(std::vector<std::u16string> &styles) {
    Ensure().GetStyleList(styles);
}

std::u16string CVLServerWrapper::GetCurrentStyle() {
    return Ensure().GetCurrentStyle();
}

bool CVLServerWrapper::ValidateStyle(const std::u16string &style) {
    return Ensure().ValidateStyle(style);
}

bool CVLServerWrapper::ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    return Ensure().ValidateDelimiterPrefs(left, right);
}

void CVLServerWrapper::SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) {
    Ensure().SetDelimiterPrefs(left, right);
}

// The server supplies the folder and the names are read from disk here. The unnamed last list is
// left untouched.
void CVLServerWrapper::GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                                     std::vector<std::u16string> &) {
    Ensure().GetStylePaths(folder);
    names.clear();
    Kestrelwood::CP::CDirectory listing{Kestrelwood::CP::CPath(folder)};
    for (const Kestrelwood::CP::CPath &entry : listing) {
        std::u16string name, extension;
        entry.GetPart(Kestrelwood::CP::CPath::kPartFileName, name);
        entry.GetPart(Kestrelwood::CP::CPath::kPartExtensionWithDot, extension);
        // The extension is compared exactly and then cut from the name: "Nature.os" is listed as
        // "Nature", while a file with another extension is skipped.
        if (extension == kStyleExtension)
            names.push_back(name.substr(0, name.size() - extension.size()));
    }
    std::sort(names.begin(), names.end(), LessNoCase);
}

// The choice is not recorded here; the style goes out with each formatting request.
void CVLServerWrapper::SelectStyle(const std::u16string &) {}

void CVLServerWrapper::GetLibList(std::vector<std::u16string> &libraries) {
    Ensure().GetLibList(libraries);
}

bool CVLServerWrapper::ExportToLibrary(int destination, const std::u16string &libraryPath,
                                       const std::vector<WT::Citation> &citations) {
    VL::IServer &server = Ensure();
    // The sink receives the address of the caller's list, not a copy. The server may therefore ask
    // for the citations only while this call is running.
    auto sink = WT::TCounted<VL::IMDLSink>::Adopt(CCitationsSinkWrapper::Create(&citations));
    return server.ImportMDL(destination, libraryPath, sink.Get());
}

void CVLServerWrapper::OpenLibrary(const std::u16string &libraryPath) {
    Ensure().OpenLibrary(libraryPath);
}

std::u16string CVLServerWrapper::GetDefaultLibraryFolder() {
    return Ensure().GetDefaultLibraryFolder();
}

// Answered without making or asking a server, so true says nothing about whether a library is
// really open.
bool CVLServerWrapper::IsLibraryOpen() {
    return true;
}

void CVLServerWrapper::GetRefTypes(std::u16string &xml) {
    Ensure().GetRefTypes(xml);
}

// False tells the caller that the layout argument was not filled in.
bool CVLServerWrapper::GetFigureLayout(const std::u16string &, WT::FigureLayoutSpec &) {
    return false;
}

// Parses the record in this process, after conversion to UTF-8 for the parser, so a preview needs
// no connection to the main program.
void CVLServerWrapper::GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) {
    MDLRecord record;
    ParseMDLRecord(vl::os::WideToUtf8(recordXml), record);
    MDLRecordToFields(record, lines);
}

void CVLServerWrapper::GetLayoutDefaults(const std::u16string &style, WT::LayoutSpec &layout) {
    VL::LayoutSpec defaults;
    // The record goes both ways: the style name tells the server whose defaults are wanted, and
    // the answer comes back in the same object.
    defaults.Style = ToAnsi(style);
    Ensure().GetLayoutDefaults(defaults);
    // The caller's font name and size survive when the answer gives none, so the layout should be
    // filled with fallback values beforehand.
    ConvertLayoutSpec(layout, defaults);
}

// The record set.

void CVLRecordSetWrapper::GetRow(int index, WT::RecordSetRow &row) {
    VL::RecordSetRow v;
    m_set->GetRow(index, v);
    row = ToCommon(v);
}

void CVLRecordSetWrapper::GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) {
    std::vector<VL::RecordSetRow> v;
    m_set->GetRange(first, last, v);
    CommonAll(v, rows);
}

int CVLRecordSetWrapper::Find(int startRow, int column, const std::u16string &text) {
    return m_set->Find(startRow, column, text);
}

void CVLRecordSetWrapper::Sort(int16_t column, bool ascending) {
    m_set->Sort(column, ascending);
}

int CVLRecordSetWrapper::GetCount() {
    return m_set->GetCount();
}

std::u16string CVLRecordSetWrapper::GetDatabase(const WT::RecordID &id) {
    return m_set->GetDatabase(ToMain(id));
}

void CVLRecordSetWrapper::GetCitation(const WT::RecordID &id, WT::Citation &citation) {
    citation = ToCommon(m_set->GetCitation(ToMain(id)));
}

void CVLRecordSetWrapper::GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) {
    m_set->GetPreview(ToMain(id), lines);
}

void CVLRecordSetWrapper::GetFigure(const WT::RecordID &, WT::Figure &) {}

// The sinks.

bool CVLFormatSink::OnUpdate(const std::u16string &message, int32_t minimum, int32_t maximum, int32_t value) {
    return m_sink->OnUpdate(message, minimum, maximum, value);
}

void CVLFormatSink::OnAbort() {
    m_sink->OnAbort();
}

void CVLFormatSink::OnComplete(VL::IFormatResult *result) {
    // The converted result is released when this function returns. A receiver that wants it longer
    // must take its own reference inside OnComplete.
    auto common = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(ToCommon(result->Result)));
    m_sink->OnComplete(common.Get());
}

std::u16string CMDLSinkWrapper::GetDocName() {
    return m_sink->GetDocName();
}

int32_t CMDLSinkWrapper::GetDocID() {
    return m_sink->GetDocID();
}

void CMDLSinkWrapper::GetCitations(std::vector<VL::Citation> &citations) {
    std::vector<WT::Citation> common;
    m_sink->GetCitations(common);
    ConvertAll(common, citations);
}

VL::IMDLSink *CCitationsSinkWrapper::Create(const std::vector<WT::Citation> *citations) {
    return Kestrelwood::NewCounted<CCitationsSinkWrapper>(citations);
}

void CCitationsSinkWrapper::GetCitations(std::vector<VL::Citation> &citations) {
    // Converts at the time of the call, so the server sees the list as it stands then; the pointer
    // must still be valid.
    ConvertAll(*m_citations, citations);
}

} // namespace penroost
