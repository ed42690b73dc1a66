// The retrieval window as a person uses it for online searching: a main frame, the
// retrieval template with a document opened, search databases made in a folder of the
// test, and the online services installed. Open in a fixture's SetUp, Close in its
// TearDown.
#pragma once

#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "OnlineServices.h"
#include "RetSettings.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

struct OnlineWindowEnv {
    // dir: the test's folder (databases in "dbs/", the program folder "prog/").
    // service: the name of the service the window opens with.
    void Open(const std::string &dir, const std::string &service) {
        std::filesystem::create_directories(dir + "/dbs");
        SetTempDatabaseFolder(dir + "/dbs/");
        SetDefaultAccessRightsSource([] { return 2; });
        RegisterNativeDatabaseAccess();
        list = std::make_unique<CDBHDatabaseList>(dir + "/prog/");
        RetrieveServices() = CRetrieveServices{};
        RetrieveServices().list = list.get();
        RetrieveServices().userDataFolder = dir + "/";
        online::RegisterOnlineServices();
        const auto &names = GetOnlineServiceNames();
        const auto at = std::find(names.begin(), names.end(), service);
        ASSERT_NE(at, names.end()) << service;
        retset::SetInt("Internet Search", "Last Search", int(at - names.begin()));
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        app->m_pMainWnd = main;
        auto *tpl = new CMultiDocTemplate(shellstr::kTplRetrieve, VL_RUNTIME_CLASS(CRetrieveDoc),
                                          VL_RUNTIME_CLASS(CRetrieveFrame), VL_RUNTIME_CLASS(CRetrieveView));
        app->AddDocTemplate(tpl);
        doc = DynamicDowncast<CRetrieveDoc>(tpl->OpenDocumentFile({}, TRUE));
        ASSERT_NE(doc, nullptr);
    }
    void Close() {
        if (main && main->IsWindow())
            main->DestroyWindow();
        app.reset();
        RetrieveServices() = CRetrieveServices{};
        SetOnlineServiceFactory({}, {});
        list.reset();
        SetTempDatabaseFolder("");
        SetDefaultAccessRightsSource({});
    }

    std::unique_ptr<CDBHDatabaseList> list;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CRetrieveDoc *doc = nullptr;
};
