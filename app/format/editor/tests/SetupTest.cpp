// Lengths typed with units, the bibliography and subject bibliography set-ups written
// to their settings ids and read back, and Cancel leaving the settings untouched.
#include "BibliographySetup.h"
#include "COutputStyleDoc.h"
#include "EditorHooks.h"
#include "EditorTestEnv.h"
#include "SubjectBibSetup.h"
#include "TwipsExchange.h"
#include "ui_listctrls.h"

namespace {

// Checks the length parser by itself and then the set-up sheets from typed text to stored setting.
// A sheet is modal, so a test first queues a script that plays the user and then calls DoModal,
// which runs it. Afterwards the members of the sheet, the settings and sometimes a second sheet
// are compared with what was entered. The fixture is built anew for each test with its own
// settings file, so stored values do not pass from one test to the next.
TEST(Twips, TypedLengths) {
    struct Case {
        const char *text;
        std::optional<int> twips;
    };
    // A number without a unit counts as inches: 1.5 * 1440 = 2160. The parser has no lower limit,
    // so -0.5 is a valid -720 and refusing it is left to the range check. "3 furlongs" has a
    // number, but its unit is cut to "fu", which is unknown.
    const Case cases[] = {
        {"1.5", 2160},
        {"1.5 in", 2160},
        {"1.5\"", 2160},
        {"2 li", 480},
        {"12 pica", 2880},
        {"10 pt", 200},
        {"2.54 cm", 1440},
        {"-0.5", -720},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"3 furlongs", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseTwips(c.text), c.twips) << c.text;
    // 1800 / 1440 is 1.25, padded to three decimals.
    EXPECT_EQ(FormatTwips(1800), "1.250 in");
}

class Setup : public EditorTest {};

TEST_F(Setup, UnparsableOrOutOfRangeLengthsKeepThePageOpen) {
    // The whole exchange happens in one script, because a refused OK leaves the sheet open and the
    // script can go on typing.
    prompts->ExpectDialogClass("CBibliographySetupDlg", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        sheet.SetActivePage(2);
        CPropertyPage *page = sheet.GetPage(2);
        // "wide" has no number, so the value is refused while it is parsed and never gets as far
        // as the range check.
        page->TypeInto(7075, "wide");
        // The answer to the message box is queued before OK is pressed, as the box comes up during
        // that call.
        prompts->ExpectMessageBox("between 0.000 and 8.000 in", IDOK);
        sheet.PressButton(PSBTN_OK);
        // "9" does parse, to 9 * 1440 = 12960, but lies above the limit of 8 inches (11520). Both
        // ways of failing show the same text.
        page->TypeInto(7075, "9");
        prompts->ExpectMessageBox("between 0.000 and 8.000 in", IDOK);
        sheet.PressButton(PSBTN_OK);
        page->TypeInto(7075, "1.5 in");
        sheet.PressButton(PSBTN_OK);
    });
    CBibliographySetupDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 1.5 * 1440: the accepted text reached the member, and neither refused one did.
    EXPECT_EQ(dlg.m_page.m_left, 2160);
    prompts->VerifyDone();
}

