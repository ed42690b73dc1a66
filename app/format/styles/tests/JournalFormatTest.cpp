// Tests of journal-format reading and conversion, from a fixture written in the
// file's layout.
#include <gtest/gtest.h>

#include "COutputStyleDoc.h"
#include "JournalFormat.h"

namespace {

// Writes journal-format bytes field by field.
struct Jft {
    std::string b;
    // Keeps the low eight bits of the value. The calls return the object, so a record can be
    // written as one chain.
    Jft &Byte(int v) {
        b += static_cast<char>(v);
        return *this;
    }
    // Low byte first: 0x0040 is written as 40 00.
    Jft &Word(int v) { return Byte(v & 0xFF).Byte((v >> 8) & 0xFF); }
    // The length byte counts the text only, not the zero padding up to minWidth. One byte holds
    // the length, so a text must stay under 256 bytes.
    Jft &Text(const std::string &t, size_t minWidth = 0) {
        Byte(static_cast<int>(t.size()));
        b += t;
        if (t.size() < minWidth)
            b += std::string(minWidth - t.size(), '\0');
        return *this;
    }
    Jft &Styled(const std::string &t, int style) { return Text(t).Word(style); }
    // An element header is six bytes: field, position, kind, a 16-bit length and a closing 0.
    Jft &Header(int field, int position, int kind, int length = 0) {
        return Byte(field).Byte(position).Byte(kind).Word(length).Byte(0);
    }
    // The end of a list has the same six-byte shape as a header, told apart by its last byte, 3.
    Jft &End() { return Byte(0).Byte(0).Byte(0).Word(0).Byte(3); }
    // The part that follows the header of the title, periodical, keyword and date elements; the
    // bytes special to a kind come after it.
    Jft &Common(const std::string &prefix, const std::string &suffix, int dataStyle = 0) {
        return Byte(1).Word(dataStyle).Styled(prefix, 0).Styled(suffix, 0);
    }
};

// Everything before the first type record. The tag can be replaced to make a file the reader must
// refuse, and the numbered byte is the only difference between the two citation variants.
Jft Start(bool numbered, const char *tag = "Sep93") {
    Jft j;
    j.Text(tag, 5).Text("Ver60", 5);
    j.Word(0).Text("Converted").Text("").Byte(0).Byte(numbered ? 1 : 0);
    j.Styled("-", 0).Styled("(", 0).Styled(")", 0).Byte(0).Word(0);
    return j;
}

// Type 1 with: authors (names), ". ", title in italics, the periodical ". ", a
// keyword element (dropped), then a line break only.
Jft Journal(bool numbered) {
    Jft j = Start(numbered);
    // A type record opens with the type's number and two words; its elements follow until End.
    j.Byte(1).Word(1).Word(0);
    j.Header(4, 0, 1).Byte(1).Word(0);
    for (int i = 0; i < 4; ++i)
        j.Styled("", 0);
    j.Byte(3); // name kind 1: last, initials
    j.Byte(0).Byte(0).Byte(0).Byte(0);
    for (int i = 0; i < 7; ++i)
        j.Text("");
    j.Byte(0).Byte(0);
    j.Byte(0).Byte(0).Byte(0).Byte(0);
    for (int i = 0; i < 7; ++i)
        j.Text("");
    j.Styled("Anon.", 0).Word(2).Word(6).Styled(" et al.", 0).Byte(0).Text(" and ").Text(", ").Text(", and ");
    j.Header(3, 0, 9).Common(". ", "", 0x0040);
    // The bytes 2 and 1 differ on purpose of the check: ConvertsAType expects punctuation 2 and
    // synonym 1, so reading them in the wrong order would show.
    j.Header(11, 0, 5).Common(". ", "").Byte(2).Byte(1).Word(0).Text(". ").Text("");
    j.Header(7, 0, 9).Common("KW ", "");
    j.Header(5, 0, 3).Common(" (", ")").Byte(1).Byte(2).Text("/").Byte(0).Byte(0).Byte(1);
    for (int i = 0; i < 5; ++i)
        j.Byte(0);
    j.Text("").Text("").Text("").Byte(0).Text("");
    j.End();
    // Type 2: only a line break: no template.
    j.Byte(2).Word(1).Word(0).Header(0, 1, 9).Common("", "").End();
    return j;
}

} // namespace

