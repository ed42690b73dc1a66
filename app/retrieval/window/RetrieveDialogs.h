// The small windows of the retrieval window: the "Logical Connector" dialog that joins
// several terms into one parameter text, the "Search Process" dialog that cancels a
// running local search, and the error window shown over the search grid.
//
// Ownership: the callers own these objects. User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_dialog.h"

class CDBHResultSet;
class CRichEditCtrl;

class CRETSubParamConnDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4100;
    static constexpr UINT kAnd = 4101, kOr = 4102, kNot = 4103;
    static constexpr int kMaxTerms = 49;

    explicit CRETSubParamConnDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Appends "{a} AND {b} ..." to text (terms in their typed form, at most 49); 1 on OK,
    // 2 when the dialog was cancelled (text unchanged).
    int JoinTerms(const std::vector<std::string> &terms, std::string &text);
    // The chosen connector text ("OR" until chosen).
    const std::string &GetConnector() const { return m_connector; }

private:
    std::string m_connector = "OR";
};

class CRETCancelDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4203;

    // Bound to the cancel flag of a result set (null: no flag).
    explicit CRETCancelDlg(CDBHResultSet *results);
    ~CRETCancelDlg() override;
    static void RegisterTemplate();
    BOOL CreateOver(CWnd *parent);
    void OnCancel() override;
    BOOL DestroyWindow() override;

private:
    CDBHResultSet *m_results;
};

class CRETErrorWnd : public CWnd {
public:
    static constexpr UINT kEditId = 111;

    CRETErrorWnd();
    ~CRETErrorWnd() override;
    BOOL CreatePopup(CWnd *owner);
    void ShowText(const std::string &text);
    // Showing always shows; hiding a hidden window does nothing.
    void Show(bool show);
    bool IsShown() const { return m_visible; }
    const std::string &GetText() const { return m_text; }

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd *old) override;

private:
    std::unique_ptr<CRichEditCtrl> m_edit;
    std::string m_text;
    bool m_visible = false;
};
