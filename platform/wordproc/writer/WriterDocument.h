// The Writer host's document: its UNO model, a reading of each story as the model's cells
// (one per position), and the live positions of the ranges handed out.
#pragma once

#include "WordModel.h"
#include "WriterConnection.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace wordproc::writer {

using css::uno::Reference;

// The field-mark parameter that holds a field's code, and the field-mark type of a field
// Writer has no own kind for.
inline constexpr const char *kCodeParam = "vnd.oasis.opendocument.field.code";
inline constexpr const char *kUnhandledMark = "vnd.oasis.opendocument.field.UNHANDLED";
inline constexpr const char *kDataParam = "vellicor.field.data";
inline constexpr const char *kLockedParam = "vellicor.field.locked";

// A field mark's code parameter as the model shows it: as written here, or, read from a file
// (Writer drops the outer blanks), with one blank on each side.
std::u16string ShownCode(const std::u16string &param);

// One position of a story: its character, and where it lies in Writer (the point before it
// is `offset` characters after the start of `at`, in the story's text number `text`).
struct StoryCell {
    char16_t ch;
    int text = 0;
    Reference<css::text::XTextRange> at;
    int offset = 0;
    int portion = -1; // the text portion it comes from (for its formatting), -1 for structure
    int codeOf = -1;  // for the characters of a field's code: the field
};

struct FieldPlace {
    int begin = -1, separator = -1, end = -1;
    Reference<css::text::XFormField> mark;
    std::u16string code; // as shown: the parameter with a blank on each side
};

struct BookmarkPlace {
    std::u16string name;
    int start = -1, end = -1;
};

// A story read from Writer.
struct StoryView {
    int type = wdMainTextStory;
    int index = 0; // text frames: which frame
    std::vector<Reference<css::text::XText>> texts;
    std::vector<StoryCell> cells;
    std::vector<FieldPlace> fields; // by begin position
    std::vector<BookmarkPlace> bookmarks;
    std::vector<Reference<css::text::XTextRange>> portions;
    std::vector<std::pair<int, int>> notes; // notes stories: each note's positions [start, end)
    std::u16string Text(int from, int to) const;
};

struct LivePos {
    int start = 0, end = 0;
};

class WriterApp;

class WriterDoc : public Document, public std::enable_shared_from_this<WriterDoc> {
public:
    WriterDoc(std::shared_ptr<WriterConnection> conn, WriterApp *app, Reference<css::text::XTextDocument> model);

    // Stories: main text (index 0), notes, and text frames by index.
    const StoryView &Story(int type, int index = 0);
    bool HasStory(int type, int index = 0);
    // Forgets what was read, after an edit or when the person may have typed.
    void Invalidate() { m_views.clear(); }
    // The point before position `pos` of a story, and a cursor over [start, end).
    Reference<css::text::XTextRange> Point(int type, int index, int pos);
    Reference<css::text::XTextCursor> Cursor(int type, int index, int start, int end);
    // The position of a Writer point in a story (the nearest position before it).
    int PositionOf(int type, int index, const Reference<css::text::XTextRange> &point);
    // An edit replaced [start, end) by `length` positions: live ranges follow it.
    void Edited(int type, int index, int start, int end, int length);
    std::shared_ptr<LivePos> Track(int type, int index, int start, int end);
    std::shared_ptr<Range> MakeRange(int type, int index, int start, int end);

    const Reference<css::text::XTextDocument> &Model() const { return m_model; }
    const std::shared_ptr<WriterConnection> &Conn() const { return m_conn; }
    Reference<css::uno::XInterface> CreateInDocument(const char *service) const;
    bool Alive() const;

    // Document
    std::u16string Name() const override;
    std::u16string FullName() const override;
    std::shared_ptr<Variables> GetVariables() override;
    std::shared_ptr<Fields> GetFields() override;
    std::shared_ptr<StoryRanges> GetStoryRanges() override;
    std::shared_ptr<Range> Content() override;
    std::shared_ptr<Range> GetRange(int start, int end) override;
    std::shared_ptr<Range> Selection() override;
    std::shared_ptr<Notes> Footnotes() override;
    std::shared_ptr<Notes> Endnotes() override;
    std::shared_ptr<Notes> Comments() override;
    std::shared_ptr<Bookmarks> GetBookmarks() override;
    std::shared_ptr<Range> AddTextFrame(const Range &anchor, const std::u16string &text) override;
    std::shared_ptr<Field> AddHyperlink(const Range &anchor, const std::u16string &address) override;
    Font StyleFont(const std::u16string &styleName) const override;
    std::u16string AttachedTemplate() const override { return m_template; }
    void SetAttachedTemplate(const std::u16string &name) override { m_template = name; }
    double PageTextWidth() const override;
    std::vector<Source> Sources() const override { return m_sources; }
    void SetSources(std::vector<Source> sources) { m_sources = std::move(sources); }
    void AddSource(const std::u16string &tag, const std::string &xml) override;
    std::u16string BuiltinStyleName(int style) const override;
    void UpdateTablesOfFigures() override;
    void Save() override;
    void SaveAs(const std::string &path) override;
    void Close() override;
    bool Saved() const override;
    void Activate() override;

    // What Writer does not keep of a `.docx` (field data, document variables) is carried
    // over by the `.docx` backend: read from the file after opening, written into it after saving.
    void TakeFromDocx(const std::string &path);
    void PutIntoDocx(const std::string &path);
    // The document as it stands, unsaved edits included, written to `path` as a `.docx`;
    // its own location and modified state stay as they were.
    void StoreCopyAsDocx(const std::string &path);

private:
    void Read(StoryView &view);
    std::map<std::pair<int, int>, StoryView> m_views;
    std::map<std::pair<int, int>, std::vector<std::weak_ptr<LivePos>>> m_live;
    std::shared_ptr<WriterConnection> m_conn;
    WriterApp *m_app;
    Reference<css::text::XTextDocument> m_model;
    bool m_closed = false;
    std::u16string m_template = u"Normal.dotm";
    std::vector<Source> m_sources;
};

// A Writer range of the host, for the other parts of the host.
std::shared_ptr<Range> MakeWriterRange(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end);
std::shared_ptr<Fields> MakeWriterFields(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end);
std::shared_ptr<Field> MakeWriterField(std::shared_ptr<WriterDoc> doc, int type, int index,
                                       const Reference<css::text::XFormField> &mark);
// The range's document, story and live positions when it is a range of this host.
struct WriterRangeInfo {
    WriterDoc *doc;
    int type, index, start, end;
};
std::optional<WriterRangeInfo> InfoOf(const Range &range);
// The type number of a field code (its first word).
int FieldTypeOf(const std::u16string &code);
// The font of Writer character properties.
Font FontOf(const Reference<css::uno::XInterface> &props);

// Throws WordError(kErrNoMember) for what the Writer host does not provide.
[[noreturn]] void NotOnWriter(const char *what);

} // namespace wordproc::writer
