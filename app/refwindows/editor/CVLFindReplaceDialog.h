// CVLFindReplaceDialog: the Find/Replace dialog. The person types the find and replace
// texts, chooses the text fields, the reference list and which of its references; OK
// asks once for confirmation and replaces in every reference of the choice (RunFindReplace,
// in list order). References that could not be read or written are reported.
//
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CFieldDialogs.h"

class CVLFindReplaceDialog : public CFieldRunDlg {
public:
    static constexpr UINT kTemplateId = 165;
    static constexpr UINT kFindId = 3122, kReplaceId = 1101, kFieldsId = 1100, kRefListId = 1017;
    static constexpr UINT kMatchCaseId = 1009, kWholeWordId = 1008, kIncludeAllId = 1013,
                          kExcludeAllId = 1014;
    static constexpr UINT kHighlightedId = 14756, kMarkedId = 14757, kUnmarkedId = 14758, kAllId = 14759;

    CVLFindReplaceDialog(CDBHDatabaseList &list, IShellServices *app, CWnd *parent = nullptr);
    static void RegisterTemplate();
    // The find text the dialog opens with (the editor's current field).
    void SetFindText(const std::string &text) { m_find = text; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_find;
};