TEST_F(Setup, ValuesGoToTheirSettingsAndCancelWritesNothing) {
    // The same values on each page, then the sheet closed with `button`.
    auto fillAndPress = [](int button) {
        // button is captured by value because the script runs later, inside DoModal, when the call
        // that made it has already returned.
        return [button](CDialog &d) {
            auto &sheet = static_cast<CBibliographySetupDlg &>(d);
            sheet.m_general.CheckDlgButton(7046, 0); // keywords off
            // The first button of the group 7273 to 7275 is chosen, which is stored as destination
            // 0.
            sheet.m_general.CheckRadioButton(7273, 7275, 7273);
            sheet.SetActivePage(1);
            // Lengths without a unit: 0.5 becomes 720 twips here, and 2 on the next page becomes
            // 2880.
            sheet.m_reference.TypeInto(7202, "0.5");
            sheet.SetActivePage(2);
            sheet.m_page.TypeInto(7076, "2");
            sheet.PressButton(button);
        };
    };
    prompts->ExpectDialogClass("CBibliographySetupDlg", fillAndPress(PSBTN_CANCEL));
    {
        CBibliographySetupDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    CBibSettings &s = CBibSettings::Get();
    // -5 is the answer for an id that is not stored. No value entered here is negative, so getting
    // -5 back proves the absence, which a default of 0 could not do for the keywords setting.
    EXPECT_EQ(s.GetInt(bibset::kShowKeywords, -5), -5) << "nothing was written";
    EXPECT_EQ(s.GetInt(bibset::kMarginTop, -5), -5);

    prompts->ExpectDialogClass("CBibliographySetupDlg", fillAndPress(PSBTN_OK));
    {
        CBibliographySetupDlg dlg;
        // Set on the member before the sheet opens, not through a control, so it also has to come
        // through the exchange on OK unchanged.
        dlg.m_reference.m_layout.m_numberFormat.flags = kStyleBold;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(s.GetInt(bibset::kShowKeywords, -5), 0);
    EXPECT_EQ(s.GetInt(bibset::kDestination, -5), 0);
    EXPECT_EQ(s.GetInt(bibset::kRefIndentFirst, -5), 720);
    EXPECT_EQ(s.GetInt(bibset::kMarginTop, -5), 2880);
    // The script never touches the font. With "" as the default, the name can only come from the
    // settings, so OK stores untouched values as well.
    EXPECT_EQ(s.GetString(bibset::kFontName, ""), "Times New Roman");
    // A sheet built later reads them back, the start number's style included.
    CBibliographySetupDlg later;
    EXPECT_EQ(later.m_general.m_showKeywords, 0);
    EXPECT_EQ(later.m_general.m_destination, 0);
    EXPECT_EQ(later.m_reference.m_layout.m_firstLineIndent, 720);
    EXPECT_EQ(later.m_reference.m_layout.m_numberFormat.flags, kStyleBold);
    EXPECT_EQ(later.m_page.m_top, 2880);
    prompts->VerifyDone();
}

TEST_F(Setup, SubjectSetupDefaultsAndStoredOptions) {
    // Nothing is stored yet, so this sheet shows the built-in defaults. It is built before the
    // script changes them.
    CSubjectBibliographySetupDlg first;
    EXPECT_EQ(first.m_terms.m_order, 0);
    EXPECT_EQ(first.m_terms.m_before.GetText(), "");
    EXPECT_EQ(first.m_terms.m_after.GetText(), "^p^p");
    EXPECT_EQ(first.m_terms.m_refListType, 1);
    EXPECT_EQ(first.m_terms.m_recycle, 1);
    prompts->ExpectDialogClass("CSubjectBibliographySetupDlg", [&](CDialog &d) {
        auto &sheet = static_cast<CSubjectBibliographySetupDlg &>(d);
        DynamicDowncast<CComboBox>(sheet.m_general.GetDlgItem(7381))->UserSelect(2);
        sheet.SetActivePage(3);
        sheet.m_terms.CheckDlgButton(38, 0);
        sheet.m_terms.CheckDlgButton(19, 1);
        sheet.m_terms.CheckDlgButton(7111, 1);
        sheet.m_terms.CheckDlgButton(7088, 1);
        sheet.PressButton(PSBTN_OK);
    });
    CSubjectBibliographySetupDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The choices are checked in three places: the SubjectBibSetup that ToSetup fills, the stored
    // settings, and a sheet built afterwards.
    SubjectBibSetup setup;
    dlg.ToSetup(setup);
    EXPECT_EQ(setup.refsToInclude, 2);
    EXPECT_EQ(setup.termOrder, 3);
    EXPECT_EQ(setup.showCounts, 1);
    EXPECT_EQ(setup.termBold, 1);
    // The bold choice shows up twice, as a flag of the setup and in the format of the term itself.
    EXPECT_EQ(dlg.m_terms.m_termRun.flags, kStyleBold);
    CBibSettings &s = CBibSettings::Get();
    EXPECT_EQ(s.GetInt(bibset::kSBRefsToInclude, -1), 2);
    EXPECT_EQ(s.GetInt(bibset::kSBTermOrder, -1), 3);
    EXPECT_EQ(s.GetInt(7532, -1), 1); // SB_SUBJTERMCNT
    CSubjectBibliographySetupDlg later;
    EXPECT_EQ(later.m_terms.m_order, 3);
    EXPECT_EQ(later.m_terms.m_showCounts, 1);
    prompts->VerifyDone();
}

// The first bibliography follows its style: a sheet with no layout of its own in the
// settings starts from the chosen style's reference layout; once a layout was stored, the
// sheet starts from that.
TEST_F(Setup, TheFirstSheetStartsFromTheChosenStylesLayout) {
    const std::string style = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";
    COutputStyleDoc doc;
    int status = 0;
    ASSERT_TRUE(doc.OpenFile(style, kOpenForFormatting, &status));
    // A reference into doc, so doc has to live until the last comparison.
    const OSReferenceLayout &wanted = doc.m_referenceListStyle;
    // The two conditions keep the comparison meaningful. A hanging indent of 0, for example, could
    // match a sheet that never looked at the style.
    ASSERT_EQ(wanted.m_numbering, 0) << "the fixture is a style without numbers";
    ASSERT_NE(wanted.m_hangingIndent, 0) << "and with hanging indents";
    StyleEditorHooks &hooks = GetStyleEditorHooks();
    // hooks refers to the shared set, so a copy is kept and put back at the end of the test; later
    // tests would otherwise find this style as the recent one.
    const StyleEditorHooks saved = hooks;
    hooks.recentStyles = [style] { return std::vector<std::string>{style}; };
    prompts->ExpectDialogClass("CBibliographySetupDlg",
                               [&](CDialog &d) { static_cast<CPropertySheet &>(d).PressButton(PSBTN_OK); });
    {
        CBibliographySetupDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_reference.m_layout.m_numbering, wanted.m_numbering);
        EXPECT_EQ(dlg.m_reference.m_layout.m_hangingIndent, wanted.m_hangingIndent);
        EXPECT_EQ(dlg.m_reference.m_layout.m_firstLineIndent, wanted.m_firstLineIndent);
        EXPECT_EQ(dlg.m_reference.m_layout.m_spaceAfter, wanted.m_spaceAfter);
    }
    // A layout of the person's own, stored by an earlier sheet, is kept.
    CBibSettings::Get().WriteInt(bibset::kRefIndentHanging, 360);
    // Both values differ from what the test knows of the style, which has no numbering. If the
    // second sheet still followed the style, numbering would come back as 0.
    CBibSettings::Get().WriteInt(bibset::kRefNumEnable, 1);
    prompts->ExpectDialogClass("CBibliographySetupDlg",
                               [&](CDialog &d) { static_cast<CPropertySheet &>(d).PressButton(PSBTN_OK); });
    {
        CBibliographySetupDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_reference.m_layout.m_hangingIndent, 360);
        EXPECT_EQ(dlg.m_reference.m_layout.m_numbering, 1);
    }
    hooks = saved;
    prompts->VerifyDone();
}

} // namespace
