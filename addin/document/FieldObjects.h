// Citation and bibliography field objects handed out by the document object. The range
// helpers they write with are in FieldRanges.h.
#pragma once

#include "AddinRecords.h"
#include "DocumentObject.h"
#include "FieldRanges.h"
#include "WideStyledString.h"
#include "WordModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

// A citation field. Keeps its document object alive, and one use of the document's source
// cache, while it lives.
class WTFormattedCitation {
public:
    WTFormattedCitation(std::shared_ptr<wordproc::Field> field, std::shared_ptr<WTDocumentImp> doc,
                        FieldPredicate predicate);
    ~WTFormattedCitation();
    WTFormattedCitation(const WTFormattedCitation &) = delete;
    WTFormattedCitation &operator=(const WTFormattedCitation &) = delete;

    // Writes new formatted text (with its runs, in the font at the start of the code)
    // and/or the citations' XML into the field. A citation of the word processor's own
    // kind is replaced by a new citation field at its place.
    void SetFormatted(bool textChanged, const CStyledString &text, bool dataChanged,
                      const std::vector<WT::Citation> &citations);
    // Dissolves the field into plain text: with a text, the result is first replaced by it
    // in the font at the start of the code; without, the formatted result stays. The
    // object has no field afterwards.
    void Unformat(const std::u16string *text = nullptr);
    std::optional<std::u16string> GetXml();
    bool GetCitations(std::vector<WT::Citation> &out);
    std::shared_ptr<WTFormattedCitation> Next();
    void Delete();
    void Select();
    int GetStart();
    int GetEnd();
    std::shared_ptr<wordproc::Field> GetField() const;

private:
    wordproc::Field &F() const;
    std::shared_ptr<wordproc::Field> m_field;
    std::shared_ptr<WTDocumentImp> m_doc;
    FieldPredicate m_predicate;
};

// Appends the records of the document's citation fields of one kind that carry their record
// data, in document order (a word-processor citation whose tag names no source of the
// document brings none).
void AppendCitationRecords(WTDocumentImp &document, FieldPredicate kind, std::vector<WT::Citation> &out);

// The bibliography field of a document.
class WTReferenceListImp {
public:
    // The application gives the options and version the layout writer reads; without one
    // addresses are linked and the result's proofing is left as it is.
    WTReferenceListImp(std::shared_ptr<wordproc::Field> field, std::shared_ptr<wordproc::Document> doc,
                       std::shared_ptr<wordproc::Application> app = nullptr)
        : m_field(std::move(field)), m_doc(std::move(doc)), m_app(std::move(app)) {}
    // Writes the bibliography text as the field's result and links its addresses.
    void Write(const std::u16string &text);
    // Writes the formatted references laid out by the layout: the title (centred, then an
    // empty paragraph), the references with the alignment the old result had, indents and
    // tab stops, line spacing and the space between references; no items leave one empty
    // paragraph (WriteReferenceList).
    void Write(const WT::FormatResult &result, const WT::LayoutSpec &layout);
    void Clear();
    void Delete();
    // Optional final text; then the field becomes plain text.
    void Finish(const std::u16string *text);
    std::shared_ptr<wordproc::Field> GetField() const { return m_field; }
    void CreateHyperlinks();

private:
    wordproc::Field &F() const;
    std::shared_ptr<wordproc::Field> m_field;
    std::shared_ptr<wordproc::Document> m_doc;
    std::shared_ptr<wordproc::Application> m_app;
};

} // namespace penroost
