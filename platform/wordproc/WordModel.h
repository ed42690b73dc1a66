// The word processor's object model as the add-in uses it: application, documents, ranges
// with styled runs, fields with code and result, variables, notes, comments, text frames,
// bookmarks, selection and document events. Members carry the object-model names.
//
// Contract:
// - Objects are handed out as shared pointers; a null pointer is the model's "none".
// - A failing call throws WordError with the automation error code; nothing else escapes.
// - Positions are character positions of a story. A field occupies its begin character,
//   its code, a separator, its result and its end character, so the whole field of a
//   field whose code starts at c and whose result ends at e spans [c - 1, e + 1]; the
//   word processor's own citation field (type 96) also sits in a content control whose
//   start and end characters widen that to [c - 2, e + 2].
// - Ranges follow edits made before or inside them, as the word processor's ranges do.
// - Single thread: the caller's user-interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wordproc {

// Automation error codes raised by the model.
constexpr int32_t kErrInvalidArg = static_cast<int32_t>(0x80070057);  // E_INVALIDARG
constexpr int32_t kErrPointer = static_cast<int32_t>(0x80004003);     // E_POINTER
constexpr int32_t kErrNoMember = static_cast<int32_t>(0x800A1745);    // the collection has no such item
constexpr int32_t kErrDeleted = static_cast<int32_t>(0x800A16DE);     // the object has been deleted
constexpr int32_t kErrFile = static_cast<int32_t>(0x800A1436);        // the file cannot be opened or written
constexpr int32_t kErrBadDocument = static_cast<int32_t>(0x800A175D); // the file is not a readable document

class WordError : public std::runtime_error {
public:
    WordError(int32_t code, const std::string &what) : std::runtime_error(what), m_code(code) {}
    int32_t Code() const { return m_code; }

private:
    int32_t m_code;
};

// Field types (the word processor's numbers).
enum FieldType : int {
    wdFieldEmpty = -1,
    wdFieldRef = 3,
    wdFieldSequence = 12,
    wdFieldTOC = 13,
    wdFieldPage = 33,
    wdFieldQuote = 35,
    wdFieldMacroButton = 51,
    wdFieldLink = 56,
    wdFieldDocVariable = 64,
    wdFieldAddin = 81,
    wdFieldHyperlink = 88,
    wdFieldCitation = 96,
    wdFieldBibliography = 97,
};

// Field kinds: 0 none (no result), 2 warm (a result kept until updated).
enum FieldKind : int { wdFieldKindNone = 0, wdFieldKindHot = 1, wdFieldKindWarm = 2, wdFieldKindCold = 3 };

// Story types. Headers and footers are one story per section that has its own; the stories
// of one type after the first follow by Range.NextStoryRange, as text frames do.
enum StoryType : int {
    wdMainTextStory = 1,
    wdFootnotesStory = 2,
    wdEndnotesStory = 3,
    wdCommentsStory = 4,
    wdTextFrameStory = 5,
    wdEvenPagesHeaderStory = 6,
    wdPrimaryHeaderStory = 7,
    wdEvenPagesFooterStory = 8,
    wdPrimaryFooterStory = 9,
    wdFirstPageHeaderStory = 10,
    wdFirstPageFooterStory = 11,
};
constexpr int kLastStoryType = wdFirstPageFooterStory;
inline bool IsHeaderFooterStory(int type) {
    return type >= wdEvenPagesHeaderStory && type <= wdFirstPageFooterStory;
}

enum CollapseDirection : int { wdCollapseEnd = 0, wdCollapseStart = 1 };

// Characters that the story text holds for structure.
constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;
constexpr char16_t kParagraphMark = u'\r';
constexpr char16_t kObjectChar = 0x01;    // a picture, drawing or other embedded object
constexpr char16_t kNoteReference = 0x02; // a footnote, endnote or comment reference mark
constexpr char16_t kLineBreak = 0x0B;
constexpr char16_t kContentControlStart = 0xE000; // start character of an inline content control
constexpr char16_t kContentControlEnd = 0xE001;   // its end character

class Range;
class InlineShapes;
class Field;
class Fields;
class Document;
class Documents;

