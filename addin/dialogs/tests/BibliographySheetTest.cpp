/*
 * Drives the bibliography format sheet the way a person would and checks the layout that comes
 * back. A test hands a layout to the sheet, acts on the live page from a callback while the modal
 * loop runs, and then reads the result into a second layout. The fixture puts a style folder, a
 * style server double and fixed style defaults in place of the real ones. Dialogs and message
 * boxes are answered by scripted expectations, which must be queued before the action that opens
 * them.
 */
#include "BibliographySheet.h"
#include "FormatDialogs.h"

#include "AddinTestEnv.h"
#include "ProductSettings.h"
#include "StyleServerDouble.h"
#include "VlCodePage.h"

#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace penroost;
namespace fs = std::filesystem;

namespace {

// Holds what the sheet reaches during a run: the style files, the server double's state and the
// servers passed to its constructor. The double and the defaults callback point back into this
// object, so the sheet may not outlive the fixture.
class BibliographySheetTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
        // The Styles folder: the application path's.
        vl::settings::product::WriteString("", "Application Path", dir.path());
        // The server double reports this same folder through its state, so both must be built from
        // one path.
        styles = dir.path() + "/Styles";
        fs::create_directories(styles);
        for (const char *name : {"APA.os", "Vancouver.os"})
            std::ofstream(styles + "/" + name) << "x";
        state.folder = vl::os::Utf8ToWide(styles);
        state.accepted = {u"APA", u"Vancouver"};
        // The double reads its answers through a static pointer into this fixture. A test can
        // therefore change state after SetUp and the server will see the change.
        test::StyleServer::state = &state;
        servers.current = servers.product = [] { return test::NewStyleServer(); };
        // Each request is recorded in asked before the layout is filled, so a test can tell when
        // defaults were fetched and for which style. The values differ from those set in document,
        // for example a hanging indent of 0 against 720, which shows where a result came from.
        servers.layoutDefaults = [this](penroost::WT::LayoutSpec &layout) {
            asked.push_back(layout.Style);
            layout.ReflistTitle = CStyledString(u"References");
            layout.ReflistOrder = 1;
            layout.CitationOrder = 5;
            layout.NumberReferences = 0;
            layout.StartingRefnum = 3;
            layout.FirstLineIndent = 360;
            layout.HangingIndent = 0;
            layout.LineSpacing = 2;
            layout.SpaceAfter = 1;
            layout.FontName = u"Nothing"; // the font is not the style's to change
        };
        // The layout the tests treat as the document's own. Its font, delimiter and shown field
        // are there to prove that a change of style leaves them alone.
        document.Style = u"APA";
        document.FontName = u"Times New Roman";
        document.FontSize = 12;
        document.ReflistTitle = CStyledString(u"Bibliography");
        document.HangingIndent = 720;
        document.LeftDelim = u"[";
        document.ShowKeywords = 1;
    }
    // Clears the static pointer while state still exists; left set, it would dangle into the next
    // test.
    void TearDown() override {
        test::StyleServer::state = nullptr;
        AddinSettingsTest::TearDown();
    }
    // Queues the driver first because DoModal does not return until the sheet closes. The driver
    // gets the running sheet and its bibliography page, and must itself end the sheet with OK or
    // Cancel. Capturing it by reference works because the callback runs inside DoModal, before Run
    // returns.
    std::intptr_t Run(VL::CFormatBibliographyDlg &sheet, std::function<void(CPropertySheet &, CPropertyPage &)> driver) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
            driver(static_cast<CPropertySheet &>(d), sheet.m_bibliography);
        });
        return sheet.DoModal();
    }

    UiScriptedPrompts *prompts = nullptr;
    std::string styles;
    test::StyleServerState state;
    VL::BibliographyServers servers;
    // Styles whose defaults were requested, in order of request.
    std::vector<std::u16string> asked;
    penroost::WT::LayoutSpec document;
};

