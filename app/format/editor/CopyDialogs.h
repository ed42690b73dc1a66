// The copy-definition dialogs: simple (whole definitions), advanced (chosen field
// formats) and the one that copies one field's formats. Each fills a COSCopyRequest;
// the style document applies it.
//
// Contract: user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "COutputStyleDoc.h"
#include "ui_dialog.h"

inline constexpr int kResultAdvanced = 7329;
inline constexpr int kResultSimple = 7340;

class COSCopyBaseDialog : public CDialog {
    VL_DECLARE_DYNAMIC(COSCopyBaseDialog)
public:
    COSCopyBaseDialog(const std::string &sourceType, UINT templateId, CWnd *parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;

    COSCopyRequest m_request;
    std::vector<uint16_t> m_checks; // one per target list entry (generic entry first)
    // The names of the target list: the generic type in angle brackets, then each type.
    static std::vector<std::string> TargetNames();

protected:
    // The two boxes that choose the parts copied (citation and bibliography, or their
    // field properties); OK is enabled only while one of them is checked.
    struct PartBoxes {
        UINT citation, bibliography;
    };
    void CheckAll(UINT listId, bool on);
    void WatchParts(PartBoxes boxes);
    void ShowParts(PartBoxes boxes, int citation, int bibliography);
    // The citation and bibliography choices of the request, from the boxes.
    void TakeParts(PartBoxes boxes);

private:
    void UpdateOk(PartBoxes boxes);
};

class COSCopySimpleDialog : public COSCopyBaseDialog {
    VL_DECLARE_DYNAMIC(COSCopySimpleDialog)
public:
    COSCopySimpleDialog(const std::string &sourceType, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class COSCopyAdvancedDialog : public COSCopyBaseDialog {
    VL_DECLARE_DYNAMIC(COSCopyAdvancedDialog)
public:
    static constexpr int kFieldCodes[11] = {4, 14, 24, 3, 13, 23, 5, 28, 7, 11, 9};
    COSCopyAdvancedDialog(const std::string &sourceType, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class COSCopyFieldDialog : public COSCopyBaseDialog {
    VL_DECLARE_DYNAMIC(COSCopyFieldDialog)
public:
    COSCopyFieldDialog(const std::string &sourceType, int field, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_field;
};

// The name of a field in the generic workform ("Page Numbers" for 9).
std::string CopyFieldName(int field);
