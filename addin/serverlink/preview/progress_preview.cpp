// progress_preview: the add-in's progress dialog on screen as a formatting request shows it,
// for looking at it by eye (no library program needed). Cancel or closing ends it.
//   progress_preview [PERCENT] [--busy]
#include "LinkProgressDlg.h"
#include "Progress.h"
#include "ui_context.h"
#include "ui_qt_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "progress_preview: no screen\n");
        return 2;
    }
    int percent = 40;
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else
            percent = std::atoi(argv[i]);
    }
    penroost::BeginProgress(true);
    penroost::ProgressSetText("Formatting citations in Chapter 1.odt...");
    penroost::ProgressSetPhaseRange(0, 100, 0, 100);
    penroost::ProgressShow(busy);
    UiContext &ui = UiContext::Get();
    while (penroost::ProgressSetPos(percent) && !ui.QuitRequested())
        ui.Backend().WaitForWork();
    penroost::EndProgress();
    return 0;
}
