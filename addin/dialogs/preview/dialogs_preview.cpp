// dialogs_preview: the add-in's dialogs on screen, for looking at them by eye and for the
// on-screen tests.
//   dialogs_preview tempcites   the Temporary Citations page in a sheet; prints
//                               "ok FORMAT LEFT RIGHT PREFIX" after OK, else "cancel"
//   dialogs_preview textformat  the text format dialog on Arial 10.5 italic; prints
//                               "ok FACE SIZE BOLD ITALIC UNDERLINE" after OK, else "cancel"
//   dialogs_preview instant     the instant formatting switches, all on; prints
//                               "ok ON SCAN CHANGES" after OK, else "cancel"
//   dialogs_preview instantpage the Instant Formatting page, off, in a sheet; prints
//                               "ON SCAN CHANGES INTERVAL" when the sheet closes
#include "FormatDialogs.h"
#include "InstantFormatPage.h"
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

int TextFormat() {
    penroost::CTextFormatDlg dlg;
    dlg.m_faceName = u"Arial";
    dlg.m_size = 10.5;
    dlg.m_italic = 1;
    if (dlg.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %s %g %d %d %d\n", penroost::link::ToAnsi(dlg.m_faceName).c_str(), dlg.m_size, dlg.m_bold,
                dlg.m_italic, dlg.m_underline);
    return 0;
}

int InstantFormatting() {
    penroost::CInstantFormattingDlg dlg;
    dlg.m_enabled = dlg.m_scanUnformatted = dlg.m_scanChanges = 1;
    if (dlg.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %d %d %d\n", dlg.m_enabled, dlg.m_scanUnformatted, dlg.m_scanChanges);
    return 0;
}

int InstantPage() {
    penroost::CInstantFormatPage page;
    page.m_scanUnformatted = page.m_scanChanges = 1;
    page.m_scanInterval = 5;
    page.m_showInterval = 1;
    CPropertySheet sheet("Format Bibliography");
    sheet.AddPage(&page);
    sheet.DoModal();
    // The switch counts also after Cancel.
    std::printf("%d %d %d %d\n", page.m_enabled, page.m_scanUnformatted, page.m_scanChanges, page.m_scanInterval);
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
    else if (std::strcmp(what, "textformat") == 0)
        result = TextFormat();
    else if (std::strcmp(what, "instant") == 0)
        result = InstantFormatting();
    else if (std::strcmp(what, "instantpage") == 0)
        result = InstantPage();
    else
        std::fprintf(stderr, "dialogs_preview: unknown dialog %s\n", what);
    std::fflush(stdout);
    return result;
}
