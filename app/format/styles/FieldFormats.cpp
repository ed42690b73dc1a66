// Archive forms of the field formats. Widths per member: byte, word, styled string
// or counted string, as each record's comment lists them.
#include "FieldFormats.h"

#include "StyleArchive.h"

using namespace styles_ar;

// abbreviated (byte), list first N (word), if N or more (word), abbreviation text,
// if empty (byte), substitute text, subsequent works (byte), replacement text.
STYLDLG_AuthorList::STYLDLG_AuthorList()
    : m_abbreviationText(" and others"), m_substituteText("Anon."), m_replacementText("-----") {}

namespace {
// One abbreviation group of an author list: abbreviated (byte), list first N (word), if N
// or more (word), abbreviation text.
void AbbreviationGroup(VLArchive &ar, int &abbreviated, int &listFirst, int &ifMoreThan,
                       CStyledString &text) {
    ByteInt(ar, abbreviated);
    UWordInt(ar, listFirst);
    UWordInt(ar, ifMoreThan);
    Styled(ar, text);
}
} // namespace

void STYLDLG_AuthorList::Serialize(VLArchive &ar, int) {
    AbbreviationGroup(ar, m_abbreviated, m_listFirst, m_ifMoreThan, m_abbreviationText);
    ByteInt(ar, m_ifEmpty);
    Styled(ar, m_substituteText);
    ByteInt(ar, m_subsequentWorks);
    Styled(ar, m_replacementText);
}

// Both abbreviation groups (byte, word, word, styled each), then if empty (byte)
// and the substitute text.
void STYLDLG_AuthorList_Manuscript::Serialize(VLArchive &ar, int) {
    AbbreviationGroup(ar, m_abbreviated, m_listFirst, m_ifMoreThan, m_abbreviationText);
    AbbreviationGroup(ar, m_abbreviated2, m_listFirst2, m_ifMoreThan2, m_abbreviationText2);
    ByteInt(ar, m_ifEmpty);
    Styled(ar, m_substituteText);
}

bool STYLDLG_AuthorList_Manuscript::SecondGroupDiffers() const {
    if (m_abbreviated == 0 && m_abbreviated2 == 0)
        return false;
    return m_abbreviated != m_abbreviated2 || m_listFirst != m_listFirst2 || m_ifMoreThan != m_ifMoreThan2 ||
           !(m_abbreviationText == m_abbreviationText2);
}

void STYLDLG_AuthorList_Manuscript::CopySecondGroupToFirst() {
    m_abbreviated = m_abbreviated2;
    m_listFirst = m_listFirst2;
    m_ifMoreThan = m_ifMoreThan2;
    m_abbreviationText = m_abbreviationText2;
}

STYLDLG_AuthorSeparators::STYLDLG_AuthorSeparators()
    : m_betweenTwo(" and "), m_betweenMany(", "), m_beforeLast(", and ") {}

void STYLDLG_AuthorSeparators::Serialize(VLArchive &ar, int) {
    Styled(ar, m_betweenTwo);
    Styled(ar, m_betweenMany);
    Styled(ar, m_beforeLast);
}

void STYLDLG_AuthorNames::Serialize(VLArchive &ar, int) {
    for (int *v :
         {&m_firstOrder, &m_firstInitials, &m_firstCase, &m_otherOrder, &m_otherInitials, &m_otherCase})
        ByteInt(ar, *v);
}

void STYLDLG_AuthorText::Serialize(VLArchive &ar, int) {
    Styled(ar, m_singleBefore);
    Styled(ar, m_singleAfter);
    Styled(ar, m_multipleBefore);
    Styled(ar, m_multipleAfter);
}

void STYLDLG_Title::Serialize(VLArchive &ar, int) {
    ByteInt(ar, m_titleCase);
}

// first value (byte), name case (byte), an always-empty string, synonym (byte),
// second choice (byte), punctuation: a byte from version 4 on; versions 2 and 3 a
// byte that only says "periods" (1) or not (0); versions 0 and 1 none.
void STYLDLG_Journal::Serialize(VLArchive &ar, int version) {
    ByteInt(ar, m_firstValue);
    ByteInt(ar, m_nameCase);
    std::string empty;
    String(ar, empty);
    ByteInt(ar, m_synonym);
    ByteInt(ar, m_secondChoice);
    if (version == kNoDocument || version >= 4) {
        ByteInt(ar, m_punctuation);
    } else if (version >= 2) {
        if (ar.IsStoring()) {
            ar.WriteByte(m_punctuation == 1 || m_punctuation == 2 ? 1 : 0);
        } else if (ar.ReadByte() != 0) {
            m_punctuation = 1;
        }
    }
}

STYLDLG_Date::STYLDLG_Date() : m_separator1("/"), m_separator2("/") {}

void STYLDLG_Date::SetYearOnly() {
    m_enabled = 1;
    m_first = 2;
    m_second = 3;
    m_third = 3;
}

// enabled, first, separator 1, second, separator 2, third, month, day and year
// formats, zero padding (bytes and styled strings); from version 5 on the other
// information (byte) and its separator.
void STYLDLG_Date::Serialize(VLArchive &ar, int version) {
    ByteInt(ar, m_enabled);
    ByteInt(ar, m_first);
    Styled(ar, m_separator1);
    ByteInt(ar, m_second);
    Styled(ar, m_separator2);
    ByteInt(ar, m_third);
    ByteInt(ar, m_monthFormat);
    ByteInt(ar, m_dayFormat);
    ByteInt(ar, m_yearFormat);
    ByteInt(ar, m_padZeros);
    if (version == kNoDocument || version >= 5) {
        ByteInt(ar, m_otherInfo);
        Styled(ar, m_otherSeparator);
    }
}

STYLDLG_Keyword::STYLDLG_Keyword() : m_separator("/") {}

void STYLDLG_Keyword::Serialize(VLArchive &ar, int) {
    Styled(ar, m_separator);
}

void STYLDLG_PageNumber::Serialize(VLArchive &ar, int) {
    Styled(ar, m_singleBefore);
    Styled(ar, m_singleAfter);
    Styled(ar, m_rangeBefore);
    Styled(ar, m_rangeAfter);
    ByteInt(ar, m_rangeFormat);
}
