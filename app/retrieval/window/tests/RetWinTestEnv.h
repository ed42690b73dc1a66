// Shared set-up of the retrieval window tests: private settings and folders, a fresh
// window layer with scripted prompts and a manual clock, the shell's strings, a list of
// open databases with native databases made in the test's folder, and the retrieval
// window opened through its template under a main frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "CFieldTypeList.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RetrieveIds.h"
#include "RetrieveServicesForTests.h"
#include "retrieval/tests/RetrievalTestDb.h"
#include "shell/testsupport/WindowTestBase.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"

class RetWinTest : public WindowTestBase {
protected:
    RetWinTest() : WindowTestBase("vlretwin", {"strategies"}) {}
    void SetUp() override {
        WindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        FreshRetrieveServices(list.get(), shownSteps).userDataFolder = root + "/strategies/";
    }
    void TearDown() override {
        CloseMainFrame();
        RetrieveServices() = CRetrieveServices{};
        SetShowFieldNumbersSource({});
        WindowTestBase::TearDown();
    }
    // The small library (SmallLibrary) in a database of its own.
    uint16_t OpenLibrary() {
        const uint16_t id = OpenDatabase("Library");
        for (RefBuilder &b : SmallLibrary())
            recs.push_back(Add(id, std::move(b)));
        return id;
    }

    // The retrieval window opened through its template under a main frame.
    CRetrieveDoc *OpenWindow() {
        doc = OpenWindowOf<CRetrieveDoc, CRetrieveFrame, CRetrieveView>(shellstr::kTplRetrieve, view, frame);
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
    // A line's connector, field and parameter.
    using LineCells = std::array<std::string, 3>;
    LineCells CellsOf(unsigned row) {
        return {Cell(row, retwin::kColConnector), Cell(row, retwin::kColField), Cell(row, retwin::kColParam)};
    }
    // Puts a line's cells straight into the grid, as a loaded strategy does; an empty
    // connector is left as it is.
    void SetLine(unsigned row, const LineCells &cells) {
        if (!cells[0].empty())
            doc->SetCellValue(row, retwin::kColConnector, cells[0]);
        doc->SetCellValue(row, retwin::kColField, cells[1]);
        doc->SetCellValue(row, retwin::kColParam, cells[2]);
    }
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

    std::vector<uint32_t> recs;
    std::vector<int> shownSteps;
    CRetrieveDoc *doc = nullptr;
    CRetrieveView *view = nullptr;
    CRetrieveFrame *frame = nullptr;
};
