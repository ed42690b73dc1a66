#include "FormatBibliographySheet.h"

#include "AddinDialogs.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "StyleServerDouble.h"

#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <map>

using namespace penroost;

namespace {

struct OpenDocument {
    penroost::WT::LayoutSpec layout;
    penroost::WT::InstantFormatSpec instant;
    std::vector<std::u16string> libraries;
};

class FormatSheetTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
        state.styleList = {u"APA", u"Chicago"};
        state.accepted = {u"APA", u"Chicago"};
        test::StyleServer::state = &state;
        SetCurrentServerFactory(test::NewStyleServer);
        docs[u"Thesis.docx"].layout.Style = u"Chicago";
        docs[u"Thesis.docx"].instant.Enabled = 1;
        docs[u"Thesis.docx"].libraries = {u"Thesis.vl"};
        docs[u"Paper.docx"].layout.Style = u"Own Style";
        docs[u"Paper.docx"].layout.FontSize = 10;
        documents.openNames = [this] {
            std::vector<std::u16string> names;
            for (const auto &[name, doc] : docs)
                names.push_back(name);
            return names;
        };
        documents.activeName = [] { return std::u16string(u"Paper.docx"); };
        documents.load = [this](const std::u16string &name, penroost::WT::LayoutSpec &layout, penroost::WT::InstantFormatSpec &instant,
                                std::vector<std::u16string> &libraries) {
            auto it = docs.find(name);
            if (it == docs.end())
                return false;
            layout = it->second.layout;
            instant = it->second.instant;
            libraries = it->second.libraries;
            return true;
        };
    }
    void TearDown() override {
        test::StyleServer::state = nullptr;
        AddinSettingsTest::TearDown();
    }
    std::unique_ptr<CFormatBibliographyDlg> Make(bool web = false) {
        auto sheet = std::make_unique<CFormatBibliographyDlg>([] { return test::NewStyleServer(); }, documents, web);
        sheet->SetLayout(docs[u"Paper.docx"].layout);
        sheet->SetDelimiters(u"{", u"}");
        return sheet;
    }
    std::intptr_t Run(CFormatBibliographyDlg &sheet, std::function<void(CPropertySheet &, CPropertyPage &)> driver) {
        prompts->ExpectDialogClass("CPropertySheet",
                                   [&](CDialog &d) { driver(static_cast<CPropertySheet &>(d), sheet.m_format); });
        return sheet.DoModal();
    }
    static std::vector<std::string> Items(CPropertyPage &p, UINT id) {
        std::vector<std::string> items;
        auto *combo = DynamicDowncast<CComboBox>(p.GetDlgItem(id));
        for (int i = 0; i < combo->GetCount(); ++i)
            items.push_back(combo->GetLBText(i));
        return items;
    }

    UiScriptedPrompts *prompts = nullptr;
    test::StyleServerState state;
    std::map<std::u16string, OpenDocument> docs;
    FormatSheetDocuments documents;
};

TEST_F(FormatSheetTest, AStoredStyleTheServerLacksIsShownButRefusedOnOk) {
    auto sheet = Make();
    std::vector<std::string> styles, names;
    Run(*sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        styles = Items(p, CFormatBibliographyPage::kStyleId);
        names = Items(p, CFormatBibliographyPage::kDocumentId);
        prompts->ExpectMessageBox("The output style specified in this document, Own Style, is not available", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        auto *combo = DynamicDowncast<CComboBox>(p.GetDlgItem(CFormatBibliographyPage::kStyleId));
        combo->UserSelect(combo->FindStringExact(-1, "APA"));
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(styles, (std::vector<std::string>{"APA", "Chicago", "Own Style"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Paper.docx", "Thesis.docx"}));
    penroost::WT::LayoutSpec out;
    sheet->GetLayout(out);
    EXPECT_EQ(out.Style, u"APA");
    EXPECT_EQ(out.FontSize, 10);
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(FormatSheetTest, DelimitersAreTheServersToRefuse) {
    state.delimitersAccepted = false;
    docs[u"Paper.docx"].layout.Style = u"APA";
    auto sheet = Make();
    Run(*sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        p.TypeInto(CFormatBibliographyPage::kRightId, "{");
        prompts->ExpectMessageBox("cannot be blank and must be unique", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        EXPECT_EQ(CWnd::GetFocus(), p.GetDlgItem(CFormatBibliographyPage::kLeftId));
        state.delimitersAccepted = true;
        s.PressButton(PSBTN_OK);
    });
    std::u16string left, right;
    sheet->GetDelimiters(left, right);
    EXPECT_EQ(right, u"{");
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(FormatSheetTest, AnotherDocumentBringsItsSettingsButKeepsTypedDelimiters) {
    auto sheet = Make();
    std::string styleShown;
    Run(*sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        p.TypeInto(CFormatBibliographyPage::kLeftId, "<<");
        auto *combo = DynamicDowncast<CComboBox>(p.GetDlgItem(CFormatBibliographyPage::kDocumentId));
        combo->UserSelect(combo->FindStringExact(-1, "Thesis.docx"));
        styleShown = p.GetDlgItemText(CFormatBibliographyPage::kStyleId);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(styleShown, "Chicago");
    EXPECT_EQ(sheet->m_format.m_document, u"Thesis.docx");
    penroost::WT::InstantFormatSpec instant;
    sheet->GetInstantFormat(instant);
    EXPECT_EQ(instant.Enabled, 1);
    EXPECT_EQ(sheet->m_libraries.m_libraries, (std::vector<std::u16string>{u"Thesis.vl"}));
    std::u16string left, right;
    sheet->GetDelimiters(left, right);
    EXPECT_EQ(left, u"<<");
}

TEST_F(FormatSheetTest, ADocumentClosedMeanwhileCannotBeFormatted) {
    docs[u"Paper.docx"].layout.Style = u"APA";
    auto sheet = Make();
    Run(*sheet, [&](CPropertySheet &s, CPropertyPage &) {
        docs.erase(u"Paper.docx");
        prompts->ExpectMessageBox("Paper.docx can not be formatted because it is no longer open", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(FormatSheetTest, TheWebEditionHasNoLibrariesAndNoBrowse) {
    auto sheet = Make(true);
    bool browseVisible = true;
    Run(*sheet, [&](CPropertySheet &s, CPropertyPage &p) {
        browseVisible = p.GetDlgItem(CFormatBibliographyPage::kBrowseId)->IsWindowVisible() != FALSE;
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet->GetPageCount(), 3);
    EXPECT_FALSE(browseVisible);
}

TEST_F(FormatSheetTest, TheRegisteredDialogRunsTheSiblingSheetAndCopiesBack) {
    ScopedActiveApplication sibling(0);
    RegisterAddinDialogs();
    auto dialog = GetFormatBibliographyDialog();
    ASSERT_TRUE(dialog);
    penroost::WT::LayoutSpec layout;
    layout.Style = u"APA";
    penroost::WT::InstantFormatSpec instant;
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        sheet.GetActivePage()->TypeInto(CFormatBibliographyPage::kLeftId, "[");
        sheet.GetActivePage()->TypeInto(CFormatBibliographyPage::kRightId, "]");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(dialog->Run(layout, instant, {u"My.vl"}));
    EXPECT_EQ(layout.Style, u"APA");
    EXPECT_EQ(layout.LeftDelim, u"[");
    EXPECT_EQ(layout.RightDelim, u"]");
}

} // namespace
