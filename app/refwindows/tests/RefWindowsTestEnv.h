// Shared set-up of the reference window tests: private settings and temporary folders,
// a fresh window layer with scripted prompts and a manual clock, the shell's strings, a
// rooted settings store, and a list of open databases with native databases made in the
// test's folder and filled with small references.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CZorlSettings.h"
#include "RefBatch.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "ShellStrings.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_context.h"
#include "ui_prompt.h"

class RefWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "vlrefwin-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        root = made;
        for (const char *sub : {"config", "machine", "data", "tmp", "dbs"})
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
        SetRefDatabases(list.get());
        SetMainWindowNotifier([this](UINT msg, WPARAM w, LPARAM l) { notices.push_back({msg, w, l}); });
    }
    void TearDown() override {
        EXPECT_TRUE(prompts->VerifyDone());
        SetMainWindowNotifier({});
        SetRefDatabases(nullptr);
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
    void Set(const std::string &name, const std::string &value) {
        const char *old = std::getenv(name.c_str());
        saved.push_back({name, old != nullptr, old ? old : ""});
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // A native database in the test folder, opened into the list (which takes a given
    // handle); answers its id.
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
    uint32_t Add(uint16_t id, const std::string &refId, const std::string &title,
                 const std::vector<std::string> &authors = {}) {
        RefBuilder b;
        b.Id(refId).Title(title);
        if (!authors.empty())
            b.Authors(authors);
        TDBMRecNum rec;
        EXPECT_EQ(Handle(id)->AddReference(rec, b.ref), 0);
        return rec.Get();
    }
    // The Ref IDs of a list in list order.
    std::vector<std::string> RefIds(uint16_t id) {
        std::vector<std::string> out;
        for (int pos = 0, n = list->GetRecordCount(id); pos < n; ++pos) {
            TDBMRecNum rec;
            WORD_ID member = 0;
            if (ListRecordAt(*list, id, pos, rec, member) != 0)
                continue;
            TDBMReference ref;
            TDBMRecNum r(rec.Get());
            if (Handle(member)->ReadWholeReference(r, ref) == 0)
                out.push_back(TextOf(ref, 2));
        }
        return out;
    }
    // Answers the next copy confirmation with a button (and a field for the old Ref ID).
    void AnswerConfirm(int answer, int oldIdField = -1) {
        prompts->ExpectDialog(CConfirmCopyRefDlg::kTemplateId, [answer, oldIdField](CDialog &d) {
            if (oldIdField >= 0)
                static_cast<CConfirmCopyRefDlg &>(d).ChooseField(oldIdField);
            d.SendMessage(WM_COMMAND, static_cast<WPARAM>(answer), 0);
        });
    }

    struct Notice {
        UINT message;
        WPARAM w;
        LPARAM l;
    };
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
    std::vector<Notice> notices;
};
