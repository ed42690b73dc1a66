/*
 * Runs a list of references through a style: for each record a template is compiled into items,
 * the items write into the stream, and the entry is closed and the counter moved on. The core
 * object carries the stream, writer, current record and entry number that the items read, while
 * the options decide which fields are let through and whether a label is written. Page, font and
 * paragraph settings have to reach the stream before output begins, since the opening step copies
 * the default paragraph. The options and numbering must likewise be in place before the first
 * entry, as each label is built from them.
 */
#include "CRefFormatter.h"

#include <optional>

#include "COutputStyleDoc.h"
#include "RecordFeeding.h"
#include "database/model/VLDBRecord.h"

// Tried after the record's own type, when that type has no template or its template yields no
// items.
static constexpr uint16_t kGenericType = 0xFFFF;
// When the default paragraph's spaceAfter has this value, a form feed follows each entry.
static constexpr int kSpacePageBreak = 4;

// ---- entry number label ------------------------------------------------------

void PNCCitationNum::SetFormat(int secondValue, int alignment, const CStyledString &prefix,
                               const CStyledString &suffix) {
    m_secondValue = secondValue;
    m_alignment = alignment;
    m_prefix = prefix;
    m_suffix = suffix;
}

// Called at the start of each entry, by PNCWFStyle::FormatRecord and WritePreformattedEntry.
// Alignment 1 puts a tab on both sides, 2 puts none, and other values put one behind. With prefix
// "[", suffix "]" and number 7, alignment 1 gives tab, "[7]", tab, and alignment 2 gives "[7]"
// alone.
void PNCCitationNum::WriteLabel(CFormatterCore &context, const RecFmtOptions &options) const {
    if (context.m_citedPagesMode || !options.m_referenceLayout.m_numbering)
        return;
    // Grouped citations share one label, so just the entry that carries the list's first number
    // gets it.
    if (options.m_citationLayoutEx.m_groupedCitations &&
        context.m_currentNumber != options.m_referenceLayout.m_firstNumber)
        return;
    CStyledString label;
    if (m_alignment == 1)
        label += "\t";
    label += m_prefix;
    // The number takes the layout's own run, while prefix and suffix keep the styling they were
    // stored with.
    CStyleRun run = options.m_referenceLayout.m_numberFormat;
    std::string number = std::to_string(context.m_currentNumber);
    label.AppendStyled(number.data(), static_cast<int>(number.size()), run);
    label += m_suffix;
    if (m_alignment != 2)
        label += "\t";
    context.m_writer->SetText(label, nullptr);
}

// ---- options -------------------------------------------------------------------

RecFmtOptions::RecFmtOptions() {
    m_subjectLayout.m_values[1] = 2;
    m_subjectLayout.m_values[3] = 0;
}

void RecFmtOptions::Assign(const OSBibliographySpec *bibliography, const OSCitationLayout *layout,
                           const OSCitationLayoutEx *layoutEx, const OSSubjectBibliographyLayout *subject,
                           bool applyFields) {
    // The cast limits the assignment to the base part, so m_fields and the three layouts held
    // beside it stay as they were. A null argument leaves its part unchanged.
    if (bibliography)
        static_cast<OSBibliographySpec &>(*this) = *bibliography;
    if (layout)
        m_citationLayout = *layout;
    if (layoutEx)
        m_citationLayoutEx = *layoutEx;
    if (subject)
        m_subjectLayout = *subject;
    if (applyFields)
        ApplyFieldSelection();
}

// Clears bits and never sets one. When the options go from a layout that hides a field to one that
// shows it, m_fields has to be filled again first, as ApplyBibliographySpecToFormatter does.
void RecFmtOptions::ApplyFieldSelection() {
    if (!m_fieldsLayout.m_showRefId)
        m_fields.Set(2, false);
    if (!m_fieldsLayout.m_showNotes)
        m_fields.Set(6, false);
    if (!m_fieldsLayout.m_showAbstract)
        m_fields.Set(25, false);
    if (!m_fieldsLayout.m_showReprint)
        m_fields.Set(8, false);
    if (!m_fieldsLayout.m_showKeywords)
        m_fields.Set(7, false);
}

// ---- formatter -----------------------------------------------------------------