TEST_F(BibliographySheetTest, AnotherStyleBringsItsLayoutButKeepsFontAndFields) {
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(document);
    std::vector<std::string> styleLabels;
    Run(sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        auto *combo = DynamicDowncast<CComboBox>(p.GetDlgItem(VL::CFormatBibliographyPage::kStyleId));
        for (int i = 0; i < combo->GetCount(); ++i)
            styleLabels.push_back(combo->GetLBText(i));
        // The selection has to reach the page as a person's choice would, because the page fetches
        // the new style's defaults in response to it.
        combo->UserSelect(combo->FindStringExact(-1, "Vancouver"));
        s.PressButton(PSBTN_OK);
    });
    // Starts as a copy of document, so a member that GetLayout leaves alone would show the old
    // value and fail the style checks below.
    penroost::WT::LayoutSpec out = document;
    sheet.GetLayout(out);
    EXPECT_EQ(styleLabels, (std::vector<std::string>{"APA", "Vancouver"}));
    // One request only: showing the document's own style, APA, must not fetch defaults, or they
    // would overwrite the document's settings as soon as the sheet opened.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Vancouver"}));
    EXPECT_EQ(out.Style, u"Vancouver");
    EXPECT_EQ(out.ReflistTitle.Text(), u"References");
    EXPECT_EQ(out.ReflistOrder, 1);
    EXPECT_EQ(out.CitationOrder, 5);
    EXPECT_EQ(out.NumberReferences, 0);
    EXPECT_EQ(out.StartingRefnum, 3);
    EXPECT_EQ(out.FirstLineIndent, 360);
    EXPECT_EQ(out.HangingIndent, 0);
    EXPECT_EQ(out.LineSpacing, 2);
    EXPECT_EQ(out.SpaceAfter, 1);
    // From here on the values are the document's, although the style's defaults named another
    // font.
    EXPECT_EQ(out.FontName, u"Times New Roman");
    EXPECT_EQ(out.FontSize, 12);
    EXPECT_EQ(out.ShowKeywords, 1);
    EXPECT_EQ(out.LeftDelim, u"[");
}

TEST_F(BibliographySheetTest, OrdersNumbersAndShownFieldsComeBackAsTheyWereSet) {
    using Layout = penroost::WT::LayoutSpec;
    // Pointers to members let one loop fill and compare every listed field, and the name tells
    // which one failed.
    const struct {
        const char *name;
        int32_t Layout::*member;
    } members[] = {{"ReflistOrder", &Layout::ReflistOrder},
                   {"CitationOrder", &Layout::CitationOrder},
                   {"NumberReferences", &Layout::NumberReferences},
                   {"ShowRecordID", &Layout::ShowRecordID},
                   {"ShowNotes", &Layout::ShowNotes},
                   {"ShowAbstract", &Layout::ShowAbstract},
                   {"ShowReprint", &Layout::ShowReprint},
                   {"ShowKeywords", &Layout::ShowKeywords},
                   {"StartingRefnum", &Layout::StartingRefnum},
                   {"FirstLineIndent", &Layout::FirstLineIndent},
                   {"HangingIndent", &Layout::HangingIndent},
                   {"LineSpacing", &Layout::LineSpacing},
                   {"SpaceAfter", &Layout::SpaceAfter}};
    // Each member its own value, so that two swapped members show.
    Layout in;
    // The values run from 2 to 14 over the thirteen members. Starting at 2 also catches a field
    // squeezed to 0 or 1: NumberReferences gets 4 and must come back as 4, not as a checked box's
    // 1.
    int32_t value = 2;
    for (const auto &m : members)
        in.*m.member = value++;
    // The sheet is not run here, so the values pass through SetLayout and GetLayout without any
    // window.
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(in);
    Layout out;
    sheet.GetLayout(out);
    for (const auto &m : members)
        EXPECT_EQ(out.*m.member, in.*m.member) << m.name;
}

