// The add-in's document object: one per word-processor document, handed out by the
// document cache. It finds citation, bibliography and temporary-citation objects, walks
// the document's stories and fields, keeps the document's settings (bibliography layout,
// instant-formatting switches, libraries used) in document variables with caches, and owns
// the document's state between commands.
//
// Objects are shared: the cache and each command hold a reference; a citation object does
// not keep its document object alive. A failing host call throws wordproc::WordError; a
// missing object throws it with kErrPointer. User-interface thread only.
#pragma once

#include "AddinRecords.h"
#include "CitationFieldCodes.h"
#include "ScannedCitation.h"
#include "WordCitations.h"
#include "WordModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;
class WTFormattedCitation;
class WTReferenceListImp;
class WTUnformatted;

// The variable names of the active family.
std::u16string LayoutVariableName();
std::u16string InstantFormatVariableName();
std::u16string LibrariesVariableName();

// A field test: the document object's own (&WTDocumentImp::IsCitationField,
// IsWord2007CitationField ...) or any function of the document and the field.
using FieldPredicate = std::function<bool(WTDocumentImp &, wordproc::Field &)>;

// The question whether the word processor's own citations are converted: the answer is
// one of these. Cancel ends the running command with UserCancelled.
enum ConvertAnswer : int { kAnswerYes = 2, kAnswerNo = 0, kAnswerCancel = -1 };
using ConvertPrompt = std::function<int(const std::u16string &message)>;
void SetConvertPrompt(ConvertPrompt prompt);

// The user cancelled the running command; the command boundary ends it silently.
struct UserCancelled : std::exception {
    const char *what() const noexcept override { return "cancelled by the user"; }
};

// How the user's selection takes an insertion, read when the insertion starts.
struct CSelectionInfo {
    bool replaceSelection = true; // typing replaces the selection (the host's default)
    bool insertionPoint = false;  // the selection is a caret, not a span
};
CSelectionInfo CurrentSelectionInfo(WTDocumentImp &doc);

// The person's selection held where it stands while the add-in writes into the document, and
// put back there when the writes are done. Ranges of the host follow the writes (a caret
// where text goes in stays before it); the word processor's own cursor may move along with
// text put in at it, or end up inside a field result that was written again.
class KeptSelection {
public:
    explicit KeptSelection(WTDocumentImp &doc);
    ~KeptSelection();
    KeptSelection(const KeptSelection &) = delete;
    KeptSelection &operator=(const KeptSelection &) = delete;

private:
    WTDocumentImp &m_doc;
    std::shared_ptr<wordproc::Range> m_at; // follows the writes
};

// What must survive between commands for one document.
class DocumentState {
public:
    explicit DocumentState(WTDocumentImp *doc) : m_doc(doc) {}
    WTDocumentImp *Document() const { return m_doc; }

    int formatting = 0; // a formatting request of the document is outstanding
    int skipAll = 0;
    int convertAnswer = 1;                // 1 not asked yet, 2 convert, 0 do not convert
    std::vector<ScannedCitation> scanned; // the last citation scan, in reading order
    WT::LayoutSpec passLayout;
    std::shared_ptr<wordproc::Field> referenceListField;
    // Whether the display of tracked changes was on when a command switched it off.
    bool revisionsWereShown = false;

    void NotifyFormatDone() {}
    void ClearScannedCitations() { scanned.clear(); }
    // Keeps the skip list sorted (case-sensitive).
    void AddSkippedCitation(const std::u16string &text);
    bool IsSkippedCitation(const std::u16string &text) const;
    const std::vector<std::u16string> &GetSkippedCitations() const { return m_skipped; }
    // Every temporary citation the user ignored is offered again.
    void ClearSkippedCitations() {
        m_skipped.clear();
        skipAll = 0;
    }
    void SuspendInstantFormatting() { m_suspended = 1; }
    void ResumeInstantFormatting() { m_suspended = 0; }
    // Suspended, or the web edition is active (it never formats in the background).
    bool IsInstantFormattingSuspended() const;

private:
    WTDocumentImp *m_doc;
    std::vector<std::u16string> m_skipped;
    uint8_t m_suspended = 0;
};

