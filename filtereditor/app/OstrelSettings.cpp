// The filter editor's "Window" settings. See OstrelSettings.h.
#include "OstrelSettings.h"

#include "OstrelStrings.h"
#include "VlSettings.h"
#include "ui_window.h"

namespace {

std::string WindowKey() {
    return "Software\\Orvid Kestrelwood\\" + OstrelString(kStrTitle) + "\\Window";
}

} // namespace

int GetOstrelWindowInt(const std::string &name, int def) {
    vl::settings::Key key;
    uint32_t value = 0;
    if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, WindowKey(), key) != vl::settings::kOk ||
        key.GetNumber(name, value) != vl::settings::kOk)
        return def;
    return static_cast<int>(value);
}

void WriteOstrelWindowInt(const std::string &name, int value) {
    vl::settings::Key key;
    if (vl::settings::Key::Create(vl::settings::Root::CurrentUser, WindowKey(), key) == vl::settings::kOk)
        key.SetNumber(name, static_cast<uint32_t>(value));
}

int RestoreMainWindowPlacement(CWnd &main, int cmdShow) {
    using namespace ostrelsettings;
    WINDOWPLACEMENT wp;
    main.GetWindowPlacement(&wp);
    CRect &rc = wp.rcNormalPosition;
    for (auto [name, edge] : {std::pair{kMainLeft, &rc.left}, std::pair{kMainTop, &rc.top},
                              std::pair{kMainRight, &rc.right}, std::pair{kMainBottom, &rc.bottom}})
        if (const int stored = GetOstrelWindowInt(name); stored != 0)
            *edge = stored;
    // Edges that cross (a damaged or hand-edited setting) leave the platform's position.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        main.GetWindowPlacement(&wp);
    if (GetOstrelWindowInt(kMainShow) == SW_SHOWMAXIMIZED)
        wp.showCmd = SW_SHOWMAXIMIZED, cmdShow = SW_SHOWMAXIMIZED;
    main.SetWindowPlacement(&wp);
    return cmdShow;
}

void SaveMainWindowPlacement(const CWnd &main) {
    using namespace ostrelsettings;
    WINDOWPLACEMENT wp;
    if (!main.GetWindowPlacement(&wp))
        return;
    WriteOstrelWindowInt(kMainLeft, wp.rcNormalPosition.left);
    WriteOstrelWindowInt(kMainTop, wp.rcNormalPosition.top);
    WriteOstrelWindowInt(kMainRight, wp.rcNormalPosition.right);
    WriteOstrelWindowInt(kMainBottom, wp.rcNormalPosition.bottom);
    WriteOstrelWindowInt(kMainShow, static_cast<int>(wp.showCmd));
}
