// The Options sheet: seven pages over the per-user settings. Each page reads its
// settings when built or first shown, writes them when the sheet applies and tells the
// open windows by a user message sent to every descendant of the main frame. The sheet
// checks the Internet Search page's result count before OK and Apply and asks whether
// to save changes when it is cancelled with the Apply button enabled.
//
// Thread: user-interface thread. The sheet lives on its opener's stack.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui_propsheet.h"

// User messages the pages send after Apply (wParam, lParam as noted).
inline constexpr UINT WM_OPT_RETRIEVAL_CHANGED = 0x806E; // -1, 0
inline constexpr UINT WM_OPT_POPUP_BROWSER = 0x806F;     // -1, 0x806F
inline constexpr UINT WM_OPT_REFEDIT_CHANGED = 0x8071;   // -1, 0
inline constexpr UINT WM_OPT_DISPLAY_FONT = 0x8072;      // 0, 0
inline constexpr UINT WM_OPT_REFVIEW_DISPLAY = 0x8075;   // 0, 0

inline constexpr UINT ID_APPLY_NOW_CMD = 12321;
inline constexpr UINT IDS_OPTIONS_CAPTION = 13020;

// Settings by section and value name below the program's settings key (the sections
// of the options: "General", "Capture", "ReferenceEdit", ...), over the product
// settings. Missing values give the default; failures of the store are not reported
// (the value keeps its default).
namespace optset {
int GetInt(const std::string &section, const std::string &name, int def);
void SetInt(const std::string &section, const std::string &name, int value);
std::string GetString(const std::string &section, const std::string &name, const std::string &def);
void SetString(const std::string &section, const std::string &name, const std::string &value);
bool Has(const std::string &section, const std::string &name);
void Remove(const std::string &section, const std::string &name);
} // namespace optset

// Sends an options message to every descendant of the main frame (of `fallback`'s top
// window when the program has no main frame, as in a lone dialog).
void BroadcastOptionMessage(CWnd *fallback, UINT message, WPARAM wParam, LPARAM lParam);

// The base of every options page: `m_modified` follows the page's changes.
class COptionPages : public CPropertyPage {
    VL_DECLARE_DYNAMIC(COptionPages)
public:
    explicit COptionPages(UINT templateId) : CPropertyPage(templateId) {}
    // A control changed: the Apply button is enabled and the page applies.
    void MarkModified() {
        SetModified(TRUE);
        m_modified = 1;
    }
    void Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
        BroadcastOptionMessage(this, message, wParam, lParam);
    }
    int m_modified = 0;
};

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
    explicit COptionsPropSheet(CWnd *parent = nullptr);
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

// The duplicates tab of the reference list (database id 253), which a change of the
// duplicate-check scope closes; the reference list installs these (none: no tab).
struct DuplicatesTabHooks {
    std::function<bool()> isOpen;
    std::function<void()> close;
};
void SetDuplicatesTabHooks(DuplicatesTabHooks hooks);
const DuplicatesTabHooks &GetDuplicatesTabHooks();
