// Shared set-up of the window tests: a private folder with the program's settings roots in
// it, a fresh window layer with scripted prompts and a manual clock, the shell's strings and
// settings, and a list of open databases with native databases made in the folder. Each
// suite's fixture adds its own window on top and undoes it before TearDown here.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_prompt.h"

class WindowTestBase : public ::testing::Test {
protected:
    // `prefix` names the private folder; `folders` are made in it beside the common ones.
    explicit WindowTestBase(std::string prefix, std::vector<std::string> folders = {})
        : fPrefix(std::move(prefix)), fFolders(std::move(folders)) {}

    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / (fPrefix + "-XXXXXX")).string();
        char *made = ::mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        root = made;
        std::vector<std::string> subs = {"config", "machine", "data", "tmp", "dbs"};
        subs.insert(subs.end(), fFolders.begin(), fFolders.end());
        for (const std::string &sub : subs)
            std::filesystem::create_directories(root + "/" + sub);
        Set("VELLICOR_CONFIG_DIR", root + "/config");
        Set("VELLICOR_MACHINE_CONFIG_DIR", root + "/machine");
        Set("VELLICOR_DATA_DIR", root + "/data");
        vl::settings::Store::ResetRoots();
        UiContext::Reset();
        UiContext::Get().UseManualClock(1000);
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        LoadShellStrings();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        SetTempDatabaseFolder(root + "/tmp/");
        SetDefaultAccessRightsSource([] { return 2; });
        RegisterNativeDatabaseAccess();
        list = std::make_unique<CDBHDatabaseList>(root + "/program/");
    }
    void TearDown() override {
        CloseMainFrame();
        if (prompts) {
            EXPECT_TRUE(prompts->VerifyDone());
        }
        UiContext::Reset();
        list.reset();
        SetAppSettings(nullptr);
        SetNativeDatabaseCreator({});
        SetAllDBDefinitionCreator({});
        SetAllDBCollationReader({});
        SetDefaultAccessRightsSource({});
        SetTempDatabaseFolder("");
        vl::settings::Store::ResetRoots();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }
    // Sets an environment variable until the test ends.
    void Set(const std::string &name, const std::string &value) {
        const char *old = std::getenv(name.c_str());
        saved.push_back({name, old != nullptr, old ? old : ""});
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // A native database in the test folder, opened into the list (which takes a given
    // handle) and made current; answers its id.
    uint16_t OpenDatabase(const std::string &name, CDBHDatabase *handle = nullptr) {
        std::unique_ptr<CDBHDatabase> owned(handle ? handle : new CDBHDatabase());
        EXPECT_EQ(owned->CreateTempDatabase((root + "/dbs/" + name).c_str()), 0);
        WORD_ID id = CDBHDatabaseList::kNoId;
        EXPECT_EQ(list->AddDatabase(owned, id), 0);
        list->SetCurrentDatabase(id);
        return id;
    }
    CDBHDatabase *Handle(uint16_t id) {
        CDBHDatabase *h = nullptr;
        list->GetDatabase(id, h);
        return h;
    }
    uint32_t Add(uint16_t id, RefBuilder b) {
        TDBMRecNum rec;
        EXPECT_EQ(Handle(id)->AddReference(rec, b.ref), 0);
        return rec.Get();
    }

    // A fresh application and main frame with a window's template (the application owns it).
    void StartMainFrame(CMultiDocTemplate *templ) {
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        app->m_pMainWnd = main;
        tpl = templ;
        app->AddDocTemplate(tpl);
    }
    // Opens a window's document through its template under a fresh main frame.
    CDocument *OpenUnderMainFrame(CMultiDocTemplate *templ) {
        StartMainFrame(templ);
        return HasFatalFailure() ? nullptr : tpl->OpenDocumentFile({}, TRUE);
    }
    // Opens a window of its own document, frame and view classes through a template under a
    // fresh main frame; the document's view and frame come back, each checked.
    template <class Doc, class Frame, class View>
    Doc *OpenWindowOf(UINT templateId, View *&view, Frame *&frame) {
        auto *doc = DynamicDowncast<Doc>(OpenUnderMainFrame(new CMultiDocTemplate(
            templateId, VL_RUNTIME_CLASS(Doc), VL_RUNTIME_CLASS(Frame), VL_RUNTIME_CLASS(View))));
        EXPECT_NE(doc, nullptr);
        view = nullptr;
        for (CView *each : doc ? doc->GetViews() : std::vector<CView *>{})
            if (!view)
                view = DynamicDowncast<View>(each);
        frame = view ? DynamicDowncast<Frame>(view->GetParentFrame()) : nullptr;
        EXPECT_NE(view, nullptr);
        EXPECT_NE(frame, nullptr);
        return doc;
    }
    // Destroys the main frame with its windows, then the application (idempotent).
    void CloseMainFrame() {
        if (main && main->IsWindow())
            main->DestroyWindow();
        main = nullptr;
        app.reset();
    }

    struct SavedEnv {
        std::string name;
        bool had;
        std::string value;
    };
    std::string root;
    std::vector<SavedEnv> saved;
    UiScriptedPrompts *prompts = nullptr;
    CZorlSettings settings;
    std::unique_ptr<CDBHDatabaseList> list;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CMultiDocTemplate *tpl = nullptr;

private:
    std::string fPrefix;
    std::vector<std::string> fFolders;
};