TEST_F(BibliographySheetTest, TheHangingIndentIsBoundedToEightInches) {
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(document);
    Run(sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        // One inch past the lower bound. OK has to validate the typed text, show the range and
        // leave the sheet open for a correction.
        p.TypeInto(CBibliographyLayoutBase::kHangingIndentId, "-9 in");
        prompts->ExpectMessageBox("between -8.000 and 8.000", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        // The bound itself is accepted.
        p.TypeInto(CBibliographyLayoutBase::kHangingIndentId, "-8 in");
        s.PressButton(PSBTN_OK);
    });
    penroost::WT::LayoutSpec out;
    sheet.GetLayout(out);
    // Indents are kept in twips, 1440 to the inch, so -8 in becomes -8 * 1440 = -11520.
    EXPECT_EQ(out.HangingIndent, -11520);
    // Fails if the queued message box did not appear, which the layout alone would not reveal.
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(BibliographySheetTest, AStyleTheServerRefusesKeepsTheSheetOpen) {
    // The document still names APA, which the server now refuses, although the style's file
    // remains in the folder.
    state.accepted = {u"Vancouver"};
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(document);
    const auto result = Run(sheet, [&](CPropertySheet &s, CPropertyPage &) {
        prompts->ExpectMessageBox("The output style specified in this document, APA, is not available", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        // OK was refused, so the script must cancel or the modal loop would go on. The IDCANCEL
        // result then also confirms that the earlier OK did not end the sheet.
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(BibliographySheetTest, AFreshPageNumbersTheBibliographyAndPicksNoFont) {
    // SetLayout is left out on purpose: the test looks at what the page shows before any
    // document's layout reaches it.
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    // Both start at values the checks below reject, so a driver that did not run fails the test.
    int checked = -1, font = 0;
    Run(sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        checked = p.IsDlgButtonChecked(VL::CFormatBibliographyPage::kNumberId);
        font = DynamicDowncast<CComboBox>(p.GetDlgItem(CBibliographyLayoutBase::kFontId))->GetCurSel();
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(font, CB_ERR); // not the list's first font
}

TEST_F(BibliographySheetTest, AnotherFontShowsTheTitleInItButSizeZeroIsIgnored) {
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(document);
    Run(sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        auto *sizes = DynamicDowncast<CComboBox>(p.GetDlgItem(CBibliographyLayoutBase::kSizeId));
        sizes->UserSelect(sizes->FindStringExact(-1, "14"));
        // A size picked from the list reaches the title's font at once, replacing the document's
        // 12 without waiting for OK.
        EXPECT_EQ(sheet.m_bibliography.m_titleFont.size, 14);
        sizes->UserType("0");
        // Another font with a size of 0 typed: the title's font stays.
        auto *fonts = DynamicDowncast<CComboBox>(p.GetDlgItem(CBibliographyLayoutBase::kFontId));
        ASSERT_GT(fonts->GetCount(), 1);
        // The last entry stands for another font. With 0 in the size box the whole change is
        // dropped, so both face and size of the title's font stay as they were.
        fonts->UserSelect(fonts->GetCount() - 1);
        EXPECT_EQ(sheet.m_bibliography.m_titleFont.size, 14);
        EXPECT_EQ(sheet.m_bibliography.m_titleFont.face, u"Times New Roman");
        s.PressButton(PSBTN_CANCEL);
    });
}

} // namespace

namespace {

TEST_F(BibliographySheetTest, TextFormatChangesTheTitlesSelectionOnOkOnly) {
    VL::CFormatBibliographyDlg sheet(nullptr, 0, servers);
    sheet.SetLayout(document);
    std::vector<double> sizesOffered;
    Run(sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        auto *title = DynamicDowncast<CRichEditCtrl>(p.GetDlgItem(CBibliographyLayoutBase::kTitleId));
        title->SetSel(0, 5); // "Bibli"
        // Queued before the click, since the button opens the format dialog modally and returns
        // only when it has closed.
        prompts->ExpectDialog(CTextFormatDlg::kTemplateId, [&](CDialog &d) {
            d.ClickButton(CTextFormatDlg::kBoldId);
            d.TypeInto(CTextFormatDlg::kSizeId, "18");
            d.ClickButton(IDOK);
        });
        p.ClickButton(CBibliographyLayoutBase::kTextFormatId);
        // The second dialog sets italic and is cancelled, so nothing from it may reach the title.
        prompts->ExpectDialog(CTextFormatDlg::kTemplateId, [&](CDialog &d) {
            d.ClickButton(CTextFormatDlg::kItalicId);
            d.ClickButton(IDCANCEL);
        });
        // These two characters lie inside the five formatted before, so they should still carry
        // the first dialog's bold and size.
        title->SetSel(0, 2);
        p.ClickButton(CBibliographyLayoutBase::kTextFormatId);
        CHARFORMAT cf;
        title->GetSelectionCharFormat(cf);
        EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
        EXPECT_FALSE(cf.dwEffects & CFE_ITALIC);
        // Character heights are in twips, 20 to the point: 18 * 20 = 360.
        EXPECT_EQ(cf.yHeight, 360);
        // Characters 6 and 7, "gr", lie past the formatted "Bibli".
        title->SetSel(6, 8);
        title->GetSelectionCharFormat(cf);
        EXPECT_FALSE(cf.dwEffects & CFE_BOLD); // outside the selection
        s.PressButton(PSBTN_OK);
    });
    penroost::WT::LayoutSpec out;
    sheet.GetLayout(out);
    // Formatting may change the runs but not the characters of the title.
    EXPECT_EQ(out.ReflistTitle.Text(), u"Bibliography");
    EXPECT_TRUE(prompts->VerifyDone());
}

} // namespace
