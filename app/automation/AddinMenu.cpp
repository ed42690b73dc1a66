// AddinMenu.cpp: the Penroost menu commands over the add-in's object.
#include "AddinMenu.h"

#include "ComTypes.h"
#include "WTSinks.h"

bool RunAddinMenuCommand(AddinMenuCommand command) {
    CBasePtr<WT::IAddinSink> addin;
    addin.Share(GetAddinSinkObject());
    if (!addin)
        return false;
    try {
        switch (command) {
        case AddinMenuCommand::ReturnToWordProcessor:
            // The add-in names its window; the program restores and raises it.
            addin->BringToFront();
            break;
        case AddinMenuCommand::FormatBibliography:
            addin->FormatBibliography();
            break;
        case AddinMenuCommand::ImportTravelingLibrary:
            addin->ImportTravelingLibrary();
            break;
        case AddinMenuCommand::Preferences:
            addin->DisplayAddinPrefs();
            break;
        }
    } catch (const vlcom::CComError &) {
        // An add-in that ended meanwhile: the command does nothing, as when none runs.
        return false;
    }
    return true;
}
