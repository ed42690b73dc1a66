// Shows the dispatcher's windows on screen, one per run, for a person to look at:
//   pombix_show chooser | progress [past] | options | picker [folder]
// The chooser lists four destinations with "Vellicor" remembered; the progress window runs
// a slow transfer of 20 seconds (Stop ends it); options and picker are the version-7 dialogs.
#include <cstdio>
#include <cstring>
#include <string>

#include "PombixFactory.h"
#include "PombixProgress.h"
#include "PombixVl7.h"
#include "VlFolders.h"
#include "VlProcess.h"
#include "ui_context.h"
#include "ui_qt_backend.h"

using namespace pombix;

int main(int argc, char **argv) {
    UiInstallScreenBackend(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "chooser";
    if (what == "chooser") {
        CChooseDestinationDlg dlg({"Tandrel 4", "Vellicor 7", "Vellicor", "Quiverly"}, "Vellicor", nullptr);
        const auto rc = dlg.DoModal();
        std::printf("%s %s\n", rc == IDOK ? "OK" : "Cancel", dlg.Chosen().c_str());
    } else if (what == "progress") {
        CExportProgressDlg dlg;
        if (!dlg.Open(0, 1000))
            return 1;
        // "progress past": a transfer already past a fifth at the deadline, never shown.
        int position = argc > 2 && std::strcmp(argv[2], "past") == 0 ? 300 : 0;
        for (; position <= 1000; ++position) {
            vl::os::SleepMs(20);
            if (!dlg.Step(position))
                break;
        }
        dlg.Close();
        std::printf("%s at %d\n", position > 1000 ? "done" : "stopped", position);
    } else if (what == "options") {
        CBasePtr<IPombixTarget> t(NewVl7());
        CExportOptionsDlg dlg(*static_cast<CPombixVellicor7 *>(t.Get()), nullptr);
        std::printf("%s\n", dlg.DoModal() == IDOK ? "OK" : "Cancel");
    } else if (what == "picker") {
        CVl7DatabaseFileDlg dlg(argc > 2 ? std::string(argv[2]) + "/" : vl::os::CurrentFolder() + "/",
                                nullptr);
        const auto rc = dlg.DoModal();
        std::printf("%s %s\n", rc == IDOK ? "OK" : "Cancel", dlg.Result().c_str());
    } else {
        std::fprintf(stderr, "usage: pombix_show chooser|progress|options|picker [folder]\n");
        return 2;
    }
    return 0;
}