CRefFormatter::CRefFormatter(const COutputStyleDoc &style, int firstNumber, CAmbiguityMap *ambiguity) {
    // The addresses of the style and the ambiguity map are kept, so both have to live as long as
    // the formatter is used. The map may be null; FindAmbiguity then finds nothing.
    m_core.m_style = &style;
    m_core.m_firstNumber = m_core.m_currentNumber = firstNumber;
    m_core.m_ambiguity = ambiguity;
    // Just the two citation layouts come from the style here. The reference layout, with its
    // numbering, stays at its defaults until ApplyBibliographySpecToFormatter or Assign supplies
    // one.
    m_options.m_citationLayout = style.m_citationLayout;
    m_options.m_citationLayoutEx = style.m_citationLayoutEx;
}

// Needs the output stream to be set, because the writer is built on it and the stream is used at
// once. A second call does nothing.
void CRefFormatter::BeginOutput() {
    if (m_begun)
        return;
    m_begun = true;
    m_core.m_writer = std::make_unique<CSSFormat>(m_core.m_stream);
    m_core.m_stream->m_para.alignment = 0;
    m_core.m_stream->BeginDocument();
    // Replaces the whole paragraph state with the default, so ApplyBibliographySpecToStream has to
    // run earlier for its layout to count in the body.
    m_core.m_stream->m_para = m_core.m_stream->m_setup.defaultPara;
    m_core.m_stream->BeginBody();
}

void CRefFormatter::EndEntry(bool flagA, bool flagB) {
    CFormatStream &stream = *m_core.m_stream;
    // This is the condition under which GetReferenceTemplate takes the final period out of the
    // template. The two must stay alike, or an entry would get both the period and the grouped
    // separator, or neither.
    if (m_options.m_citationLayoutEx.m_groupedCitations && flagA && !flagB)
        stream.Write(m_options.m_citationLayoutEx.m_groupedSeparator.GetText());
    else
        stream.WriteChar('\r');
    if (stream.m_setup.defaultPara.spaceAfter == kSpacePageBreak)
        stream.WriteChar('\f');
}

// The record is borrowed for the length of this call: the items reach it through m_core.m_record,
// which is cleared at the end.
void CRefFormatter::FormatRecord(VLDBRecord &record, bool flagA, bool flagB) {
    m_core.m_record = &record;
    m_core.m_entryEmpty = 1;
    const COutputStyleDoc &style = *m_core.m_style;
    // The type's own template, else the generic one; the periodical is written in
    // the form that template's periodical format chooses.
    CWorkformStyle templ;
    std::unique_ptr<PNCWFStyle> list;
    std::optional<PeriodicalSynonymSwap> periodical;
    // The record's own type goes first and the generic type second. The loop stops at the first
    // template that compiles to at least one item; if neither does, no text is written.
    for (uint16_t type : {static_cast<uint16_t>(record.GetRefType()), kGenericType}) {
        if (!GetReferenceTemplate(style, type, flagA, flagB, templ))
            continue;
        // Made before the template is compiled and held until the function returns, so it covers
        // both compiling and writing. If the template yields no items it is dropped, and the
        // generic template makes its own.
        periodical.emplace(record, templ.m_journal);
        list = BuildWorkformStyle(templ, record);
        if (list && list->GetSize() > 0)
            break;
        list.reset();
        periodical.reset();
    }
    if (list) {
        CFormatStream &stream = *m_core.m_stream;
        // Spacing is zero while the items write and is put back before EndEntry, so the closing
        // character is written with the default spacing in force.
        stream.m_para.spaceAfter = 0;
        list->FormatRecord(m_core, m_options);
        stream.m_para.spaceAfter = stream.m_setup.defaultPara.spaceAfter;
        EndEntry(flagA, flagB);
    }
    m_core.m_record = nullptr;
    ++m_core.m_currentNumber;
}