// A document variable by name (exact case). Short-lived: made per operation.
class WTDocumentVariableImp {
public:
    WTDocumentVariableImp(std::shared_ptr<wordproc::Document> doc, std::u16string name)
        : m_doc(std::move(doc)), m_name(std::move(name)) {}
    bool Exists() const;
    std::u16string GetValue() const; // empty when missing
    void SetValue(const std::u16string &value);
    void Delete(); // fails when the variable does not exist

private:
    std::shared_ptr<wordproc::Document> m_doc;
    std::u16string m_name;
};

class WTDocumentImp : public std::enable_shared_from_this<WTDocumentImp> {
public:
    WTDocumentImp(std::shared_ptr<wordproc::Application> app, std::shared_ptr<wordproc::Document> doc);
    ~WTDocumentImp();
    WTDocumentImp(const WTDocumentImp &) = delete;
    WTDocumentImp &operator=(const WTDocumentImp &) = delete;

    std::shared_ptr<wordproc::Document> GetWordDocument() const { return m_doc; }
    wordproc::Document &PeekWordDocument() const { return *m_doc; }
    wordproc::Application &GetApplication() const { return *m_app; }
    bool IsValid() const;
    std::shared_ptr<wordproc::Range> GetSelection() const;
    std::u16string GetName() const { return m_doc->Name(); }
    DocumentState &GetState() const { return *m_state; }
    // The ADDIN and QUOTE keyword texts of the host.
    FieldPrefixes Prefixes() const;

    // A finder of the temporary citations between the delimiters within the range.
    std::shared_ptr<WTUnformatted> CreateUnformatted(const std::u16string &left, const std::u16string &right,
                                                     std::shared_ptr<wordproc::Range> range);
    // Every temporary citation of every story, with the layout's delimiters.
    std::vector<std::shared_ptr<WTUnformatted>> FindTempCitations();

    // An ADDIN field whose code starts with the active family's citation prefix (exact case).
    bool IsCitationField(wordproc::Field &field);
    bool IsWord2007CitationField(wordproc::Field &field);
    bool IsWord2007BibliographyField(wordproc::Field &field);
    bool IsReferenceListField(wordproc::Field &field);

    std::shared_ptr<WTFormattedCitation> GetFirstCitation(FieldPredicate predicate);
    std::shared_ptr<WTFormattedCitation> GetCitation(std::shared_ptr<wordproc::Field> field);
    std::shared_ptr<wordproc::Field> FindFirstField(FieldPredicate predicate);
    std::shared_ptr<wordproc::Field> FindNextField(const wordproc::Field &after, FieldPredicate predicate);
    // The same walks with any test: from the first story on, or after `after` and then in the
    // stories that follow it.
    std::shared_ptr<wordproc::Field> FindFirstFieldThat(const std::function<bool(wordproc::Field &)> &test);
    std::shared_ptr<wordproc::Field> FindNextFieldThat(const wordproc::Field &after,
                                                       const std::function<bool(wordproc::Field &)> &test);

    // Inserts citations at a range: as a citation field while instant formatting is on,
    // else as plain text.
    void InsertCitation(wordproc::Range &range, const std::u16string &text, const WT::Citation &citation);
    void InsertCitations(wordproc::Range &range, const std::u16string &text,
                         const std::vector<WT::Citation> &citations);
    // A citation field at the range: first a QUOTE field showing the text (its argument
    // escaped), the runs written over it when the text carries formatting, then the
    // citations' XML as its code (inline or in data fields). Unless typing replaces the
    // selection, a non-empty range is emptied first; at an insertion point at the range's
    // start the caret ends after the field. The range then covers the whole field.
    std::shared_ptr<wordproc::Field> InsertCitationField(wordproc::Range &range, const CStyledString &text,
                                                         const std::vector<WT::Citation> &citations,
                                                         const CSelectionInfo &options = {});
    // The range's text replaced; a caret at its start moves behind the new text.
    void ReplaceRangeText(wordproc::Range &range, const std::u16string &text,
                          const std::vector<WT::Citation> &citations = {});

