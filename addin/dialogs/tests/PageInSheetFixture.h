// One property page in a sheet of its own caption, shown through scripted prompts in a
// settings sandbox: Run shows the sheet with the driver acting on the sheet and the page.
#pragma once

#include "AddinTestEnv.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <functional>
#include <gtest/gtest.h>

template <class Page> class PageInSheetTest : public AddinSettingsTest {
protected:
    explicit PageInSheetTest(const char *caption) : sheet{caption} {}
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
        sheet.AddPage(&page);
    }
    std::intptr_t Run(std::function<void(CPropertySheet &, Page &)> driver) {
        prompts->ExpectDialogClass("CPropertySheet",
                                   [&](CDialog &d) { driver(static_cast<CPropertySheet &>(d), page); });
        return sheet.DoModal();
    }

    UiScriptedPrompts *prompts = nullptr;
    Page page;
    CPropertySheet sheet;
};