TEST(JournalFormat, ConvertsAType) {
    CJournalFormat jft;
    ASSERT_EQ(jft.ReadBytes(Journal(false).b), 0);
    EXPECT_EQ(jft.m_info.title, "Converted");
    // Five elements are written for type 1, and the four left are authors, title, periodical and
    // date.
    EXPECT_EQ(jft.m_types[1].listA.size(), 4u) << "the keyword element is dropped";
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    ASSERT_TRUE(jft.Convert(doc));
    EXPECT_EQ(doc.GetSummaryTitle(), "Converted");
    EXPECT_EQ(doc.m_referenceListStyle.m_sortOrder, kSortAuthorDate);
    EXPECT_EQ(doc.m_citationLayout.m_citationSeparator.GetText(), "; ");
    CWorkformStyle type1;
    ASSERT_TRUE(doc.GetWorkformStyle(1, type1));
    const std::string &t = type1.m_template.GetText();
    // Sixteen bytes: 5 for the separator and author marker, 3 for "|. ", 4 for the title marker
    // and 4 for "|. <". The prefixes from the file stand before their markers.
    EXPECT_EQ(t.substr(0, 16), std::string("|<\x01\x04>|. <\x01\x03>|. <", 16));
    // The keywords item comes from the conversion, not from the file, whose own keyword prefix "KW
    // " must be gone.
    EXPECT_NE(t.find("Keywords: "), std::string::npos);
    EXPECT_EQ(t.find("KW "), std::string::npos);
    EXPECT_EQ(t.back(), '|');
    EXPECT_EQ(type1.m_journal.m_punctuation, 2);
    EXPECT_EQ(type1.m_journal.m_synonym, 1);
    EXPECT_EQ(type1.m_authors[0].m_list.m_listFirst, 3);
    EXPECT_EQ(type1.m_authors[0].m_names.m_firstOrder, 1);
    EXPECT_EQ(type1.m_dates[0].m_enabled, 1);
    EXPECT_FALSE(doc.HasWorkformStyle(2)) << "line breaks only";
    // No generic type in the file: the lowest present type became the generic one.
    CWorkformStyle generic;
    ASSERT_TRUE(doc.GetWorkformStyle(0xFFFF, generic));
    EXPECT_EQ(generic.m_template.GetText(), t);
}

TEST(JournalFormat, NumberedCitations) {
    CJournalFormat jft;
    ASSERT_EQ(jft.ReadBytes(Journal(true).b), 0);
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    // The file differs from the one in ConvertsAType by a single byte, which must change the
    // separator from "; " to "," and turn on the numeric flag.
    jft.Convert(doc);
    EXPECT_EQ(doc.m_citationLayout.m_citationSeparator.GetText(), ",");
    EXPECT_EQ(doc.m_numericCitation, 1);
}

TEST(JournalFormat, Errors) {
    const std::string good = Journal(false).b;
    // A type number followed by its two words, complete in length, so that only the number 34 can
    // be the reason for refusal.
    std::string badType = Start(false).b;
    badType += static_cast<char>(34);
    badType += std::string(4, '\0');
    struct Case {
        const char *name;
        std::string bytes;
        int status;
    } cases[] = {
        {"wrong tags", Start(false, "Jan99").b, kStyleBadJournalTags},
        {"truncated header", good.substr(0, 4), kStyleDamaged},
        {"truncated element", good.substr(0, good.size() - 20), kStyleDamaged},
        {"type index 34", badType, kStyleBadJournalType},
        {"element length past the end",
         Start(false).b + std::string("\x01\x01\x00", 3) + std::string("\x00\x00\x63\xFF\xFF\x00", 6),
         kStyleDamaged},
    };
    // Four bytes end inside the first tag. Cutting 20 bytes off the good file leaves type 1 whole
    // and stops one byte into the element header of type 2.
    for (const Case &c : cases) {
        CJournalFormat jft;
        EXPECT_EQ(jft.ReadBytes(c.bytes), c.status) << c.name;
        // In the "truncated element" case type 1 had been complete in the input, so this also
        // checks that a failed read does not leave earlier types behind.
        EXPECT_FALSE(jft.m_types[1].present) << c.name;
    }
    EXPECT_EQ(ConvertJournalFormat("/nonexistent/x.jft", "/tmp/never.os"), kStyleCannotOpen);
}