// Character formatting of a run, or of a range (a mixed value reads as the first character's).
struct Font {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Superscript = false;
    bool Subscript = false;
    bool AllCaps = false;
    bool SmallCaps = false;
    std::u16string Name; // empty: the style's face
    double Size = 0;     // points; 0: the style's size
    bool Hidden = false;
    bool operator==(const Font &) const = default;
};

// Paragraph and tab-stop alignment, line-spacing rules (the word processor's numbers).
enum ParagraphAlignment : int {
    wdAlignParagraphLeft = 0,
    wdAlignParagraphCenter = 1,
    wdAlignParagraphRight = 2,
    wdAlignParagraphJustify = 3,
};
enum TabAlignment : int {
    wdAlignTabLeft = 0,
    wdAlignTabCenter = 1,
    wdAlignTabRight = 2,
    wdAlignTabDecimal = 3
};
enum LineSpacingRule : int {
    wdLineSpaceSingle = 0,
    wdLineSpace1pt5 = 1,
    wdLineSpaceDouble = 2,
    wdLineSpaceAtLeast = 3,
    wdLineSpaceExactly = 4,
    wdLineSpaceMultiple = 5,
};
// Application.LinesToPoints and PointsToLines count a line as 12 points.
constexpr double kPointsPerLine = 12;

struct TabStop {
    double Position = 0; // points from the margin
    int Alignment = wdAlignTabLeft;
    bool operator==(const TabStop &) const = default;
};

// Paragraph formatting in points. Read, it is the paragraph style's (with the styles it is
// based on) overlaid with the paragraph's own; LineSpacing is in points for every rule
// (single is 12, double 24). Tab stops are sorted by position.
struct ParagraphFormat {
    int Alignment = wdAlignParagraphLeft;
    double LeftIndent = 0, RightIndent = 0, FirstLineIndent = 0; // a negative first line hangs
    double SpaceBefore = 0, SpaceAfter = 0;
    int LineSpacingRule = wdLineSpaceSingle;
    double LineSpacing = kPointsPerLine;
    std::vector<TabStop> TabStops;
    bool operator==(const ParagraphFormat &) const = default;
};

// A change of paragraph formatting: each value given becomes the paragraphs' own. Setting
// LineSpacing keeps an exact or at-least rule and otherwise makes the spacing proportional
// (24 points is double). Tab stops are cleared first when asked, then added (a stop at a
// position already set replaces it).
struct ParagraphFormatChange {
    std::optional<int> Alignment;
    std::optional<double> LeftIndent, FirstLineIndent, SpaceBefore, SpaceAfter, LineSpacing;
    std::optional<int> LineSpacingRule;
    std::optional<bool> PageBreakBefore;
    bool ClearTabStops = false;
    std::vector<TabStop> AddTabStops;
};

// A run of text with one character format.
struct FormattedRun {
    std::u16string Text;
    Font Format;
};

// Text search of a range; on success the range is moved onto what was found.
// Wildcards: ? one character, * any text, [abc] [a-z] [!x] sets, {n} {n,} {n,m} counts,
// @ one or more, < and > word start and end, \ makes the next character literal.
struct FindOptions {
    std::u16string Text;
    bool MatchCase = false;
    bool MatchWildcards = false;
    bool Forward = true;
};

// Caption labels and positions, cross-reference kinds, built-in styles (the word processor's numbers).
enum CaptionLabel : int { wdCaptionFigure = -1, wdCaptionTable = -2 };
enum CaptionPosition : int { wdCaptionPositionAbove = 0, wdCaptionPositionBelow = 1 };
constexpr int wdOnlyLabelAndNumber = 3;
enum BuiltinStyle : int { wdStyleNormal = -1, wdStyleCaption = -35 };
// The label text of a caption label ("Figure", "Table").
std::u16string CaptionLabelText(int label);

