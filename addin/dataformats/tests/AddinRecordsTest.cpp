/*
 * Archives the add-in's records into byte variants and loads them again, comparing either the
 * bytes or the record that comes back. Image and FromImage are the two halves of that trip, both
 * going through TObject, the wrapper that lets a record or a vector of records be saved and
 * loaded. The tests cover exact layouts, values that change on the way, fields that do not travel,
 * and damaged or wrong input, which must throw. A last test in a second namespace block follows
 * the reference count of a format result.
 */
#include "AddinRecords.h"
#include "ArchiveVariant.h"

#include "WireHex.h"

#include <gtest/gtest.h>

// Inside the add-in's namespace, where WT names its own records.
namespace penroost {
namespace {

using wiretest::Hex;

// TObject takes a pointer to a record it may change, so the const argument is copied first and the
// copy is archived.
template <class T> std::string Image(const T &v) {
    T copy = v;
    vlcom::Variant var;
    SaveObjectToVariant(var, TObject<T>(&copy));
    const auto &b = var.GetBytes();
    return std::string(b.begin(), b.end());
}

// `into` is the record the load starts from, so a caller can preset fields and see which ones the
// archive leaves alone. When the load throws, nothing comes back, so a test that looks at a
// half-read record has to hold its own TObject.
template <class T> T FromImage(const std::string &bytes, T into = T()) {
    vlcom::Variant var = vlcom::Variant::Bytes({bytes.begin(), bytes.end()});
    TObject<T> obj(&into);
    LoadObjectFromVariant(var, obj);
    return into;
}

// An empty string takes four bytes, FF FE FF and a zero length, and a number takes four as well,
// so the eleven members give 44 bytes. RecNum is text in the record but crosses as a number: the
// empty text goes out as 0 and returns as "0", so a default citation does not come back equal to
// itself.
TEST(AddinRecords, EmptyCitationImageAndRecNumAsInt) {
    const std::string s = "FF FE FF 00", z = "00 00 00 00";
    std::string expected;
    // `expected` is still empty at the first part, so the separating blank goes in front of the
    // later parts only and the result matches Hex's spacing.
    for (const std::string &part : {s, s, z, s, s, z, z, s, s, s, s})
        expected += (expected.empty() ? "" : " ") + part;
    EXPECT_EQ(Hex(Image(WT::Citation())), expected);
    EXPECT_EQ(FromImage<WT::Citation>(Image(WT::Citation())).RecNum, u"0");
}

// Reading takes leading blanks, a sign and the digits up to the first other character, then clamps
// to 32 bits: "12a" gives 12 and returns as "12", and 99999999999 gives 2147483647. The lowest
// value is spelled as a subtraction because 2147483648 does not fit an int literal.
TEST(AddinRecords, RecNumConversion) {
    struct Case {
        std::u16string text;
        int32_t value;
        std::u16string back;
    } cases[] = {
        {u"12", 12, u"12"},
        {u"12a", 12, u"12"},
        {u"  -7", -7, u"-7"},
        {u"+3", 3, u"3"},
        {u"", 0, u"0"},
        {u"abc", 0, u"0"},
        {u"99999999999", 2147483647, u"2147483647"},
        {u"-99999999999", -2147483647 - 1, u"-2147483648"},
    };
    // Each row is checked twice, by the conversion alone and through a whole archived citation,
    // where the number is turned back into text.
    for (const Case &c : cases) {
        EXPECT_EQ(WT::RecNumToInt(c.text), c.value);
        WT::Citation cite;
        cite.RecNum = c.text;
        EXPECT_EQ(FromImage<WT::Citation>(Image(cite)).RecNum, c.back);
    }
}

// The values are picked to survive the trip unchanged. RecNum is "44" because that reads the same
// whether it is carried as text or as a number; "12a" could not be relied on for an equality
// check.
TEST(AddinRecords, RoundTripsOfEachRecord) {
    WT::FormattedCitation fc;
    fc.Author = u"M\u00fcller";
    fc.Year = u"2001";
    fc.RecNum = u"44";
    fc.Pages = u"3-4";
    fc.MDL = u"<MDL><record/></MDL>";
    fc.Footnote = 2;
    fc.Contiguous = 1;
    EXPECT_EQ(FromImage<WT::FormattedCitation>(Image(fc)), fc);

    WT::FormatSpec spec;
    spec.DocName = u"Draft.docx";
    spec.DocID = 9;
    spec.Style = u"Numbered";
    spec.StartingRefnum = 4;
    spec.Citations = {fc, fc};
    const WT::FormatSpec specBack = FromImage<WT::FormatSpec>(Image(spec));
    EXPECT_EQ(specBack.Citations, spec.Citations);
    EXPECT_EQ(specBack.StartingRefnum, 4);

    WT::RecordSetRow row;
    row.ID.ID = 1234567;
    row.Columns = {u"Smith", u"1999", u"A title", u""};
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_EQ(FromImage<std::vector<WT::RecordSetRow>>(Image(std::vector<WT::RecordSetRow>{row, row})),
              (std::vector<WT::RecordSetRow>{row, row}));

    WT::FormatResult result;
    CStyledString styled;
    CWideStyleRun italic;
    italic.flags = kStyleItalic;
    // The 6 is the length of "Nature", so the whole word becomes one italic run and the round trip
    // has a style to lose.
    styled.AppendStyled(u"Nature", 6, italic);
    result.Citations = {styled, CStyledString(u"(Smith 1999)")};
    result.ReferenceData = {u"<MDL/>", u""};
    result.References = {{styled, {0, 12}}};
    result.ExtraData = {u"x"};
    EXPECT_EQ(FromImage<WT::FormatResult>(Image(result)), result);
}

TEST(AddinRecords, FieldsOutsideTheArchiveStayAsTheyWere) {
    WT::SearchSpec sent;
    sent.Text = u"cluster";
    sent.Kind = 1;
    sent.UseCachedResults = 0;
    WT::SearchSpec into;
    into.UseCachedResults = 5;
    // UseCachedResults is not part of the archive: the sender's 0 never arrives and the receiver's
    // 5 stays, while Text and Kind are overwritten.
    const WT::SearchSpec got = FromImage(Image(sent), into);
    EXPECT_EQ(got.Text, u"cluster");
    EXPECT_EQ(got.Kind, 1);
    EXPECT_EQ(got.UseCachedResults, 5);

    // Bytes a sender appended after a result's fourth member are ignored.
    WT::FormatResult r;
    r.ReferenceData = {u"a"};
    EXPECT_EQ(FromImage<WT::FormatResult>(Image(r) + "\x01\x02\x03\x04trailing"), r);

    // A spec with no citations: four scalars and a zero count, no sink.
    WT::FormatSpec empty;
    // Five groups of four bytes: empty string, 0, empty string, 1 with its low byte first, then
    // the count of citations, 0.
    EXPECT_EQ(Hex(Image(empty)), "FF FE FF 00 00 00 00 00 FF FE FF 00 01 00 00 00 00 00 00 00");
}

TEST(AddinRecords, VectorsAreReplacedAndPartialLoadsKeepWhatWasRead) {
    std::vector<WT::RecordSetRow> rows(3);
    // The target starts with three rows and the image holds none, so an empty result shows that a
    // load replaces the vector instead of adding to it.
    EXPECT_TRUE(FromImage(Image(std::vector<WT::RecordSetRow>{}), rows).empty());

    WT::Citation a;
    a.Author = u"A";
    const std::string two = Image(std::vector<WT::Citation>{a, a});
    std::vector<WT::Citation> partial;
    // The wrapper is held here and not in FromImage, since `partial` must still be readable after
    // the throw.
    TObject<std::vector<WT::Citation>> obj(&partial);
    // Taking three bytes off the end breaks the second record's last member. The first record was
    // complete and stays; the broken one is not left in the vector.
    const std::string cut = two.substr(0, two.size() - 3);
    vlcom::Variant var = vlcom::Variant::Bytes({cut.begin(), cut.end()});
    EXPECT_THROW(LoadObjectFromVariant(var, obj), ::WT::WireError);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].Author, u"A");

