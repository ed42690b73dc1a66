// Subject bibliographies: the distinct terms of chosen fields of a set of
// references, each written as a heading (with its count and reference IDs) and
// followed by the references that hold it, formatted with an output style.
//
// Contract: the controller keeps the records it collected the terms from, so the
// references under a term always come from the same records. Character tests use
// the code-page tables. User-interface thread only; the message pump a window
// installs may start a newer output while an older one is writing, and the older
// one then stops after its current reference.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRTFStream.h"
#include "CRefFormatter.h"
#include "database/model/VLDBRecord.h"

class TDBMDataBase;
class RecordSource;
class FormatProgress;

struct SBTerm {
    bool selected = false;
    int field = 0;
    std::vector<uint32_t> records; // indexes into the controller's records, each once
    std::string display;
    std::string sortKey;
    int Count() const { return static_cast<int>(records.size()); }
};

struct SubjectBibOptions {
    bool termsOnly = false;
    bool recycleNumbers = true;
    bool showCounts = true;
    bool showIdList = false;
    bool idListSameLine = true;
    bool ascending = true;
    bool orderByCount = false;
    uint16_t termStyle = kStyleBold;
    bool upperCaseTerms = false;
    uint16_t countStyle = 0;
    uint16_t idListStyle = 0;
    std::string textBefore = "^p";
    std::string textAfter = "^p^p";
};

// The values of the subject bibliography setup sheet, with its defaults.
struct SubjectBibSetup {
    // Font, reference layout, optional fields and page of the references.
    OSBibliographySpec bibliography;
    std::string stylePath;
    int refsToInclude = 0; // SB_REFSTOINCLUDE: 0 all, 1 highlighted, 2 marked, 3 unmarked
    int termOrder = 0;     // SB_TERMORDER: 0 A-Z, 1 Z-A, 2 count ascending, 3 count descending
    std::string termBefore;
    std::string termAfter = "^p^p";
    int refListType = 1; // SB_REFLISTTYPE: 0 terms only, 1 terms and references
    int repeatTerms = 0;
    int recycleNumbers = 1;
    int countBold = 0, countItalic = 0, countUnderline = 0;
    int termBold = 0, termItalic = 0, termUnderline = 0, termUpper = 0;
    int idListBold = 0, idListItalic = 0, idListUnderline = 0;
    int showCounts = 0;
    int showIdList = 0;
    int idListNextLine = 0; // SB_ONSAMELINE: 0 on the same line, 1 on the next
};

// Display text and sort key of one piece ("" key: no term).
void NormalizeTerm(const std::string &piece, std::string &display, std::string &sortKey);
// "^p", "^l", "^P", "^L" become carriage returns, "^t" a tab.
void ExpandLayoutCodes(std::string &text);

class SubjectBibController {
public:
    // Collects the terms of `fields` (1..37) of the records; replaces the list.
    void CollectTerms(std::vector<VLDBRecord> records, const std::vector<int> &fields);
    // Collects from the references of a source, with progress. An empty source or a
    // cancelled collection keeps the previous list and answers false.
    bool CollectTerms(TDBMDataBase &db, RecordSource &source, const std::vector<int> &fields,
                      FormatProgress *progress = nullptr);
    // Keeps a confirmed setup sheet and takes its options.
    void SetSetup(const SubjectBibSetup &setup);
    void ClearSetup() { m_setup.reset(); }
    const SubjectBibSetup *Setup() const { return m_setup.get(); }
    void ApplySetup();
    void SelectTerms(const std::vector<int> &positions);
    void SelectAll();
    // Column 0 by key, 1 by count; the same column twice turns the order round.
    void SortTerms(int column);

    const std::vector<SBTerm> &Terms() const { return m_terms; }
    const std::vector<VLDBRecord> &Records() const { return *m_records; }
    // The records shared with an output running on them, so that a collection made
    // while that output dispatches messages leaves its records alone.
    std::shared_ptr<const std::vector<VLDBRecord>> SharedRecords() const { return m_records; }