// A span of one story. Text holds one character per position, the structure characters
// above included, so that an offset into it plus Start is a position of the story.
class Range {
public:
    virtual ~Range() = default;
    virtual int Start() const = 0;
    virtual int End() const = 0;
    virtual void SetRange(int start, int end) = 0;
    virtual void SetStart(int start) = 0;
    virtual void SetEnd(int end) = 0;
    virtual int StoryType() const = 0;
    virtual std::u16string Text() const = 0;
    virtual void
    SetText(const std::u16string &text) = 0; // replaces the range; the range then covers the text
    virtual void InsertBefore(const std::u16string &text) = 0;
    virtual void InsertAfter(const std::u16string &text) = 0;
    virtual void InsertParagraphAfter() = 0;
    virtual void Delete() = 0;
    virtual void Collapse(CollapseDirection direction) = 0;
    virtual void WholeStory() = 0; // the range then covers its whole story
    virtual std::shared_ptr<Range> Duplicate() const = 0;
    virtual bool InRange(const Range &outer) const = 0;
    virtual std::shared_ptr<Fields> GetFields() = 0;
    virtual bool Find(const FindOptions &options) = 0;
    // The text and its formatting; setting it replaces the range by a copy of another
    // range's content, fields included.
    virtual std::vector<FormattedRun> FormattedText() const = 0;
    virtual void SetFormattedText(const Range &source) = 0;
    virtual Font GetFont() const = 0;
    virtual void SetFont(const Font &font) = 0;
    virtual void Select() = 0;
    // Proofing of the range's text is off (true) or on (false).
    virtual bool NoProofing() const = 0;
    virtual void SetNoProofing(bool off) = 0;
    // ParagraphFormat.Reset: the paragraphs of the range keep only their style (and their
    // section properties and paragraph-mark font, which are not paragraph formatting).
    virtual void ResetParagraphFormat() = 0;
    // Range.ParagraphFormat: read, that of the first paragraph the range touches; changed,
    // every paragraph it touches (a collapsed range: the paragraph holding it).
    virtual ParagraphFormat GetParagraphFormat() const = 0;
    virtual void ChangeParagraphFormat(const ParagraphFormatChange &change) = 0;
    // Range.Paragraphs: how many paragraphs the range touches, and the range of the k-th
    // (1-based) with its paragraph mark; throws kErrNoMember outside 1..count.
    virtual int ParagraphsCount() const = 0;
    virtual std::shared_ptr<Range> ParagraphsItem(int index) const = 0;
    // Range.Style: the name of the paragraph style at the range's start.
    virtual std::u16string Style() const = 0;
    // The next story of the same type (text frames, and headers and footers of later
    // sections, chain this way), or none.
    virtual std::shared_ptr<Range> NextStoryRange() const = 0;
    virtual std::shared_ptr<Document> GetDocument() const = 0;

    // Range.IsEqual: the same story and the same start and end.
    virtual bool IsEqual(const Range &other) const = 0;
    // Range.InsertParagraph: the range is replaced by a paragraph mark and covers it.
    virtual void InsertParagraph() = 0;
    // Range.Next(wdParagraph): the paragraph after the one holding the range's end, or none.
    virtual std::shared_ptr<Range> NextParagraph() const = 0;
    // Range.Information(wdWithInTable): the range's start lies in a table cell.
    virtual bool InTable() const = 0;
    // Range.Cells.Item(1).Range: the paragraphs of the first cell of the range, with their
    // marks; throws kErrNoMember outside a table.
    virtual std::shared_ptr<Range> FirstCell() const = 0;
    // Range.Style := the built-in style (wdStyleNormal, wdStyleCaption) on every paragraph
    // the range touches; SetStyleOf gives them the style of another paragraph.
    virtual void SetBuiltinStyle(int style) = 0;
    virtual void SetStyleOf(const Range &paragraph) = 0;
    // Range.InlineShapes: the pictures inside the range.
    virtual std::shared_ptr<InlineShapes> GetInlineShapes() = 0;
    // Range.InsertCaption(label, title omitted, position): a new paragraph in the Caption
    // style holding the label, a blank and a SEQ field of the label, after the paragraph of
    // the range's end (below) or before the paragraph of its start (above).
    virtual void InsertCaption(int label, int position) = 0;
    // Range.InsertCrossReference(label, wdOnlyLabelAndNumber, item): a REF field at the
    // range (replacing it) to a hidden "_Ref" bookmark over the label and number of the
    // item-th caption of the label; the range then covers the field. Throws kErrNoMember
    // when there is no such caption.
    virtual void InsertCrossReference(int label, int kind, int item) = 0;
    // The range starts inside a field (its code or its result): a field begins before the
    // start and has not ended there. Hosts with a field index answer without reading the
    // story; this one reads the story's text up to the start.
    virtual bool StartsInsideField() const {
        auto story = Duplicate();
        story->WholeStory();
        const std::u16string text = story->Text();
        const size_t end = std::min(text.size(), static_cast<size_t>(std::max(0, Start() - story->Start())));
        int depth = 0;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == kFieldBegin)
                ++depth;
            else if (text[i] == kFieldEnd && depth > 0)
                --depth;
        }
        return depth > 0;
    }
};

