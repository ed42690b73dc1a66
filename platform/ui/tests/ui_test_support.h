// Test fixture for the window layer: a fresh context with a manual clock and scripted
// prompts whose unexpected questions fail the test.
#pragma once

#include "VlScriptedPrompts.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_dlgtemplate.h"
#include "ui_doctemplate.h"
#include "ui_menu.h"
#include "ui_strings.h"

#include <gtest/gtest.h>
#include <initializer_list>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        UiContext::Get().UseManualClock(1000);
        UiContext::Get().SetLogSink([this](const std::string &line) { log.push_back(line); });
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
    }
    UiScriptedPrompts *prompts = nullptr;
    std::vector<std::string> log;
};

// A document with nothing of its own, for tests whose views hold what they test.
class UiTestDocument : public CDocument {
    VL_DECLARE_DYNCREATE(UiTestDocument)
};

// A view that counts its initial updates.
class UiTestView : public CView {
    VL_DECLARE_DYNCREATE(UiTestView)
public:
    void OnInitialUpdate() override { ++initialUpdates; }
    int initialUpdates = 0;
};

// Gives `app` one multiple-document template (its strings `docStrings` under `id`, plain frames)
// and opens a new document of it; null when it does not open.
inline CDocument *OpenNewDocument(CWinApp &app, UINT id, const std::string &docStrings,
                                  const CRuntimeClass *docClass, const CRuntimeClass *viewClass) {
    CStringTable::Instance().Add(id, docStrings);
    app.AddDocTemplate(new CMultiDocTemplate(id, docClass, VL_RUNTIME_CLASS(CFrameWnd), viewClass));
    return app.GetDocTemplates()[0]->OpenDocumentFile({});
}

// One entry of a test menu: a command and its text; kMenuSeparator for a separator line.
struct UiTestMenuItem {
    UINT id;
    const char *text;
};
inline constexpr UINT kMenuSeparator = 0;

// Registers menu template `id`: a menu bar of one popup, `title`, holding `items`.
inline void RegisterMenuBar(UINT id, const std::string &title, std::initializer_list<UiTestMenuItem> items) {
    CMenu popup;
    for (const UiTestMenuItem &item : items) {
        if (item.id == kMenuSeparator)
            popup.AppendMenu(MF_SEPARATOR);
        else
            popup.AppendMenu(MF_STRING, item.id, item.text);
    }
    CMenu bar;
    bar.AppendPopup(title, popup);
    UiMenuTemplates::Instance().Register(id, bar);
}
