// Shared set-up of the retrieval window tests: private settings and folders, a fresh
// window layer with scripted prompts and a manual clock, the shell's strings, a list of
// open databases with native databases made in the test's folder, and the retrieval
// window opened through its template under a main frame.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CFieldTypeList.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "CZorlSettings.h"
#include "RetrieveIds.h"
#include "ShellStrings.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_prompt.h"

class RetWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "vlretwin-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        root = made;
        for (const char *sub : {"config", "machine", "data", "tmp", "dbs", "strategies"})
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
        CRetrieveServices &s = RetrieveServices();
        s = CRetrieveServices{};
        s.list = list.get();
        s.userDataFolder = root + "/strategies/";
        s.showRetrievalStep = [this](int step) { shownSteps.push_back(step); };
    }
    void TearDown() override {
        if (main && main->IsWindow())
            main->DestroyWindow();
        app.reset();
        EXPECT_TRUE(prompts->VerifyDone());
        RetrieveServices() = CRetrieveServices{};
        SetShowFieldNumbersSource({});
        UiContext::Reset();
        list.reset();
        SetAppSettings(nullptr);
        SetNativeDatabaseCreator({});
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
    void Set(const std::string &name, const std::string &value) {
        const char *old = std::getenv(name.c_str());
        saved.push_back({name, old != nullptr, old ? old : ""});
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // A native database in the test folder, opened into the list and made current.
    uint16_t OpenDatabase(const std::string &name) {
        auto owned = std::make_unique<CDBHDatabase>();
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
    // The small library most tests search: four references by three authors.
    uint16_t OpenLibrary() {
        const uint16_t id = OpenDatabase("Library");
        recs.push_back(Add(id, RefBuilder()
                                   .Id("1")
                                   .Authors({"Smith, J."})
                                   .Title("Cancer in mice")
                                   .Year(1990)
                                   .Keywords({"cancer"})));
        recs.push_back(Add(id, RefBuilder()
                                   .Id("2")
                                   .Authors({"Smithson, A.", "Jones, B."})
                                   .Title("Virus and cancer")
                                   .Year(1994)));
        recs.push_back(Add(id, RefBuilder()
                                   .Id("3")
                                   .Authors({"Jones, B."})
                                   .Title("Plant growth")
                                   .Year(1999)
                                   .Keywords({"growth"})));
        recs.push_back(Add(
            id, RefBuilder().Id("4").Authors({"Brown, C.", "Smith, J."}).Title("Mice and men").Year(2001)));
        return id;
    }

    // The retrieval window opened through its template under a main frame.
    CRetrieveDoc *OpenWindow() {
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        EXPECT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        app->m_pMainWnd = main;
        tpl = new CMultiDocTemplate(shellstr::kTplRetrieve, VL_RUNTIME_CLASS(CRetrieveDoc),
                                    VL_RUNTIME_CLASS(CRetrieveFrame), VL_RUNTIME_CLASS(CRetrieveView));
        app->AddDocTemplate(tpl);
        doc = DynamicDowncast<CRetrieveDoc>(tpl->OpenDocumentFile({}, TRUE));
        EXPECT_NE(doc, nullptr);
        view = doc ? doc->GetView() : nullptr;
        frame = doc ? doc->GetFrame() : nullptr;
        EXPECT_NE(view, nullptr);
        EXPECT_NE(frame, nullptr);
        return doc;
    }
    // Types a line into the grid as a person does (cell by cell, confirming each).
    void Line(unsigned row, const std::string &connector, const std::string &field,
              const std::string &param) {
        if (row > 1 && !connector.empty()) {
            ASSERT_TRUE(view->UserEditCell(row, retwin::kColConnector, connector));
        }
        ASSERT_TRUE(view->UserEditCell(row, retwin::kColField, field));
        ASSERT_TRUE(view->UserEditCell(row, retwin::kColParam, param));
        ASSERT_TRUE(view->TransferCurrentCell(TRUE));
    }
    std::string Cell(unsigned row, unsigned col) { return doc->GetCellValue(row, col); }
    // The record numbers of the retrieval results' list (the "Retrieved" list).
    std::vector<uint32_t> Retrieved() {
        std::vector<uint32_t> out;
        for (int pos = 0, n = list->GetRecordCount(CDBHDatabaseList::kRetrievalId); pos < n; ++pos) {
            TDBMRecNum rec;
            if (list->GetRecNumAt(CDBHDatabaseList::kRetrievalId, pos, rec, 1) == 0)
                out.push_back(rec.Get() & 0x0FFFFFFFu);
        }
        std::sort(out.begin(), out.end());
        return out;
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
    std::vector<uint32_t> recs;
    std::vector<int> shownSteps;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CMultiDocTemplate *tpl = nullptr;
    CRetrieveDoc *doc = nullptr;
    CRetrieveView *view = nullptr;
    CRetrieveFrame *frame = nullptr;
};