// A picture in the text: one object character.
class InlineShape {
public:
    virtual ~InlineShape() = default;
    virtual std::shared_ptr<Range> GetRange() const = 0;
    virtual double Width() const = 0; // points
    virtual double Height() const = 0;
    virtual void Delete() = 0;
    // LinkFormat.SourceFullName: the file a linked picture links to (UTF-8), empty when the
    // picture is only embedded.
    virtual std::string LinkedPath() const { return {}; }
};

class InlineShapes {
public:
    virtual ~InlineShapes() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<InlineShape> Item(int index) const = 0; // 1-based
    // InlineShapes.AddPicture(file, link to file, save with document): the picture replaces
    // the range. The file must be a PNG, JPEG, GIF or BMP image (throws kErrFile otherwise);
    // it is kept in the document and, when linked, its path too.
    virtual std::shared_ptr<InlineShape> AddPicture(const std::string &path, bool linkToFile,
                                                    bool saveWithDocument, const Range &at) = 0;
    // InlineShapes.AddOLEObject(file name, link to file): an object showing a file that is no
    // picture, linked to it, in place of the range. A host without such objects, or one that
    // cannot show that file, throws kErrFile and changes nothing.
    virtual bool CanAddOLEObject() const { return false; }
    virtual std::shared_ptr<InlineShape> AddOLEObject(const std::string &path, bool linkToFile, const Range &at) {
        (void)linkToFile;
        (void)at;
        throw WordError(kErrFile, path + ": this document cannot hold a linked object of a file that is no picture");
    }
};

class Field {
public:
    virtual ~Field() = default;
    virtual int Type() const = 0;
    virtual int Kind() const = 0;
    virtual std::shared_ptr<Range> Code() const = 0;
    virtual std::shared_ptr<Range> Result() const = 0;
    // Hidden data of the field: the bytes of the word processor's binary string (its
    // characters are the byte pairs, low byte first). Kept in `w:fldData` of a `.docx`.
    virtual std::string Data() const = 0;
    virtual void SetData(const std::string &bytes) = 0;
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual int Index() const = 0;                   // 1-based within its story
    virtual std::shared_ptr<Field> Next() const = 0; // the next field of its story, or none
    virtual std::shared_ptr<Field> Previous() const = 0;
    virtual void Update() = 0;
    virtual void Unlink() = 0; // the field becomes its result as plain text
    virtual void Delete() = 0;
    virtual void Select() = 0;
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Field> Item(int index) const = 0; // 1-based
    // Adds a field at the range (replacing it). An empty text gives the code the word
    // processor writes for an empty field of the type (" ADDIN "); the field is updated.
    virtual std::shared_ptr<Field> Add(const Range &at, int type, const std::u16string &text = u"",
                                       bool preserveFormatting = false) = 0;
    virtual int Update() = 0; // updates every field; 0
};

class Variable {
public:
    virtual ~Variable() = default;
    virtual std::u16string Name() const = 0;
    virtual std::u16string Value() const = 0;
    virtual void SetValue(const std::u16string &value) = 0;
    virtual int Index() const = 0;
    virtual void Delete() = 0;
};

// Document variables; names are compared in exact case.
class Variables {
public:
    virtual ~Variables() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Variable> Item(int index) const = 0;
    virtual std::shared_ptr<Variable> Item(const std::u16string &name) const = 0; // throws when absent
    virtual std::shared_ptr<Variable> Add(const std::u16string &name, const std::u16string &value = u"") = 0;
};

// A footnote, an endnote or a comment: its reference mark in the text and its own text.
class Note {
public:
    virtual ~Note() = default;
    virtual std::shared_ptr<Range> Reference() const = 0;
    virtual std::shared_ptr<Range> GetRange() const = 0;
    virtual std::u16string Author() const = 0; // comments only
    virtual void Delete() = 0;
};

