// CRefFormatter: formats references one after another into a format stream through
// an output style, compiling each record's reference template, running it and
// ending the entry. RecFmtOptions are the options of one run.
//
// Contract: the stream is not owned; the style must outlive the formatter. Call
// SetOutputStream, BeginOutput, FormatRecord per record, EndOutput. User-interface
// thread only.
#pragma once

#include <memory>

#include "FormatItems.h"
#include "OSLayoutRecords.h"

struct RecFmtOptions : OSBibliographySpec {
    RecFmtOptions();
    // Copies the parts given (each may be null); `applyFields` then drops the
    // optional fields the fields layout turns off.
    void Assign(const OSBibliographySpec *bibliography, const OSCitationLayout *layout,
                const OSCitationLayoutEx *layoutEx, const OSSubjectBibliographyLayout *subject,
                bool applyFields);
    void ApplyFieldSelection();

    OSCitationLayout m_citationLayout;
    OSCitationLayoutEx m_citationLayoutEx;
    OSSubjectBibliographyLayout m_subjectLayout;
    CBitSet256 m_fields{-1};
};

class CRefFormatter {
public:
    CRefFormatter(const COutputStyleDoc &style, int firstNumber, CAmbiguityMap *ambiguity);
    ~CRefFormatter() = default;
    CRefFormatter(const CRefFormatter &) = delete;
    CRefFormatter &operator=(const CRefFormatter &) = delete;

    void SetOutputStream(CFormatStream *stream) { m_core.m_stream = stream; }
    // Once per formatter: makes the writer and begins the stream's document and body.
    void BeginOutput();
    // Writes one entry; the number advances also when nothing could be written.
    void FormatRecord(VLDBRecord &record, bool flagA = false, bool flagB = false);
    void WritePreformattedEntry(const std::string &text);
    void EndOutput();

    CFormatterCore &Core() { return m_core; }
    RecFmtOptions &Options() { return m_options; }

private:
    void EndEntry(bool flagA, bool flagB);

    CFormatterCore m_core;
    RecFmtOptions m_options;
    bool m_begun = false;
};

// The style's reference list (title, numbering, layout) into the stream's page
// and paragraph set-up, and into the formatter's options.
void ApplyBibliographySpecToStream(CFormatStream &stream, const OSBibliographySpec &bibliography,
                                   int referenceCount);
void ApplyBibliographySpecToFormatter(CRefFormatter &formatter, const OSBibliographySpec &bibliography,
                                      int abstractLimit);
// The reference-list set-up a style asks for by itself (its own reference layout).
OSBibliographySpec BibliographySpecOfStyle(const COutputStyleDoc &style);
