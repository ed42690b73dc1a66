// Archive forms of the layout records. Integers are 32-bit unless the layout says
// otherwise; styled strings and single runs use the styled-text forms.
#include "OSLayoutRecords.h"

#include "COutputStyleDoc.h"
#include "StyleArchive.h"

using namespace styles_ar;

uint16_t SerializeRecordHead(VLArchive &ar, uint16_t flags) {
    if (ar.IsStoring()) {
        ar.WriteWord(0);
        ar.WriteWord(flags);
        return flags;
    }
    if (ar.ReadWord() != 0)
        throw VLArchiveException(VLArchiveException::kBadSchema, "bad record schema");
    return ar.ReadWord();
}

// ---- OSReferenceLayout ----
//   schema 0, flags 1 (bit 0: number format follows), title, sort order, numbering,
//   first number, [number format as a single run], prefix, suffix, alignment,
//   first-line indent, hanging indent, line spacing, space after.

OSReferenceLayout::OSReferenceLayout() : m_title("Reference List"), m_numberSuffix(". ") {
    m_numberFormat.length = 1;
}

void OSReferenceLayout::Serialize(VLArchive &ar) {
    uint16_t flags = SerializeRecordHead(ar, 1);
    Styled(ar, m_title);
    Int(ar, m_sortOrder);
    Int(ar, m_numbering);
    Int(ar, m_firstNumber);
    if (flags != 0) {
        Run(ar, m_numberFormat);
    }
    Styled(ar, m_numberPrefix);
    Styled(ar, m_numberSuffix);
    Int(ar, m_numberAlignment);
    Int(ar, m_firstLineIndent);
    Int(ar, m_hangingIndent);
    Int(ar, m_lineSpacing);
    Int(ar, m_spaceAfter);
}

CReferenceListStyle::CReferenceListStyle() {
    m_sortOrder = kSortAuthorDate;
    m_numberAlignment = 1;
    m_hangingIndent = 720;
    m_spaceAfter = 1;
}

// Versions 0 and 1 keep a compact form, all 16-bit: sort order, an unused word,
// first-line indent, hanging indent, line spacing, space after, numbering, first
// number, prefix, suffix, alignment. It has no title and no number format.
void CReferenceListStyle::Serialize(VLArchive &ar, int version) {
    if (version == kNoDocument || version >= 2) {
        OSReferenceLayout::Serialize(ar);
        return;
    }
    WordInt(ar, m_sortOrder);
    uint16_t unused = 0;
    Word(ar, unused);
    WordInt(ar, m_firstLineIndent);
    WordInt(ar, m_hangingIndent);
    WordInt(ar, m_lineSpacing);
    WordInt(ar, m_spaceAfter);
    WordInt(ar, m_numbering);
    WordInt(ar, m_firstNumber);
    Styled(ar, m_numberPrefix);
    Styled(ar, m_numberSuffix);
    WordInt(ar, m_numberAlignment);
}

// ---- small records ----

void OSFieldsLayout::Serialize(VLArchive &ar) {
    SerializeRecordHead(ar, 0);
    for (int *v : {&m_showRefId, &m_showNotes, &m_showAbstract, &m_showReprint, &m_showKeywords})
        Int(ar, *v);
}

void OSPageLayout::Serialize(VLArchive &ar) {
    SerializeRecordHead(ar, 0);
    for (int *v : {&m_left, &m_top, &m_right, &m_bottom})
        Int(ar, *v);
}

void OSBibliographySpec::Serialize(VLArchive &ar) {
    SerializeRecordHead(ar, 0);
    String(ar, m_text);
    String(ar, m_fontName);
    Int(ar, m_fontSize);
    m_referenceLayout.Serialize(ar);
    m_fieldsLayout.Serialize(ar);
    m_pageLayout.Serialize(ar);
}

void OSBibliographySpec::ApplyFormatOptions(const COSBibFormatOptions &o, const COutputStyleDoc *style) {
    m_fontName = o.m_fontName;
    m_fontSize = o.m_fontSize;
    m_fieldsLayout.m_showRefId = o.m_showRefId;
    m_fieldsLayout.m_showNotes = o.m_showNotes;
    m_fieldsLayout.m_showAbstract = o.m_showAbstract;
    m_fieldsLayout.m_showReprint = o.m_showReprint;
    m_fieldsLayout.m_showKeywords = o.m_showKeywords;
    m_referenceLayout.m_numberAlignment = o.m_numberAlignment;
    if (style)
        m_referenceLayout = style->m_referenceListStyle;
}

void OSReferenceListSpec::Serialize(VLArchive &ar) {
    SerializeRecordHead(ar, 0);
    OSBibliographySpec::Serialize(ar);
    m_citationLayout.Serialize(ar);
    if (ar.IsLoading() && ar.AtEnd())
        return; // older settings end here: the extended layout keeps its defaults
    m_citationLayoutEx.Serialize(ar);
}

// ---- OSCitationLayout ----
//   schema 0, flags 0x100 | cited-pages-only, order, second value, left and right
//   delimiters, citation separator, number ranges, range separator.

OSCitationLayout::OSCitationLayout()
    : m_leftDelimiter("("), m_rightDelimiter(")"), m_citationSeparator("; "), m_rangeSeparator("-") {}

void OSCitationLayout::Serialize(VLArchive &ar) {
    uint16_t flags = SerializeRecordHead(ar, static_cast<uint16_t>(0x100 | (m_citedPagesOnly ? 1 : 0)));
    if (ar.IsLoading())
        m_citedPagesOnly = flags & 1;
    Int(ar, m_citationOrder);
    Int(ar, m_secondValue);
    Styled(ar, m_leftDelimiter);
    Styled(ar, m_rightDelimiter);
    Styled(ar, m_citationSeparator);
    Int(ar, m_numberRanges);
    Styled(ar, m_rangeSeparator);
}

// ---- OSCitationLayoutEx ----
//   schema 0, flags 0, grouped citations (always 0), separator, author names, name
//   format, more authors, add title, add letter, letter format.

OSCitationLayoutEx::OSCitationLayoutEx() : m_groupedSeparator("; ") {}

void OSCitationLayoutEx::Serialize(VLArchive &ar) {
    if (ar.IsStoring()) {
        m_groupedCitations = 0;
        ar.WriteWord(0);
        ar.WriteWord(0);
    } else {
        uint16_t schema = ar.ReadWord();
        ar.ReadWord();
        if (schema != 0)
            return; // a newer record: keep the current values, no error
    }
    Int(ar, m_groupedCitations);
    m_groupedCitations = 0;
    Styled(ar, m_groupedSeparator);
    for (int *v : {&m_authorNames, &m_nameFormat, &m_moreAuthors, &m_addTitle, &m_addLetter, &m_letterFormat})
        Int(ar, *v);
}

// ---- OSSubjectBibliographyLayout ----

OSSubjectBibliographyLayout::OSSubjectBibliographyLayout() : m_text2("\n\n") {}

void OSSubjectBibliographyLayout::Serialize(VLArchive &ar) {
    SerializeRecordHead(ar, 0);
    for (int &v : m_values)
        Int(ar, v);
    Styled(ar, m_text1);
    Styled(ar, m_text2);
    Word(ar, m_word1);
    Int(ar, m_int1);
    Word(ar, m_word2);
    Word(ar, m_word3);
}
