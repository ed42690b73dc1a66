// The data-exchange tests' dialog: an age checked for its range (0 to 150) and a name of at
// most NameLimit characters (0: any length), in a template of two edits, OK and Cancel. The
// layer's tests and the Qt backend's are built into one program: each gives it an id of its own.
#pragma once

#include "ui_ddx.h"
#include "ui_dialog.h"
#include "ui_dlgtemplate.h"

#include <string>

namespace uitest {

inline constexpr UINT kAge = 1001, kName = 1002;

template <UINT Id, int NameLimit = 0>
class AgeDialog : public CDialog {
public:
    AgeDialog() : CDialog(Id) {}
    int age = 30;
    std::string name = "Ann";

    static void Register() {
        UiDlgTemplate t;
        t.id = Id;
        t.caption = "Age";
        t.cx = 120, t.cy = 60;
        t.Add(UiControlKind::Edit, kAge, "", 5, 5, 50, 12)
            .Add(UiControlKind::Edit, kName, "", 5, 20, 50, 12)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 5, 40, 40, 14)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 50, 40, 40, 14);
        UiDialogTemplates::Instance().Register(t);
    }

protected:
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_Text(pDX, kAge, age);
        DDV_MinMaxInt(pDX, age, 0, 150);
        DDX_Text(pDX, kName, name);
        if (NameLimit > 0)
            DDV_MaxChars(pDX, name, NameLimit);
    }
};

} // namespace uitest
