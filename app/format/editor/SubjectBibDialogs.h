// The windows of the subject bibliography: the setup sheet, "Subject Fields",
// "Subject Terms" and the "Subject Bibliography" display, drawn over the models of the
// formatting engine (SubjectBibFlow.h), which do what their commands do.
//
// Contract: every window is modal and nested as the flow runs them. User-interface
// thread.
#pragma once

#include "SubjectBibFlow.h"
#include "ui_dialog.h"

class CSBFieldsDlog : public CDialog {
    VL_DECLARE_DYNAMIC(CSBFieldsDlog)
public:
    explicit CSBFieldsDlog(CSBFieldsModel &model);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Take();
    void UpdateOk();
    CSBFieldsModel &m_model;
};

class CSBTermsDlog : public CDialog {
    VL_DECLARE_DYNAMIC(CSBTermsDlog)
public:
    explicit CSBTermsDlog(CSBTermsModel &model, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void FillTermList();

private:
    void Take();
    void UpdateCount();
    CSBTermsModel &m_model;
};

class SBDisplayDlog : public CDialog {
    VL_DECLARE_DYNAMIC(SBDisplayDlog)
public:
    static constexpr UINT kStartTimer = 5180;
    explicit SBDisplayDlog(CSBDisplayModel &model);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // Shows the fragments the model holds (the first one replaces the content).
    void ShowFragments();

protected:
    void OnTimer(UINT id) override;

private:
    CSBDisplayModel &m_model;
    size_t m_shown = 0;
};

// The windows of the flow as dialogs.
class CSubjectBibDialogWindows : public SubjectBibWindows {
public:
    bool ShowSetup(SubjectBibSetup &setup) override;
    void ShowFields(CSBFieldsModel &fields) override;
    void ShowTerms(CSBTermsModel &terms) override;
    void ShowDisplay(CSBDisplayModel &display) override;
    void Print(std::unique_ptr<CPrintSource> source, bool preview) override;
    void Close(const void *model) override;

private:
    std::vector<std::pair<const void *, CDialog *>> m_open;
};
