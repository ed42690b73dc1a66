// AddinMenu.cpp: the Penroost menu commands over the add-in's object.
#include "AddinMenu.h"

#include "ComTypes.h"
#include "WTServerSink.h"
#include "WTSinks.h"

namespace {

// The add-in's method that each menu command calls.
struct AddinCall {
    AddinRequest request;
    void (*call)(WT::IAddinSink &addin);
};
constexpr AddinCall kAddinCalls[] = {
    // The add-in names its window; the program restores and raises it.
    {AddinRequest::ReturnToWordProcessor, [](WT::IAddinSink &addin) { addin.BringToFront(); }},
    {AddinRequest::FormatBibliography, [](WT::IAddinSink &addin) { addin.FormatBibliography(); }},
    {AddinRequest::ImportTravelingLibrary, [](WT::IAddinSink &addin) { addin.ImportTravelingLibrary(); }},
    {AddinRequest::Preferences, [](WT::IAddinSink &addin) { addin.DisplayAddinPrefs(); }},
};

} // namespace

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
        for (const AddinCall &c : kAddinCalls)
            if (c.request == request)
                c.call(*addin);
    } catch (const vlcom::CComError &) {
        // An add-in that ended meanwhile: the command does nothing, as when none runs.
        return false;
    }
    return true;
}
