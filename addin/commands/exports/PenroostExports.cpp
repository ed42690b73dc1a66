// libpenroost.so's exports: the 60 commands the word processor runs by name (from the
// ribbon, the templates' macros and the keyboard shortcuts). Each hands its entry of the
// command table to the dispatcher; the result carries no meaning and callers ignore it.
#include "CommandTable.h"
#include "CommandApp.h"

#include <memory>

namespace {

// The application object, made at the first command (InitInstance runs once). A host that
// has an application object of its own keeps it: the layer holds one per process.
void EnsureApp() {
    static std::unique_ptr<penroost::CPenroostApp> app;
    if (!app)
        app = penroost::StartPenroostApp();
}

int Run(const char *name) {
    EnsureApp();
    if (const penroost::CommandExport *command = penroost::FindCommandExport(name))
        penroost::RunExport(*command);
    return 0;
}

} // namespace

#define PENROOST_EXPORT(name)                                                                                \
    extern "C" __attribute__((visibility("default"))) int name() {                                           \
        return Run(#name);                                                                                   \
    }

PENROOST_EXPORT(QVFindCitations)
PENROOST_EXPORT(QVInsertSelectedCitations)
PENROOST_EXPORT(QVInsertNote)
PENROOST_EXPORT(QVFormatBibliography)
PENROOST_EXPORT(QVFormatBibliographyDlg)
PENROOST_EXPORT(QVEditCitations)
PENROOST_EXPORT(QVExcludeAuthor)
PENROOST_EXPORT(QVExcludeYear)
PENROOST_EXPORT(QVUnformatCitations)
PENROOST_EXPORT(QVUpdateEditCitations)
PENROOST_EXPORT(QVGoToQuiverly)
PENROOST_EXPORT(QVHelp)
PENROOST_EXPORT(QVPromo)
PENROOST_EXPORT(QVEditLibraryReferences)
PENROOST_EXPORT(QVPreferences)
PENROOST_EXPORT(QVRemoveFieldCodes)
PENROOST_EXPORT(QVExportTravelingLibrary)
PENROOST_EXPORT(QVConvertWordCitations)
PENROOST_EXPORT(QVExportWordCitations)
PENROOST_EXPORT(QVExportWordMasterList)
PENROOST_EXPORT(QVInsertFigure)
PENROOST_EXPORT(QVFormatFigures)

PENROOST_EXPORT(QVWFindCitations)
PENROOST_EXPORT(QVWInsertNote)
PENROOST_EXPORT(QVWFormatBibliography)
PENROOST_EXPORT(QVWFormatBibliographyDlg)
PENROOST_EXPORT(QVWEditCitations)
PENROOST_EXPORT(QVWExcludeAuthor)
PENROOST_EXPORT(QVWExcludeYear)
PENROOST_EXPORT(QVWUnformatCitations)
PENROOST_EXPORT(QVWUpdateEditCitations)
PENROOST_EXPORT(QVWGoToQuiverly)
PENROOST_EXPORT(QVWHelp)
PENROOST_EXPORT(QVWEditLibraryReferences)
PENROOST_EXPORT(QVWPreferences)
PENROOST_EXPORT(QVWRemoveFieldCodes)
PENROOST_EXPORT(QVWExportTravelingLibrary)
PENROOST_EXPORT(QVWConvertWordCitations)
PENROOST_EXPORT(QVWExportWordCitations)
PENROOST_EXPORT(QVWExportWordMasterList)

PENROOST_EXPORT(VLFindCitations)
PENROOST_EXPORT(VLInsertMarkedCitations)
PENROOST_EXPORT(VLInsertNote)
PENROOST_EXPORT(VLFormatBibliography)
PENROOST_EXPORT(VLFormatBibliographyDlg)
PENROOST_EXPORT(VLInstantFormattingDlg)
PENROOST_EXPORT(VLEditCitations)
PENROOST_EXPORT(VLExcludeAuthor)
PENROOST_EXPORT(VLExcludeYear)
PENROOST_EXPORT(VLUnformatCitations)
PENROOST_EXPORT(VLUpdateEditCitations)
PENROOST_EXPORT(VLGotoVellicor)
PENROOST_EXPORT(VLHelp)
PENROOST_EXPORT(VLEditReferences)
PENROOST_EXPORT(VLPreferences)
PENROOST_EXPORT(VLRemoveFieldCodes)
PENROOST_EXPORT(VLExportTravelingLibrary)
PENROOST_EXPORT(VLConvertWordCitations)
PENROOST_EXPORT(VLExportWordCitations)
PENROOST_EXPORT(VLExportWordMasterList)
