#include <gtest/gtest.h>

#include "COutputStyleDoc.h"
#include "SampleRecord.h"
#include "StyleCodes.h"

namespace {

std::string Render(const char *styleName, bool citation) {
    COutputStyleDoc doc;
    EXPECT_TRUE(doc.OpenFile(std::string(VL_SHIPPED_STYLES) + "/" + styleName, kOpenForFormatting));
    DBSampleRecord sample(false);
    CStyledStringStream stream;
    EXPECT_TRUE(citation ? RenderCitationSample(stream, sample, doc)
                         : RenderReferenceSample(stream, sample, doc));
    return stream.m_text.GetText();
}

TEST(SampleRecord, FieldsAndRenderings) {
    DBSampleRecord full(true), abbreviated(false);
    EXPECT_EQ(full.GetField(11).GetText(), "Journal of Historical Fantasy");
    EXPECT_EQ(abbreviated.GetField(11).GetText(), "J.Hist. Fant.");
    EXPECT_EQ(full.GetRecNum(), 9999);
    EXPECT_EQ(full.GetField(37).GetText(), "Image(s)");

    std::string entry = Render("Author-Date.os", false);
    EXPECT_EQ(entry.find("Reference List"), std::string::npos) << "samples carry no title";
    EXPECT_NE(entry.find("An imaginary conversation"), std::string::npos) << entry;
    std::string numeric = Render("Numbered Citation Order.os", true);
    EXPECT_EQ(numeric, "Numeric citations: [1,3-5]\r");
    std::string authorDate = Render("Author-Date.os", true);
    EXPECT_EQ(authorDate.rfind("First citation: (Adams", 0), 0u) << authorDate;
    EXPECT_NE(authorDate.find("\rSubsequent citation: ("), std::string::npos);
}

} // namespace
