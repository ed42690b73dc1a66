// "Copy References Between Databases" (command 40064 of the list window): choose the
// source list (an open database with references, or a result list), the destination
// database (open for writing), which references go (highlighted, marked, unmarked, all)
// and whether the copies are marked; the copy itself is CopyReferencesBetween.
//
// Ownership: modal, one per command. Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RefBatch.h"
#include "ui_dialog.h"

class ITransferIdxFrame;

class CCopyRefToDBDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14601;
    static constexpr UINT kSourceId = 14712;
    static constexpr UINT kDestId = 14713;
    static constexpr UINT kMarkId = 14714;
    static constexpr UINT kHighlighted = kRefChoiceFirstButton, kMarked = kHighlighted + 1,
                          kUnmarked = kHighlighted + 2, kAll = kHighlighted + 3;

    CCopyRefToDBDlg(CDBHDatabaseList &list, ITransferIdxFrame *frame, CWnd *parent = nullptr);
    // 1 after a copy run; otherwise the dialog's own result (2 after Cancel or a refused opening).
    std::intptr_t DoModal() override;
    const RefBatchCounts &Counts() const { return m_counts; }
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    struct Entry {
        std::string text;
        uint16_t id;
    };
    void OnSourceChange();
    uint16_t SelectedId(UINT combo) const;

    CDBHDatabaseList &m_list;
    ITransferIdxFrame *m_frame;
    std::vector<Entry> m_sources, m_dests;
    uint16_t m_source = 0, m_dest = 0;
    RefChoice m_choice = RefChoice::Highlighted;
    bool m_markCopies = false;
    RefBatchCounts m_counts;
};
