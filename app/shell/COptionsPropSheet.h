// The Options sheet: seven pages over the per-user settings. Each page reads its
// settings when built or first shown, writes them when the sheet applies and tells the
// open windows by a user message sent to every descendant of the main frame. The sheet
// checks the Internet Search page's result count before OK and Apply and asks whether
// to save changes when it is cancelled with the Apply button enabled.
//
// Thread: user-interface thread. The sheet lives on its opener's stack.
#pragma once

#include <memory>
#include <string>

#include "OptionPageBase.h"
#include "ShellServices.h"
#include "ui_propsheet.h"

inline constexpr UINT ID_APPLY_NOW_CMD = 12321;
inline constexpr UINT IDS_OPTIONS_CAPTION = 13020;

class CGeneralPage;
class CRetrievalPage;
class CCapturePage;
class CRefEditPage;
class CDupCheckPage;
class CFileAttachPage;
class CInternetPage;

class COptionsPropSheet : public CPropertySheet {
    VL_DECLARE_DYNAMIC(COptionsPropSheet)
public:
    // The services reach the pages that show the program's state (the display font).
    explicit COptionsPropSheet(CWnd *parent = nullptr, IShellServices *services = nullptr);
    ~COptionsPropSheet() override;

    // Opens with the first page of this class (or derived from it) in front.
    std::intptr_t DoModalWithPage(const CRuntimeClass *pageClass);

    CGeneralPage &General() { return *m_general; }
    CRetrievalPage &Retrieval() { return *m_retrieval; }
    CCapturePage &Capture() { return *m_capture; }
    CRefEditPage &RefEdit() { return *m_refEdit; }
    CDupCheckPage &DupCheck() { return *m_dupCheck; }
    CFileAttachPage &FileAttach() { return *m_fileAttach; }
    CInternetPage &Internet() { return *m_internet; }

protected:
    void OnSheetOK() override;
    void OnSheetApply() override;
    void OnSheetCancel() override;

private:
    // The Internet Search page's count test before anything is applied.
    bool CountIsAcceptable();
    std::unique_ptr<CGeneralPage> m_general;
    std::unique_ptr<CRetrievalPage> m_retrieval;
    std::unique_ptr<CCapturePage> m_capture;
    std::unique_ptr<CRefEditPage> m_refEdit;
    std::unique_ptr<CDupCheckPage> m_dupCheck;
    std::unique_ptr<CFileAttachPage> m_fileAttach;
    std::unique_ptr<CInternetPage> m_internet;
};
