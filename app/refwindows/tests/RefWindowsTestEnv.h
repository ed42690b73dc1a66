// Shared set-up of the reference window tests: private settings and temporary folders,
// a fresh window layer with scripted prompts and a manual clock, the shell's strings, a
// rooted settings store, and a list of open databases with native databases made in the
// test's folder and filled with small references.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RefBatch.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "database/access/TAllDBView.h"
#include "shell/testsupport/WindowTestBase.h"

class RefWindowsTest : public WindowTestBase {
protected:
    RefWindowsTest() : WindowTestBase("vlrefwin") {}
    void SetUp() override {
        WindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        SetRefDatabases(list.get());
        SetMainWindowNotifier([this](UINT msg, WPARAM w, LPARAM l) { notices.push_back({msg, w, l}); });
    }
    void TearDown() override {
        SetMainWindowNotifier({});
        SetRefDatabases(nullptr);
        WindowTestBase::TearDown();
    }
    using WindowTestBase::Add;
    uint32_t Add(uint16_t id, const std::string &refId, const std::string &title,
                 const std::vector<std::string> &authors = {}) {
        RefBuilder b;
        b.Id(refId).Title(title);
        if (!authors.empty())
            b.Authors(authors);
        return Add(id, std::move(b));
    }
    // The stored text of a record's field; the test fails when the record cannot be read.
    std::string StoredText(uint16_t id, uint32_t record, int field) {
        TDBMReference ref;
        TDBMRecNum r(record);
        EXPECT_EQ(Handle(id)->ReadWholeReference(r, ref), 0);
        return TextOf(ref, field);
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
    std::vector<Notice> notices;
};