class Notes {
public:
    virtual ~Notes() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Note> Item(int index) const = 0;
    virtual std::shared_ptr<Note> Add(const Range &at, const std::u16string &text) = 0;
};

class Bookmark {
public:
    virtual ~Bookmark() = default;
    virtual std::u16string Name() const = 0;
    virtual std::shared_ptr<Range> GetRange() const = 0;
    virtual void Delete() = 0;
};

class Bookmarks {
public:
    virtual ~Bookmarks() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Bookmark> Item(int index) const = 0;
    virtual std::shared_ptr<Bookmark> Item(const std::u16string &name) const = 0;
    virtual bool Exists(const std::u16string &name) const = 0;
    virtual std::shared_ptr<Bookmark> Add(const std::u16string &name, const Range &at) = 0;
};

// One source of the document's bibliography part.
struct Source {
    std::u16string Tag;
    std::string XML; // the source element, UTF-8
};

class StoryRanges {
public:
    virtual ~StoryRanges() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Range> Item(int storyType) const = 0; // throws when the story is absent
};

// Field.Data as the word processor's binary string and back: each character is a pair of
// bytes, low byte first; an odd last byte is a character of its own.
inline std::u16string BinaryStringOf(const std::string &bytes) {
    std::u16string out;
    out.reserve((bytes.size() + 1) / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        out.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return out;
}
inline std::string BytesOfBinaryString(const std::u16string &chars) {
    std::string out;
    out.reserve(chars.size() * 2);
    for (char16_t c : chars) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Listener of document events; every member has an empty default.
class DocumentEvents {
public:
    virtual ~DocumentEvents() = default;
    virtual void DocumentChange() {} // the active document changed
    virtual void DocumentOpen(Document &) {}
    virtual void NewDocument(Document &) {}
    virtual void DocumentBeforeClose(Document &) {}
    virtual void DocumentBeforeSave(Document &) {}
    virtual void ContentChange(Document &) {} // text, fields or variables changed
    virtual void WindowSelectionChange(Range &) {}
    virtual void Quit() {} // the word processor is quitting
};

class Document {
public:
    virtual ~Document() = default;
    virtual std::u16string Name() const = 0;
    virtual std::u16string FullName() const = 0;
    virtual std::shared_ptr<Variables> GetVariables() = 0;
    virtual std::shared_ptr<Fields> GetFields() = 0; // the main text's fields
    virtual std::shared_ptr<StoryRanges> GetStoryRanges() = 0;
    virtual std::shared_ptr<Range> Content() = 0;
    virtual std::shared_ptr<Range> GetRange(int start, int end) = 0;
    virtual std::shared_ptr<Range> Selection() = 0;
    virtual std::shared_ptr<Notes> Footnotes() = 0;
    virtual std::shared_ptr<Notes> Endnotes() = 0;
    virtual std::shared_ptr<Notes> Comments() = 0;
    virtual std::shared_ptr<Bookmarks> GetBookmarks() = 0;
    // Adds a text frame anchored at the range; its text is a story of its own.
    virtual std::shared_ptr<Range> AddTextFrame(const Range &anchor, const std::u16string &text) = 0;
    // Hyperlinks.Add: the range's text becomes the result of a HYPERLINK field to the address.
    virtual std::shared_ptr<Field> AddHyperlink(const Range &anchor, const std::u16string &address) = 0;
    // Styles.Item(name).Font: the font of a style by name, with what it inherits from the
    // styles it is based on and the document's defaults; throws kErrNoMember when the
    // document has no such style.
    virtual Font StyleFont(const std::u16string &styleName) const = 0;
    // AttachedTemplate.Name: the file name of the document's template ("Normal.dotm" when it
    // names none). Setting it is kept for the session and not written to the file.
    virtual std::u16string AttachedTemplate() const = 0;
    virtual void SetAttachedTemplate(const std::u16string &name) = 0;
    // IsMasterDocument: the document gathers subdocuments kept in files of their own.
    virtual bool IsMasterDocument() const { return false; }
    // PageSetup of the last section: the page width less the left and right margins, points.
    virtual double PageTextWidth() const = 0;
    virtual std::vector<Source> Sources() const = 0;
    virtual void AddSource(const std::u16string &tag, const std::string &xml) = 0;
    // Styles.Item(style).NameLocal of a built-in style.
    virtual std::u16string BuiltinStyleName(int style) const = 0;
    // TablesOfFigures: Update of each (the TOC fields with a \c switch).
    virtual void UpdateTablesOfFigures() = 0;
    virtual void Save() = 0;
    virtual void SaveAs(const std::string &path) = 0;
    virtual void Close() = 0;
    virtual bool Saved() const = 0;
    virtual void Activate() = 0;

    // The display of tracked changes: the document's ShowRevisions and, on the View of its
    // active window, ShowRevisionsAndComments and RevisionsView (0 final, 1 original). The
    // file host keeps them for the session; they change nothing that is saved.
    virtual bool ShowRevisions() const { return m_showRevisions; }
    virtual void SetShowRevisions(bool on) { m_showRevisions = on; }
    virtual bool ViewShowRevisionsAndComments() const { return m_viewShowRevisions; }
    virtual void SetViewShowRevisionsAndComments(bool on) { m_viewShowRevisions = on; }
    virtual int ViewRevisionsView() const { return m_revisionsView; }
    virtual void SetViewRevisionsView(int view) { m_revisionsView = view; }

private:
    bool m_showRevisions = true;
    bool m_viewShowRevisions = true;
    int m_revisionsView = 0;
};

class Documents {
public:
    virtual ~Documents() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Document> Item(int index) const = 0;
    virtual std::shared_ptr<Document> Item(const std::u16string &name) const = 0;
    virtual std::shared_ptr<Document> Add() = 0;
    virtual std::shared_ptr<Document> Open(const std::string &path) = 0;
    // A new unsaved document ("DocumentN") holding a copy of the document as it is in
    // memory, edits not yet saved included: every story, the styles, fields, variables and
    // sources. It becomes the active document; the source is left as it was.
    virtual std::shared_ptr<Document> AddCopy(const Document &source) = 0;
};

// Application.Options as the add-in reads them.
struct Options {
    bool AutoFormatAsYouTypeReplaceHyperlinks = true; // typed addresses become hyperlinks
};

class Application {
public:
    virtual ~Application() = default;
    double LinesToPoints(double lines) const { return lines * kPointsPerLine; }
    double PointsToLines(double points) const { return points / kPointsPerLine; }
    virtual Options &GetOptions() = 0;
    virtual std::u16string Version() const = 0;
    virtual void SetVersion(const std::u16string &version) = 0;
    virtual std::shared_ptr<Documents> GetDocuments() = 0;
    virtual std::shared_ptr<Document> ActiveDocument() = 0; // throws when no document is open
    virtual bool IsObjectValid(const Document &document) const = 0;
    virtual void AddEvents(std::shared_ptr<DocumentEvents> listener) = 0;
    virtual void RemoveEvents(const DocumentEvents *listener) = 0;
    // The code Fields.Add gives an empty field of the type (" ADDIN "), when the host knows it
    // without making a field; none when only a field made in a document can tell (a word
    // processor writes its keywords in its own language).
    virtual std::optional<std::u16string> EmptyFieldCode(int type) const { return std::nullopt; }

    // Application.ScreenUpdating, ScreenRefresh and System.Cursor (0 the wait cursor, 1 the
    // I-beam, 2 the normal cursor), as commands switch them around their work.
    virtual bool ScreenUpdating() const { return m_screenUpdating; }
    virtual void SetScreenUpdating(bool on) { m_screenUpdating = on; }
    virtual void ScreenRefresh() { ++m_screenRefreshes; }
    int ScreenRefreshes() const { return m_screenRefreshes; }
    virtual int SystemCursor() const { return m_cursor; }
    virtual void SetSystemCursor(int cursor) { m_cursor = cursor; }

private:
    bool m_screenUpdating = true;
    int m_screenRefreshes = 0;
    int m_cursor = 2;
};

// The host over documents held in memory and `.docx` files: Documents.Add makes a document
// in memory (SaveAs writes it as `.docx`), Documents.Open reads a `.docx` file.
std::shared_ptr<Application> CreateFileApplication();

} // namespace wordproc
