// dialogs_preview: the add-in's dialogs on screen, for looking at them by eye and for the
// on-screen tests.
//   dialogs_preview tempcites   the Temporary Citations page in a sheet; prints
//                               "ok FORMAT LEFT RIGHT PREFIX" after OK, else "cancel"
#include "TempCitesPage.h"

#include "LinkText.h"
#include "ui_qt_backend.h"

#include <cstdio>
#include <cstring>

namespace {

int TempCites() {
    penroost::CTempCitesPage page;
    page.m_citationFormat = 0;
    page.m_left = u"{";
    page.m_right = u"}";
    page.m_notePrefix = u"#";
    CPropertySheet sheet("Preferences");
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %d %s %s %s\n", page.m_citationFormat, penroost::link::ToAnsi(page.m_left).c_str(),
                penroost::link::ToAnsi(page.m_right).c_str(), penroost::link::ToAnsi(page.m_notePrefix).c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "dialogs_preview: no screen\n");
        return 2;
    }
    const char *what = argc > 1 ? argv[1] : "tempcites";
    int result = 1;
    if (std::strcmp(what, "tempcites") == 0)
        result = TempCites();
    else
        std::fprintf(stderr, "dialogs_preview: unknown dialog %s\n", what);
    std::fflush(stdout);
    return result;
}
