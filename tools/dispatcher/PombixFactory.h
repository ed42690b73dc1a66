// The factory object: the destinations that are installed, the chooser "Choose
// Destination" and new importer objects by display name. Probes run afresh at every call.
#pragma once

#include <string>
#include <vector>

#include "IBase.h"
#include "PombixInterfaces.h"
#include "PombixSupport.h"
#include "ui_dialog.h"

namespace pombix {

inline constexpr UINT IDD_CHOOSE_DESTINATION = 32700;
inline constexpr UINT IDC_DESTINATIONS = 1000;

class CPombixFactory : public IPombixFactory {
public:
    HRESULT QueryInterface(const Guid &iid, void **out) override;
    int32_t GetTargetCount() override;
    const char *GetTargetName(int32_t index) override;
    int32_t ChooseTarget(char *name) override;
    IPombixTarget *GetTarget(const char *name) override;

private:
    LiveObject m_live;
};

// A new factory with its first reference.
IPombixFactory *NewFactory();

// The chooser: the names in a sorted list, the entry that begins with `preselect` selected.
class CChooseDestinationDlg : public CDialog {
public:
    CChooseDestinationDlg(std::vector<std::string> names, std::string preselect, CWnd *owner);
    // The chosen name after OK ("" when the list was empty).
    const std::string &Chosen() const { return m_chosen; }
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string> m_names;
    std::string m_preselect, m_chosen;
};

// The window in the foreground, the owner of the library's dialogs; may be null.
CWnd *ForegroundWindow();

} // namespace pombix
