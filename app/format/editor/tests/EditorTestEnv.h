// The test setting of the style editor: a fresh window layer with a manual clock and
// scripted questions, a private settings file, and an application with a main frame
// and the output style window's template.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "BibSettings.h"
#include "EditorIds.h"
#include "OutputStyleView.h"
#include "VlTestSupport.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_prompt.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        UiContext::Get().UseManualClock();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        settingsFile = tmp / "settings.txt";
        CBibSettings::Get().SetStore(std::make_shared<vl::settings::Store>(settingsFile),
                                     "Software\\Test\\Vellicor\\Bibliography");
        RegisterStyleEditorResources();
    }
    void TearDown() override {
        if (main && main->IsWindow())
            main->DestroyWindow();
        app.reset();
        CBibSettings::Get().SetStore(nullptr, "Software\\Vellicor\\Vellicor\\Bibliography");
    }
    // The application with its main window and the style window's template.
    void StartApp() {
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        main->ShowWindow(SW_SHOW);
        app->m_pMainWnd = main;
        tpl = new CMultiDocTemplate(osed::kStyleWindowResource, VL_RUNTIME_CLASS(COutputStyleEditDoc),
                                    VL_RUNTIME_CLASS(COutputStyleFrame), VL_RUNTIME_CLASS(COutputStyleView));
        app->AddDocTemplate(tpl);
    }
    COutputStyleView *ViewOf(CDocument *doc) {
        for (CView *v : doc->GetViews())
            if (auto *view = DynamicDowncast<COutputStyleView>(v))
                return view;
        return nullptr;
    }

    vltest::TempDir tmp;
    std::string settingsFile;
    UiScriptedPrompts *prompts = nullptr;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CMultiDocTemplate *tpl = nullptr;
};
