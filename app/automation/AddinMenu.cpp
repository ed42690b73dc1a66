// AddinMenu.cpp: the Penroost menu commands over the add-in's object.
#include "AddinMenu.h"

#include "ComTypes.h"
#include "WTServerSink.h"
#include "WTSinks.h"

bool RunAddinMenuCommand(AddinRequest request) {
    // The add-in of an earlier generation takes the marked references too.
    if (request == AddinRequest::InsertMarkedReferences) {
        InsertCitationsInAddin();
        return true;
    }
    CBasePtr<WT::IAddinSink> addin;
    addin.Share(GetAddinSinkObject());
    if (!addin)
        return false;
    try {
        switch (request) {
        case AddinRequest::ReturnToWordProcessor:
            // The add-in names its window; the program restores and raises it.
            addin->BringToFront();
            break;
        case AddinRequest::FormatBibliography:
            addin->FormatBibliography();
            break;
        case AddinRequest::ImportTravelingLibrary:
            addin->ImportTravelingLibrary();
            break;
        case AddinRequest::Preferences:
            addin->DisplayAddinPrefs();
            break;
        case AddinRequest::InsertMarkedReferences:
            break;
        }
    } catch (const vlcom::CComError &) {
        // An add-in that ended meanwhile: the command does nothing, as when none runs.
        return false;
    }
    return true;
}