    // A count larger than the bytes could hold is refused before anything is made.
    ::WT::WireWriter w;
    w.I32(0x7FFFFFFF);
    EXPECT_THROW(FromImage<std::vector<WT::Citation>>(w.Bytes()), ::WT::WireError);
}

TEST(AddinRecords, OnlyByteArrayVariantsAreRead) {
    WT::Citation c;
    TObject<WT::Citation> obj(&c);
    for (const vlcom::Variant &v :
         {vlcom::Variant(), vlcom::Variant::Str(std::string_view("text")), vlcom::Variant::I4(3)}) {
        // EXPECT_THROW would check the exception's type but not its status, so the exception is
        // caught by hand. A variant of the wrong type gives a CComError, unlike damaged bytes,
        // which give a WireError.
        try {
            LoadObjectFromVariant(v, obj);
            ADD_FAILURE() << "accepted a variant of type " << v.Type();
        } catch (const vlcom::CComError &e) {
            EXPECT_EQ(e.Status(), vlcom::E_INVALIDARG);
        }
    }
    std::u16string s;
    // Without the FF FE FF mark the first byte is the length, 3, and that many 8-bit characters
    // follow; the two 9s are left unread.
    LoadStringFromVariant(vlcom::Variant::Bytes({3, 'a', 'b', 'c', 9, 9}), s); // 8-bit form, trailing bytes
    EXPECT_EQ(s, u"abc");
}

TEST(AddinRecords, TheMainProgramsRecordsCrossThroughTheSameWrapper) {
    VL::Citation c;
    c.Author = "Smith";
    c.RecNum = "12a"; // kept as text on this link
    const std::string image = Image(c);
    // The narrow "Smith" is still written in the marked form used for wide strings, with its
    // length, 5, in the fourth byte.
    EXPECT_EQ(Hex(image.substr(0, 4)), "FF FE FF 05");
    EXPECT_EQ(FromImage<VL::Citation>(image), c);
}

} // namespace
} // namespace penroost

#include "ServerInterfaces.h"

namespace penroost {
namespace {

TEST(ServerInterfaces, AFormatResultLivesWhileReferencedAndTheCountedHolderReleasesIt) {
    WT::FormatResult r;
    r.ExtraValue1 = 1440;
    // Adopt takes over the reference NewFormatResult hands out, leaving the count at 1, whereas
    // Share below adds one of its own and makes it 2.
    WT::TCounted<WT::IFormatResult> held = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Result.ExtraValue1, 1440);
    WT::TCounted<WT::IFormatResult> second = WT::TCounted<WT::IFormatResult>::Share(held.Get());
    // The count goes from 2 to 3 and back to 2. The two calls must stay paired: a missing Release
    // would leak the result, an extra one would free it under a holder.
    EXPECT_EQ(held->Retain(), 3);
    EXPECT_EQ(held->Release(), 2);
    held.Reset();
    EXPECT_EQ(second->Result.ExtraValue1, 1440); // still alive through the second holder
}

} // namespace
} // namespace penroost
