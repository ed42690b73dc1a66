// The document content both file backends share: stories as sequences of cells (a character,
// its format, and what structure it stands for), fields found from their marks, live range
// positions that follow edits, and the XML each piece came from, so that the `.docx` writer
// can keep what nothing changed byte for byte.
#pragma once

#include "GapBuffer.h"
#include "ParagraphProps.h"
#include "WordModel.h"

#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wordproc {

struct XmlNode;
struct Story;

// A run format: the font the model understands, and the `w:rPr` bytes it was read from
// (written back unchanged while the font is unchanged) with the children it did not read.
struct RunFormat {
    Font font;
    bool noProof = false;
    std::string raw; // the whole <w:rPr> element as read, empty when made here
    std::vector<std::pair<std::string, std::string>> other; // children of <w:rPr> not read: name, bytes
    bool operator==(const RunFormat &) const = default;
};

// XML kept at a position without taking a character: bookmarks, proofing marks, the
// start and end tags of hyperlinks and other wrappers, deleted text.
struct Anchor {
    enum Kind { Paragraph, InRun, BookmarkStart, BookmarkEnd } kind = Paragraph;
    std::string raw;
    std::u16string name; // bookmarks
    std::string id;      // bookmarks: the w:id that pairs start and end
    uint32_t format = 0; // InRun: the format of the run written round it
};

// What a structural character stands for.
struct FieldInfo {
    std::string data; // Field.Data bytes
    bool locked = false;
    std::string beginExtra; // children of the begin w:fldChar other than w:fldData, raw
};

// A picture inserted here: its file's bytes, written as an image part of the package.
struct PictureInfo {
    std::string path;          // the file it came from
    std::string bytes;         // its content
    std::string extension;     // "png", "jpeg", "gif", "bmp"
    int width = 0, height = 0; // pixels
    bool linked = false;       // the document keeps a link to `path`
    bool saved = true;         // the document keeps the bytes; a linked-only picture has none
};

struct ObjectInfo {
    std::shared_ptr<const PictureInfo> picture; // a picture inserted here
    bool inlinePicture = false;                 // a picture in the text (read or inserted)
    std::string linkedPath;                     // a picture read from a file: the file it links to
    std::string raw;               // the XML written for the character (a run child, or a wrapper tag)
    const XmlNode *node = nullptr; // where it came from, for stories nested in it
    int noteStory = 0;             // for note references: the story type of the note
    std::string noteId;            // and the note's id
    std::vector<Story *> frames;   // text frame stories inside it
};

struct ParaInfo {
    std::string pPr;               // the w:pPr element, raw
    const XmlNode *node = nullptr; // the w:p read, none for a paragraph made here
    bool dirty = false;
    std::string noteId;         // notes and comments: which note it belongs to
    const void *cell = nullptr; // the table cell (w:tc) the paragraph lies in, none outside tables
};

struct Cell {
    char16_t ch;
    uint32_t format = 0;  // index into Model::formats
    uint32_t info = 0;    // field, object or paragraph index (by ch)
    uint32_t anchors = 0; // index into Model::anchorLists, 0 for none: XML before this character
};

// The cells of a story, with a gap at the last edit.
using CellBuffer = GapBuffer<Cell>;

struct NoteInfo {
    std::string id;
    std::string startTag; // raw <w:footnote ...> or <w:comment ...>
    std::u16string author;
    const XmlNode *node = nullptr; // none for a note made here
};

struct FieldSpanSlot {
    int begin = -1, separator = -1, end = -1; // separator -1: the field has none
};

struct LiveRange {
    int start = 0, end = 0;
};

struct Story {
    int type = wdMainTextStory;
    CellBuffer cells;
    std::vector<NoteInfo> notes;        // notes and comments stories
    std::vector<const XmlNode *> holes; // text frames: the w:txbxContent elements it fills
    // The package part the story was read from (a text frame: the part holding its boxes);
    // empty for a story made here.
    std::string part;
    bool dirty = false;
    uint64_t version = 1;
    std::vector<std::weak_ptr<LiveRange>> ranges;
    // Field lookup, rebuilt when the version moves.
    uint64_t fieldsVersion = 0;
    std::vector<uint32_t> fieldOrder;            // field ids by begin position
    std::vector<FieldSpanSlot> fieldSpans;       // their positions, in the same order
    std::unordered_map<uint32_t, int> fieldSlot; // field id -> index into the two above
    std::vector<int> fieldReach;                 // the furthest end of the fields up to each one
    uint64_t reachVersion = 0;                   // the version fieldReach was found at
    size_t rangesPruneAt = 64;                   // ranges are pruned when they pass this many
};

// The positions of one field inside its story.
struct FieldSpan {
    int begin = -1, separator = -1, end = -1;
};

