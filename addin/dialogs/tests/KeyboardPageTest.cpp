#include "KeyboardPage.h"

#include "PageInSheetFixture.h"
#include "ui_context.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

constexpr uint16_t kCtrlShift = kModControl | kModShift;

KeyCommandEntry Entry(const char16_t *macro, const char16_t *name, uint16_t key, uint16_t modifiers) {
    KeyCommandEntry e;
    e.key = e.defaultKey = key;
    e.modifiers = e.defaultModifiers = modifiers;
    e.macroName = macro;
    e.displayName = name;
    e.description = std::u16string(u"About ") + name;
    return e;
}

class KeyboardPageTest : public PageInSheetTest<CKeyboardPrefsPage> {
protected:
    KeyboardPageTest() : PageInSheetTest("Preferences") {}
    void SetUp() override {
        PageInSheetTest::SetUp();
        page.m_entries = {Entry(u"VLFind", u"Find Citation(s)", '1', kModAlt),
                          Entry(u"VLFormat", u"Format Bibliography", 'F', kCtrlShift),
                          Entry(u"VLHidden", u"", '9', kModAlt), // no text for this family: not listed
                          Entry(u"VLEdit", u"Edit Citation(s)", '2', kModAlt)};
    }
    // The driver acts on the page, then OK closes the sheet.
    void Run(std::function<void(CKeyboardPrefsPage &)> driver) {
        PageInSheetTest::Run([&](CPropertySheet &s, CKeyboardPrefsPage &p) {
            driver(p);
            s.PressButton(PSBTN_OK);
        });
    }
    // A combination pressed in the new shortcut field, as a person presses it there.
    static void Press(CKeyboardPrefsPage &p, UINT vk, UINT mods) {
        CWnd *field = p.GetDlgItem(CKeyboardPrefsPage::kNewKeyId);
        field->SetFocus();
        UiInput::PressKey(vk, mods, field);
    }
    static void Select(CKeyboardPrefsPage &p, int row) {
        DynamicDowncast<CListBox>(p.GetDlgItem(CKeyboardPrefsPage::kCommandsId))->UserSelect(row);
    }
};

TEST_F(KeyboardPageTest, CtrlShiftFMovedBetweenCommands) {
    std::string listed, shownAfter;
    Run([&](CKeyboardPrefsPage &p) {
        auto *list = DynamicDowncast<CListBox>(p.GetDlgItem(CKeyboardPrefsPage::kCommandsId));
        for (int i = 0; i < list->GetCount(); ++i)
            listed += list->GetText(i) + ";";
        Select(p, 2); // Edit Citation(s)
        Press(p, 'F', UI_MOD_CONTROL | UI_MOD_SHIFT);
        p.GetDlgItem(CKeyboardPrefsPage::kCommandsId)->SetFocus();
        p.ClickButton(CKeyboardPrefsPage::kAssignId);
        shownAfter = p.GetDlgItemText(CKeyboardPrefsPage::kCurrentKeyId);
    });
    EXPECT_EQ(listed, "Find Citation(s);Format Bibliography;Edit Citation(s);");
    EXPECT_EQ(shownAfter, "Ctrl+Shift+F");
    EXPECT_EQ(page.m_entries[3].key, 'F');
    EXPECT_EQ(page.m_entries[3].modifiers, kCtrlShift);
    EXPECT_EQ(page.m_entries[1].key, 0); // the former holder lost it
    EXPECT_EQ(page.m_entries[1].modifiers, 0);
    EXPECT_EQ(page.m_entries[0].key, '1');
}

TEST_F(KeyboardPageTest, APlainLetterBecomesAltAndAssignWaitsForTheFocusToLeave) {
    uint16_t keyWhileTyping = 0;
    Run([&](CKeyboardPrefsPage &p) {
        Select(p, 0);
        Press(p, 'K', 0);
        EXPECT_EQ(p.GetDlgItemText(CKeyboardPrefsPage::kNewKeyId), "Alt+K");
        p.ClickButton(CKeyboardPrefsPage::kAssignId); // the mnemonic while typing: nothing
        keyWhileTyping = page.m_entries[0].key;
        p.GetDlgItem(CKeyboardPrefsPage::kCommandsId)->SetFocus();
        p.ClickButton(CKeyboardPrefsPage::kAssignId);
    });
    EXPECT_EQ(keyWhileTyping, '1');
    EXPECT_EQ(page.m_entries[0].key, 'K');
    EXPECT_EQ(page.m_entries[0].modifiers, kModAlt);
}

TEST_F(KeyboardPageTest, ResetAllRestoresRemovedShortcuts) {
    page.m_entries[1].key = 'G';
    Run([&](CKeyboardPrefsPage &p) {
        Select(p, 0);
        p.GetDlgItem(CKeyboardPrefsPage::kCommandsId)->SetFocus();
        p.ClickButton(CKeyboardPrefsPage::kRemoveId);
        EXPECT_EQ(page.m_entries[0].key, 0);
        EXPECT_EQ(p.GetDlgItemText(CKeyboardPrefsPage::kCurrentKeyId), "");
        p.ClickButton(CKeyboardPrefsPage::kResetAllId);
    });
    EXPECT_EQ(page.m_entries[0].key, '1');
    EXPECT_EQ(page.m_entries[0].modifiers, kModAlt);
    EXPECT_EQ(page.m_entries[1].key, 'F');
}

TEST_F(KeyboardPageTest, CurrentlyAssignedToNamesTheCommandTheKeyRuns) {
    std::vector<int> asked;
    page.m_lookupWordCommand = [&](int code) -> std::optional<std::u16string> {
        asked.push_back(code);
        if (code == 512 + 'B')
            return u"Bold";
        if (code == 1024 + 'E')
            return u"VLEdit"; // bound to one of the add-in's own macros
        return std::nullopt;
    };
    struct Case {
        UINT vk, mods;
        const char *shown;
    };
    const Case cases[] = {
        {'B', UI_MOD_CONTROL, "Bold"},
        {'E', UI_MOD_ALT, "Edit Citation(s)"},
        {'1', 0, "Find Citation(s)"}, // Alt+1: the word processor has none, the entry that holds it
        {'Q', UI_MOD_CONTROL | UI_MOD_ALT, ""},
        {VK_BACK, 0, ""}, // cleared
    };
    std::vector<std::string> shown;
    Run([&](CKeyboardPrefsPage &p) {
        for (const Case &c : cases) {
            Press(p, c.vk, c.mods);
            shown.push_back(p.GetDlgItemText(CKeyboardPrefsPage::kAssignedToId));
        }
    });
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], cases[i].shown) << i;
    EXPECT_EQ(asked, (std::vector<int>{512 + 'B', 1024 + 'E', 1024 + '1', 512 + 1024 + 'Q'}));
}

TEST(HotKeyText, NamesTheCombinationInThePagesModifierWord) {
    struct Case {
        uint16_t key, modifiers;
        const char *text;
    };
    const Case cases[] = {
        {'F', kModControl | kModShift, "Ctrl+Shift+F"},
        {0x70 + 4, kModAlt, "Alt+F5"},
        {'7', kModControl | kModAlt, "Ctrl+Alt+7"},
        {0xBA, kModControl, "Ctrl+;"},
        {0, kModAlt, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotKeyText(c.key, c.modifiers), c.text);
    EXPECT_EQ(HotKeyFlagsFromModifiers(kModControl | kModExtended), HOTKEYF_CONTROL | HOTKEYF_EXT);
    EXPECT_EQ(ModifiersFromHotKeyFlags(HOTKEYF_SHIFT | HOTKEYF_ALT), kModShift | kModAlt);
}

} // namespace
