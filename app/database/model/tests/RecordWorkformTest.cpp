// Tests of reference records for formatting and of the workforms.
#include <gtest/gtest.h>

#include <cstring>

#include "database/model/TDBMDefinition.h"
#include "database/model/VLDBRecord.h"

namespace {

// Face and size are left unset, so a test can see whether defaults were filled into the run.
CStyledString Bold(const char *text) {
    CStyledString s;
    CStyleRun r;
    r.Set(kStyleBold, 0, "", 0);
    s.AppendStyled(text, static_cast<int>(strlen(text)), r);
    return s;
}

TEST(VLDBRecord, PageRange) {
    struct Case {
        const char *start;
        // Covers a real range, a missing end, an end equal to the start and no pages at all; just
        // the first gets a hyphen.
        const char *end;
        const char *range;
    } cases[] = {{"12", "15", "12-15"}, {"12", "", "12"}, {"12", "12", "12"}, {"", "", ""}};
    for (const Case &c : cases) {
        VLDBRecord r;
        r.SetField(CStyledString(c.start), 9);
        r.SetField(CStyledString(c.end), 10);
        // The character '+' has the value 43, which is kCodePageRange.
        EXPECT_EQ(r.GetFieldByCode('+').GetText(), c.range) << c.start << "/" << c.end;
    }
}

// The steps build on each other: each newly filled field changes what the codes resolve to, so
// their order matters.
TEST(VLDBRecord, ResolveFieldCodes) {
    VLDBRecord r;
    EXPECT_EQ(r.ResolveFieldCode(250), 3) << "nothing filled";
    EXPECT_EQ(r.ResolveFieldCode(253), 5);
    EXPECT_EQ(r.ResolveFieldCode(255), 4);
    r.SetField(CStyledString("Secondary"), 13);
    // Title 13 answers the author-or-title code while no author is filled; filling author 14 below
    // takes over.
    EXPECT_EQ(r.ResolveFieldCode(250), 13);
    EXPECT_EQ(r.ResolveFieldCode(254), 13);
    r.SetField(CStyledString("Editor"), 14);
    EXPECT_EQ(r.ResolveFieldCode(250), 14);
    EXPECT_EQ(r.ResolveFieldCode(255), 14);
    r.SetField(CStyledString("2001"), 28);
    EXPECT_EQ(r.ResolveFieldCode(253), 28);
    EXPECT_EQ(r.ResolveFieldCode(7), 7);
    EXPECT_EQ(r.ResolveFieldCode(251), 251);
    EXPECT_EQ(r.ResolveFieldCode(100), 255);
    EXPECT_EQ(r.GetFieldByCode(254).GetText(), "Secondary");
    // Code 100 resolves to 255, and author field 14 is filled here, yet the text is empty because
    // unknown codes name no field.
    EXPECT_TRUE(r.GetFieldByCode(100).IsEmpty());
    EXPECT_TRUE(r.GetFieldByCode(0).IsEmpty());
}

// Defaults set before the field are filled into its runs, while the saved runs stay without them.
// The sync then brings the bare runs back and forgets the defaults.
TEST(VLDBRecord, DefaultsAndSavedRuns) {
    VLDBRecord r;
    r.SetFontDefaults("Garamond", 11);
    r.SetField(Bold("Title"), 3);
    const CStyleRun &run = r.GetField(3).GetRuns()[0];
    EXPECT_EQ(run.GetFace(), "Garamond");
    EXPECT_EQ(run.size, 11);
    EXPECT_EQ(r.GetSavedRuns(3)[0].GetFace(), "") << "saved runs keep the field's own formatting";
    r.SyncFieldStyles();
    EXPECT_EQ(r.GetField(3).GetRuns()[0].GetFace(), "");
    EXPECT_EQ(r.GetDefaultFace(), "");

    // 50 characters are cut to 33; a null face then counts as an empty one.
    r.SetFontDefaults(std::string(50, 'F').c_str(), 9);
    EXPECT_EQ(r.GetDefaultFace().size(), VLDBRecord::kMaxFaceChars);
    r.SetFontDefaults(nullptr, 0);
    EXPECT_EQ(r.GetDefaultFace(), "");
}

TEST(VLDBRecord, PeriodicalFallback) {
    VLDBRecord r;
    r.SetExtraText(Bold("Std Abbrev"), 1);
    // Form 0 is empty, so form 1 is used, together with its bold run.
    r.FillFieldWithFallback(0, 1);
    EXPECT_EQ(r.GetField(11).GetText(), "Std Abbrev");
    EXPECT_EQ(r.GetField(11).GetRuns()[0].flags, kStyleBold);
    r.SetExtraText(CStyledString("Extra"), -1);
    // Index 4 stands for no form and form 2 is empty, so the extra text is taken although form 1
    // has text.
    r.FillFieldWithFallback(4, 2);
    EXPECT_EQ(r.GetField(11).GetText(), "Extra");
    // Index 7 is neither a form nor -1: the set is ignored and the get answers empty.
    r.SetExtraText(CStyledString("ignored"), 7);
    EXPECT_TRUE(r.GetExtraText(7).IsEmpty());
    EXPECT_EQ(r.GetExtraText(-1).GetText(), "Extra");
}

TEST(CVLWorkformServer, TypesAndLabels) {
    // Declared before the server, whose workforms point into it, so it is destroyed after them.
    TDBMDatabaseDef def;
    for (int t = 1; t <= 35; ++t) {
        auto type = std::make_unique<TDBMRefDefType>();
        type->SetLabel(t == 33 ? "Generic" : "Type " + std::to_string(t));
        // Set out of number order on purpose: the labels must still come as 3, 7, 12.
        for (int f : {7, 3, 12}) {
            TDBMFieldDefType *fd = NewFieldDef(nullptr);
            fd->SetLabel(f == 7 ? "Keywords" : f == 3 ? "Title" : "Volume");
            type->SetField(f, fd);
        }
        def.SetRefType(t, std::move(type));
    }
    CVLWorkformServer server(&def);
    EXPECT_EQ(server.GetCount(), 34);
    std::vector<std::string> names;
    server.GetRefTypeNames(names);
    ASSERT_EQ(names.size(), 34u);
    // Position 32 would hold type 33 if the generic type were listed.
    EXPECT_EQ(names[32], "Type 34") << "the generic type is left out";
    EXPECT_EQ(server.FindRefType("type 12"), 12);
    EXPECT_EQ(server.FindRefType("Generic"), -1);
    // Number 36 lies past the last type and falls back to the generic one, as the default's -1
    // does.
    EXPECT_EQ(server.GetWorkform(36)->GetRefType(), 33);
    EXPECT_EQ(server.GetDefaultWorkform()->GetRefType(), 33);
    EXPECT_EQ(server.GetRefTypeName(2), "Type 2");

    std::vector<std::string> labels;
    server.GetWorkform(1)->GetFieldLabels(labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"[03] Title", "[07] Keywords", "[12] Volume"}));
    EXPECT_EQ(server.GetWorkform(1)->HasField(4), 0);
}

} // namespace