    // Bibliography and list fields.
    // The bibliography field: the last one of the main text, cached in the state.
    bool HasReferenceList();
    // The bibliography object. A missing field is made in place of an older bibliography,
    // else of the last "[Insert Reference List here" placeholder, else before the first
    // list field, else in place of the word processor's own bibliography (when the user
    // agrees to convert), else after two paragraph marks at the end of the main text.
    std::shared_ptr<WTReferenceListImp> GetReferenceList();
    // The result of the last bibliography placeholder of the main text, or none.
    std::shared_ptr<wordproc::Range> FindReferenceListPlaceholder();
    // The range lies in the bibliography field's code or result, or holds one of them.
    bool IsInReferenceList(const wordproc::Range &range);
    // A list field at the range with the code text, its result the title of the string id
    // (bold, then a paragraph mark) or empty for id 0.
    std::shared_ptr<wordproc::Field> InsertListField(wordproc::Range &range, const std::u16string &code,
                                                     unsigned titleId);
    // The first list field of a figure kind in any story; made at its placeholder when it
    // has none. A figure-legends placeholder becomes the word processor's table of figures.
    std::shared_ptr<wordproc::Field> GetListField(int kind);

    std::shared_ptr<WTDocumentVariableImp> GetVariable(const std::u16string &name);
    // The layout kept in the document, cached; when it has none or its font size is below
    // 2, the library program's defaults and the formatting at the bibliography (or its
    // placeholder, or the end of the main text) fill it (rules in LayoutSpec.h).
    const WT::LayoutSpec &GetLayoutSpec();
    void SetLayoutSpec(const WT::LayoutSpec &layout);
    const WT::InstantFormatSpec &GetInstantFormatSpec();
    void SetInstantFormatSpec(const WT::InstantFormatSpec &spec);
    const std::vector<std::u16string> &GetLibrariesUsed();
    void SetLibrariesUsed(const std::vector<std::u16string> &libraries);

    bool HasInstantFormatVariable();
    void EnsureInstantFormatVariable();
    int IsInstantFormattingEnabled();
    void DisableInstantFormatting();
    bool ShouldScanUnformatted();
    bool ShouldScanChanges();
    bool ShouldRunInstantFormatting();

    // Story walk: main text, footnotes, end notes, comments, text frames, then the headers and
    // footers by story type (even-page header, primary header, even-page footer, primary
    // footer, first-page header, first-page footer), each type section by section.
    std::shared_ptr<wordproc::Range> GetFirstStory();
    std::shared_ptr<wordproc::Range> GetNextStory(const wordproc::Range &story);

    // Asks once per document whether the word processor's own citations are converted.
    bool AskConvertWord2007Citations();

    // The word processor's own sources (tag to XML), held while citation objects use them.
    SourceCache &Sources() { return m_sources; }
    const WordSources &LoadSources();

private:
    bool IsCachedReferenceListValid();
    void FillLayoutDefaults(WT::LayoutSpec &layout);
    std::shared_ptr<wordproc::Field> FirstPassingFrom(std::shared_ptr<wordproc::Range> story,
                                                      const std::function<bool(wordproc::Field &)> &test);

    SourceCache m_sources;
    std::shared_ptr<wordproc::Application> m_app;
    std::shared_ptr<wordproc::Document> m_doc;
    std::optional<WT::LayoutSpec> m_layout;
    std::optional<WT::InstantFormatSpec> m_instant;
    std::optional<std::vector<std::u16string>> m_libraries;
    std::unique_ptr<DocumentState> m_state;
};

// Remembers the active document and tells whether it changed since the last call.
class ActiveDocumentWatch {
public:
    bool Update(wordproc::Application &app);
    void Forget() { m_last.reset(); }

private:
    std::weak_ptr<wordproc::Document> m_last;
};

} // namespace penroost