// Follows the field marks of a story read in order: whether the text stands in a field's
// code (after its begin mark, before its separator), fields nested in fields included.
class FieldCodeTracker {
public:
    // Takes the next character; true when it is a field mark that opens, splits or closes a
    // field (a separator or an end with no field open is none).
    bool Step(char16_t c) {
        if (c == kFieldBegin)
            m_open.push_back(true);
        else if (c == kFieldSeparator && !m_open.empty())
            m_open.back() = false;
        else if (c == kFieldEnd && !m_open.empty())
            m_open.pop_back();
        else
            return false;
        return true;
    }
    bool InCode() const { return !m_open.empty() && m_open.back(); }

private:
    std::vector<bool> m_open; // per open field: still in its code
};

// A bookmark of the main text: its name, the id pairing its start and end, its positions.
struct BookmarkPlace {
    std::u16string name;
    std::string id;
    int start = -1, end = -1;
};

class Model {
public:
    Model();
    // By story type: main, notes, comments, text frames, headers and footers.
    std::vector<std::unique_ptr<Story>> stories;
    std::vector<RunFormat> formats;              // 0 is the default format
    std::vector<FieldInfo> fields;
    std::vector<ObjectInfo> objects;
    std::vector<ParaInfo> paras;
    std::vector<std::vector<Anchor>> anchorLists; // 0 is the empty list
    std::vector<std::pair<std::u16string, std::u16string>> variables;
    bool variablesDirty = false;
    std::vector<Source> sources;
    bool sourcesDirty = false;
    StyleSheet styleSheet = BuiltinStyleSheet(); // read, never written
    std::u16string attachedTemplate = u"Normal.dotm";
    bool masterDocument = false; // the main part refers to subdocuments
    int pageTextWidth = 9026; // twips: A4 less two margins of an inch, as new files are written
    bool changed = false;     // anything since the last save
    // The main text's bookmarks in order, found again after each change of the main text.
    const std::vector<BookmarkPlace> &MainBookmarks();
    std::function<void()> onChange; // told after every change

    Story &Main() { return *stories[0]; }
    Story *FindStory(int type);   // the first story of a type, none when absent
    Story &EnsureStory(int type); // notes and comments stories are made on first use
    Story &NewStory(int type);    // one more story of the type (text frames, headers of a section)
    int StoryIndex(const Story &s) const;

private:
    std::vector<BookmarkPlace> m_bookmarks;
    uint64_t m_bookmarksVersion = 0; // the main story's version they were found at

public:
    uint32_t InternFormat(const RunFormat &f);
    uint32_t NewParagraph(const ParaInfo &p);
    std::shared_ptr<LiveRange> Track(Story &s, int start, int end);

    // Edits; every one keeps the final paragraph mark of a story and moves live ranges.
    // `self` is the range that makes the edit (it grows over inserted text at its end).
    void Insert(Story &s, int at, const std::vector<Cell> &cells, LiveRange *self = nullptr);
    void Erase(Story &s, int from, int to, bool keepFinalMark = true);
    std::vector<Cell> MakeCells(const std::u16string &text, uint32_t format, const std::string &noteId = {});
    void Touch(Story &s, int from, int to); // marks the paragraphs of [from, to) changed
    // Touch for a change of formatting or field data only: the cells stay where they are,
    // so the field index stays valid.
    void Restyle(Story &s, int from, int to);
    void EraseSpan(Story &s, int from, int to);
    // Erase [from, to) and Insert at from, in one step when neither side holds structure
    // (so a pass rewriting every field's result moves each cell and field once).
    void Replace(Story &s, int from, int to, const std::vector<Cell> &cells);

    // Fields.
    void IndexFields(Story &s);
    FieldSpan Span(Story &s, uint32_t field);
    // A field begins before `pos` and has not ended before it.
    bool InsideField(Story &s, int pos);
    uint32_t NewField(const FieldInfo &f);

    // Text of [from, to) as the story holds it, one character per position.
    std::u16string Text(const Story &s, int from, int to) const;
    // The text of [from, to) as it shows: field codes and structure characters left out.
    std::u16string VisibleText(const Story &s, int from, int to) const;
    // The character at a position as Text gives it.
    char16_t CharAt(const Story &s, int i) const {
        const Cell &c = s.cells[static_cast<size_t>(i)];
        // Text formatted in capitals reads in capitals, as the word processor gives it.
        if (c.format && formats[c.format].font.AllCaps && c.ch < 0xD800)
            return static_cast<char16_t>(std::towupper(c.ch));
        return c.ch;
    }
};

// Position checks shared by the object classes.
void CheckSpan(const Story &s, int start, int end);

// The keyword of a field code and the type it gives; wdFieldEmpty for an unknown keyword.
int FieldTypeOfCode(const std::u16string &code);
std::u16string KeywordOfType(int type);
// The code these hosts give an empty field of the type: its keyword between blanks.
std::optional<std::u16string> EmptyFieldCodeOfType(int type);

} // namespace wordproc
