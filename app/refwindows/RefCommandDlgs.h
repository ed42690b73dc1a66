// The small dialogs of the batch commands on references: the copy confirmation with the
// field that may keep an old Ref ID, the delete confirmation, and the modeless progress
// dialog whose Cancel is confirmed before it counts. Answers are button ids: 6 Yes,
// 1016 Yes to All, 7 No, 14845 No to All, 2 Cancel (RefListIds.h).
//
// Ownership: each batch command owns its dialogs for one run. Thread: UI thread.
#pragma once

#include <string>
#include <vector>

#include "ui_dialog.h"

class CDBHDatabase;
class CProgressCtrl;

class CConfirmCopyRefDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14504;
    static constexpr UINT kTextId = 1018;
    static constexpr UINT kFieldLabelId = 14804;
    static constexpr UINT kFieldListId = 14803;

    explicit CConfirmCopyRefDlg(CDBHDatabase *target, CWnd *parent = nullptr);
    void SetText(const std::string &text) { m_text = text; }
    void SetSingleChoice(int on) { m_singleChoice = on; }
    void SetCaptionId(UINT id) { m_captionId = id; }
    void SetDatabase(CDBHDatabase *target) { m_target = target; }
    void ShowOldRefIdField(int show);
    void SetNoToAll(int on) { m_noToAll = on; }
    // The field kind of a field in the target's generic reference type (0: none).
    int GetFieldKind(int field) const;
    int GetChosenField() const { return m_chosenField; }
    // The fields offered for the old Ref ID: term fields that are not author fields,
    // plain and free text fields, 2..37 (0 "<None>" first).
    std::vector<int> OfferedFields() const;
    // What the person picks in the list (tests and the backend); field 0 is "<None>".
    void ChooseField(int field) { m_pendingField = field; }
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;

private:
    void Answer(int id);

    CDBHDatabase *m_target;
    std::string m_text;
    int m_singleChoice = 0;
    UINT m_captionId = 0;
    int m_showField = 0;
    int m_noToAll = 0;
    int m_chosenField = 0;
    int m_pendingField = 0;
};

class CConfirmDelRefDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1102;
    CConfirmDelRefDlg(CWnd *parent, const char *caption);
    std::string m_text;
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;

private:
    std::string m_caption;
};

class CDelRefProgressDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 145;
    static constexpr UINT kBarId = 1003;
    static constexpr UINT kPercentId = 1004;
    static constexpr UINT kMessageId = 1005;

    explicit CDelRefProgressDlg(int linksMode = 0);
    ~CDelRefProgressDlg() override;
    // Disables the owner (the main window without a parent) while the dialog lives.
    int Create(CWnd *parent, int compact);
    void SetRange(int low, int high);
    void SetPos(int pos);
    void StepIt();
    void SetMessage(const std::string &text);
    // Answers and clears the confirmed-cancel flag.
    int CheckCancelled();
    int IsClosedByCancel() const { return m_closedByCancel; }
    int GetPos() const { return m_pos; }
    std::string GetPercentText() const { return m_percent; }
    // "%d%%" of a position; unchanged (empty answer) with an empty range.
    static std::string PercentText(int pos, int low, int high);
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    void ShowPercent();

    int m_links;
    int m_low = 0, m_high = 100, m_step = 1, m_pos = 0;
    int m_cancel = 0;
    int m_closedByCancel = 0;
    CWnd *m_disabledOwner = nullptr;
    std::string m_percent = " 0 %";
};
