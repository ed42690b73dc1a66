// The panel of the database file dialog: shown once the chosen names pass their checks, it
// names the chosen file and holds the panel's controls, with OK reading "Open" or "New":
//   - open mode with the access panel (template 14640): "Access rights :" and list 200
//     ("Read-Write Share", "Read-Only Share", "Read-Write Exclusive");
//   - new mode with an options record (template 14511): "Advanced...", which edits the
//     record in the new-database options dialog;
//   - XML mode (template 214): "Retain my Reference IDs", which sets RetainReferenceIds.
// The window layer's file chooser has no room for extra controls, so they follow it.
//
// Ownership: the caller owns the panel, the record and the access index it edits.
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

struct CNewDBOptions;

class CVLDBDirectoryPanel : public CDialog {
public:
    static constexpr UINT kAccessTemplate = 14640, kAdvancedTemplate = 14511, kXmlTemplate = 214;
    static constexpr UINT kChosenName = 14641, kAccessList = 200, kAdvanced = 14778, kRetainIds = 1143;

    // `templateId` one of the three above; `accessIndex` (access panel) and `options`
    // (advanced panel) are edited in place.
    CVLDBDirectoryPanel(UINT templateId, std::string title, std::string chosen, bool open, int *accessIndex,
                        CNewDBOptions *options, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;

    // Runs the new-database options dialog on the record: loaded first, stored back on OK
    // only. IDOK or IDCANCEL.
    static int EditNewDatabaseOptions(CNewDBOptions &options, CWnd *parent);

private:
    std::string m_title, m_chosen;
    bool m_open;
    int *m_accessIndex;
    CNewDBOptions *m_options;
};