    bool m_splitAuthors = true;
    bool m_splitOtherFields = false;
    SubjectBibOptions m_options;
    // Lets the windows handle pending input after each reference written; it may
    // start a newer output (see the contract).
    std::function<void()> m_pumpMessages;

private:
    friend class StreamingSubjectBibliography;
    void AddFieldTerms(uint32_t index, int field);
    void AddSubjectTerm(const std::string &piece, int field, uint32_t index);

    std::shared_ptr<const std::vector<VLDBRecord>> m_records = std::make_shared<std::vector<VLDBRecord>>();
    std::vector<SBTerm> m_terms;
    int m_lastColumn = 0;
    bool m_ascending = true;
    std::unique_ptr<SubjectBibSetup> m_setup;
    int m_depth = 0;   // entries being written (nested through the message pump)
    int m_deepest = 0; // deepest nesting seen
};

// The process's controller, made on first use; deleted when the reference list
// window that started the feature goes.
SubjectBibController &GetSubjectBibController();
void DeleteSubjectBibController();

// Writes the selected terms of the controller with their references into a stream.
class StreamingSubjectBibliography {
public:
    // Through the style and reference-list set-up given.
    StreamingSubjectBibliography(SubjectBibController &controller, const COutputStyleDoc &style,
                                 CFormatStream &stream, const OSBibliographySpec &bibliography);
    // Through the controller's confirmed setup: its style file, layout and page.
    // Without a setup, or when the style cannot be opened, nothing is written.
    StreamingSubjectBibliography(SubjectBibController &controller, CFormatStream &stream);
    virtual ~StreamingSubjectBibliography();
    StreamingSubjectBibliography(const StreamingSubjectBibliography &) = delete;
    StreamingSubjectBibliography &operator=(const StreamingSubjectBibliography &) = delete;

    // False at the end (the output is then ended); the first call writes the title.
    virtual bool NextTerm();
    void WriteAll() {
        while (NextTerm()) {
        }
    }
    // The style file could not be opened (only with the controller's setup).
    bool StyleFailed() const { return m_styleFailed; }

protected:
    // Nothing prepared yet: a derived driver prepares with its own stream.
    explicit StreamingSubjectBibliography(SubjectBibController &controller);
    // The output list, the stream's set-up and the formatter, output begun.
    void Prepare(CFormatStream &stream, const COutputStyleDoc &style, const OSBibliographySpec &bibliography);
    // One step: the title first, then one term; false at the end.
    bool WriteNext();
    bool AtEnd() const { return m_position >= m_output.size(); }
    // Opens the style file of the controller's setup; null when there is no setup
    // or the file cannot be opened.
    const COutputStyleDoc *OpenSetupStyle();

    SubjectBibController &m_controller;
    CFormatStream *m_stream = nullptr;
    std::unique_ptr<COutputStyleDoc> m_ownStyle;
    std::unique_ptr<CRefFormatter> m_formatter;
    std::shared_ptr<const std::vector<VLDBRecord>> m_records; // what the output's terms index
    CAmbiguityMap m_yearLetters;                              // over all of m_records
    std::vector<SBTerm> m_output;
    size_t m_position = 0;
    bool m_titleWritten = false;
    bool m_ended = false;
    bool m_styleFailed = false;

private:
    void WriteTermHeading(const SBTerm &term);
    void WriteTermEntry(const SBTerm &term);
};

// An RTF stream that starts a new, complete document for each fragment.
class FragmentRTFStream : public CRTFStream {
public:
    // Resets the paragraph and character state and writes the document's head.
    void BeginFragment();
};

// The on-screen subject bibliography: each NextTerm gives one complete RTF
// document (the title first, then one term with its references), so that the
// window can append it and stay responsive between terms.
class IncrementalSubjectBibliography : public StreamingSubjectBibliography {
public:
    explicit IncrementalSubjectBibliography(SubjectBibController &controller);
    // The next fragment; empty at the end.
    std::string NextFragment();
    bool NextTerm() override { return !NextFragment().empty(); }

private:
    FragmentRTFStream m_rtf;
    std::string m_buffer;
};
