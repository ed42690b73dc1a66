// The traveling library: the record data the document's citations carry, exported into (or
// imported by) a library of the library program.
#include "AddinUtility.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "ScopedLocks.h"
#include "ServerInterfaces.h"
#include "ui_app.h"

namespace penroost {

namespace {

constexpr unsigned kIdsNoTravelingLibrary = 22053, kIdsExportFailed = 22054, kIdsExportComplete = 22058,
                   kIdsImportComplete = 22059;

void Tell(unsigned id, UINT type = MB_OK) { TellUser(LoadResourceString(id), type); }

// The records of the document's citations that carry their record data, in document order.
std::vector<WT::Citation> TravelingLibrary(WTDocumentImp &document) {
    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    std::vector<WT::Citation> out;
    for (auto citation = document.GetFirstCitation(&WTDocumentImp::IsCitationField); citation;
         citation = citation->Next()) {
        std::vector<WT::Citation> records;
        citation->GetCitations(records);
        for (WT::Citation &record : records)
            if (!record.MDL.empty())
                out.push_back(std::move(record));
    }
    return out;
}

} // namespace

void ExportCommandCommon(int mode, const std::vector<WT::Citation> &records) {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    PausedBackground paused;
    if (records.empty()) {
        Tell(MapStringIdForProduct(kIdsNoTravelingLibrary));
        return;
    }
    int target = 0;
    std::u16string libraryPath;
    // The web edition has one library: no choice to make.
    if (!IsWebEditionActive() && !RequireDialog(GetCommandDialogs().exportLibrary).Run(mode, target, libraryPath))
        return;
    auto server = RequireCommandServer();
    if (server->ExportToLibrary(target, libraryPath, records))
        Tell(mode == 0 ? kIdsImportComplete : kIdsExportComplete, MB_ICONINFORMATION);
    else
        Tell(kIdsExportFailed);
}

void ExportTravelingLibraryCommand() {
    auto document = RequireCommandDocument();
    ExportCommandCommon(1, TravelingLibrary(*document));
}

void ImportTravelingLibraryCommand() {
    auto document = RequireCommandDocument();
    ExportCommandCommon(0, TravelingLibrary(*document));
}

} // namespace penroost
