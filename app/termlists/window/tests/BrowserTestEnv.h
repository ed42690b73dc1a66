// Shared set-up of the term browser window tests: private settings and folders, a fresh
// window layer with scripted prompts and a manual clock, the shell's strings, a list of
// open native databases made in the test's folder, and the term browser opened through
// its template under a main frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BrowserDialogs.h"
#include "BrowserIds.h"
#include "CBrowserDoc.h"
#include "CBrowserFrame.h"
#include "CBrowserView.h"
#include "CRetrieveServices.h"
#include "database/model/TDBMDataBase.h"
#include "retrieval/window/tests/RetrieveServicesForTests.h"
#include "shell/testsupport/WindowTestBase.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"

class BrowserTest : public WindowTestBase {
protected:
    BrowserTest() : WindowTestBase("vlbrowser", {"program/Term Lists"}) {}
    void SetUp() override {
        WindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        CRetrieveServices &s = FreshRetrieveServices(list.get(), shownSteps);
        s.removeDatabaseTab = [this](uint16_t id) { removedTabs.push_back(id); };
    }
    void TearDown() override {
        CloseMainFrame();
        RetrieveServices() = CRetrieveServices{};
        WindowTestBase::TearDown();
    }
    // Four references with authors, keywords and journals.
    uint16_t OpenLibrary() {
        const uint16_t id = OpenDatabase("Library");
        Add(id, RefBuilder()
                    .Id("1")
                    .Authors({"Smith, J."})
                    .Title("Cancer in mice")
                    .Year(1990)
                    .Keywords({"cancer", "mice"})
                    .Journal("Journal of Oncology"));
        Add(id, RefBuilder()
                    .Id("2")
                    .Authors({"Smithson, A.", "Jones, B."})
                    .Title("Virus and cancer")
                    .Year(1994)
                    .Keywords({"cancer", "virus"}));
        Add(id, RefBuilder()
                    .Id("3")
                    .Authors({"Jones, B."})
                    .Title("Plant growth")
                    .Year(1999)
                    .Keywords({"growth"})
                    .Journal("Plant Review"));
        Add(id, RefBuilder()
                    .Id("4")
                    .Authors({"Brown, C.", "Smith, J."})
                    .Title("Mice and men")
                    .Year(2001)
                    .Keywords({"mice"}));
        return id;
    }

    // The browser's keyword list over database `name` whose one reference holds `count`
    // keywords "k<first>", "k<first + 1>", ...
    void ShowNumberedKeywords(const char *name, int count, int first) {
        const uint16_t id = OpenDatabase(name);
        std::vector<std::string> keywords;
        for (int i = 0; i < count; ++i)
            keywords.push_back("k" + std::to_string(first + i));
        Add(id, RefBuilder().Id("1").Keywords(keywords));
        OpenBrowser();
        ShowKind(TDBMDataBase::kKeyKeywords);
    }

    // The term browser opened through its template under a main frame.
    CBrowserDoc *OpenBrowser() {
        doc = OpenWindowOf<CBrowserDoc, CBrowserFrame, CBrowserView>(shellstr::kTplBrowser, view, frame);
        return doc;
    }
    // Clicks the tab of a key kind.
    void ShowKind(int kind) {
        const auto &kinds = frame->TabKinds();
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) {
                frame->Tabs().UserSelect(int(i));
                return;
            }
        ADD_FAILURE() << "no tab for kind " << kind;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int r = 0; r < view->GetRowCount(); ++r)
            out.push_back(view->List().GetItemText(r, 0) + ":" + view->List().GetItemText(r, 1));
        return out;
    }
    int RowOf(const std::string &term) {
        for (int r = 0; r < view->GetRowCount(); ++r)
            if (view->GetRowText(r) == term)
                return r;
        return -1;
    }
    void Wait(int ms) {
        UiContext::Get().AdvanceClock(uint64_t(ms));
        UiContext::Get().PumpMessages();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    std::vector<int> shownSteps;
    std::vector<uint16_t> removedTabs;
    CBrowserDoc *doc = nullptr;
    CBrowserView *view = nullptr;
    CBrowserFrame *frame = nullptr;
};