// Writes ready-made text as a numbered entry, with no record or template. It closes with '\r'
// directly instead of through EndEntry, so the grouped separator is not used here even when
// citations are grouped.
void CRefFormatter::WritePreformattedEntry(const std::string &text) {
    CFormatStream &stream = *m_core.m_stream;
    stream.m_para.spaceAfter = stream.m_setup.defaultPara.spaceAfter;
    m_core.m_numbering.WriteLabel(m_core, m_options);
    stream.Write(text);
    m_core.m_writer->Flush();
    ++m_core.m_currentNumber;
    // Leaves the substitution state as PNCWFStyle::FormatRecord leaves it, so nothing is skipped
    // or replaced in the next entry.
    m_core.m_skipField = kNoField;
    m_core.m_titleSubstitute = m_core.m_periodicalSubstitute = nullptr;
    stream.WriteChar('\r');
    if (stream.m_setup.defaultPara.spaceAfter == kSpacePageBreak)
        stream.WriteChar('\f');
}

void CRefFormatter::EndOutput() {
    // Done even when output never began, so author data from this run is not carried over.
    m_core.m_previousAuthors.reset();
    // Without a matching BeginOutput there is no open body or document to end.
    if (!m_begun)
        return;
    m_core.m_stream->EndBody();
    m_core.m_stream->EndDocument();
}

// ---- set-up ----------------------------------------------------------------------

OSBibliographySpec BibliographySpecOfStyle(const COutputStyleDoc &style) {
    // Fills just the reference layout, through its base type. Page margins, font and the other
    // parts keep the defaults of a new OSBibliographySpec.
    OSBibliographySpec bibliography;
    static_cast<OSReferenceLayout &>(bibliography.m_referenceLayout) = style.m_referenceListStyle;
    return bibliography;
}

void ApplyBibliographySpecToStream(CFormatStream &stream, const OSBibliographySpec &bibliography,
                                   int referenceCount) {
    // Call this before BeginOutput. The set-up is filled first and the numbered paragraph format
    // is worked out from it, with the reference count as a further input.
    CStreamPageSetup &setup = stream.m_setup;
    setup.leftMargin = bibliography.m_pageLayout.m_left;
    setup.topMargin = bibliography.m_pageLayout.m_top;
    setup.rightMargin = bibliography.m_pageLayout.m_right;
    setup.bottomMargin = bibliography.m_pageLayout.m_bottom;
    setup.baseFace = bibliography.m_fontName;
    setup.baseSize = bibliography.m_fontSize;
    const OSReferenceLayout &layout = bibliography.m_referenceLayout;
    setup.defaultPara.lineSpacing = layout.m_lineSpacing;
    setup.defaultPara.spaceAfter = layout.m_spaceAfter;
    CNumberedListLayout list;
    list.firstIndent = layout.m_firstLineIndent;
    list.hangIndent = layout.m_hangingIndent;
    list.numbered = layout.m_numbering != 0;
    list.firstNumber = layout.m_firstNumber;
    list.textBefore = layout.m_numberPrefix.GetText();
    list.textAfter = layout.m_numberSuffix.GetText();
    list.numberMode = layout.m_numberAlignment;
    SetupNumberedParagraphFormat(bibliography.m_fontName, bibliography.m_fontSize, list, stream,
                                 referenceCount);
    // Has to come last, so that the current paragraph also takes up what
    // SetupNumberedParagraphFormat put into the default one.
    stream.m_para = setup.defaultPara;
}

void ApplyBibliographySpecToFormatter(CRefFormatter &formatter, const OSBibliographySpec &bibliography,
                                      int abstractLimit) {
    RecFmtOptions &options = formatter.Options();
    static_cast<OSBibliographySpec &>(options) = bibliography;
    // All fields are switched on again before the selection is applied, so fields hidden by an
    // earlier specification do not stay hidden.
    options.m_fields = CBitSet256(-1);
    options.ApplyFieldSelection();
    const OSReferenceLayout &layout = bibliography.m_referenceLayout;
    formatter.Core().m_numbering.SetFormat(1, layout.m_numberAlignment, layout.m_numberPrefix,
                                           layout.m_numberSuffix);
    // Replaces the number given to the constructor. ResetEntryState goes back to m_firstNumber,
    // and WriteLabel compares the current number with the layout's first number, so these have to
    // agree.
    formatter.Core().m_firstNumber = formatter.Core().m_currentNumber = layout.m_firstNumber;
    // Zero or less means that the abstract is written in full; see PNCFldGeneric::AppendFieldText.
    formatter.Core().m_abstractLimit = abstractLimit;
}
