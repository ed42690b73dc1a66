// The traveling library: the record data the document's citations carry, exported into (or
// imported by) a library of the library program; and the word processor's own citations and
// master list of sources, exported the same way or converted into the add-in's citations.
#include "AddinUtility.h"
#include "CommandRoutines.h"
#include "ComRuntime.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "ScopedLocks.h"
#include "ServerInterfaces.h"
#include "VlFiles.h"
#include "WordCitations.h"
#include "ui_app.h"

namespace penroost {

namespace {

constexpr unsigned kIdsNoTravelingLibrary = 22053, kIdsExportFailed = 22054, kIdsExportComplete = 22058,
                   kIdsImportComplete = 22059, kIdsNoWordCitations = 22061, kIdsNoWordMasterList = 22062;

// The message of a mode without records.
unsigned NoRecordsMessage(int mode) {
    switch (mode) {
    case kExportWordCitations:
        return kIdsNoWordCitations;
    case kExportWordMasterList:
        return kIdsNoWordMasterList;
    default:
        return MapStringIdForProduct(kIdsNoTravelingLibrary);
    }
}

void Tell(unsigned id, UINT type = MB_OK) { TellUser(LoadResourceString(id), type); }

// The records of the document's citation fields of one kind, with the screen and the
// revisions view held still while they are read.
std::vector<WT::Citation> CitationRecords(WTDocumentImp &document, FieldPredicate kind) {
    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    std::vector<WT::Citation> out;
    AppendCitationRecords(document, kind, out);
    return out;
}

std::vector<WT::Citation> TravelingLibrary(WTDocumentImp &document) {
    return CitationRecords(document, &WTDocumentImp::IsCitationField);
}

} // namespace

void ExportCommandCommon(int mode, const std::vector<WT::Citation> &records) {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    PausedBackground paused;
    if (records.empty()) {
        Tell(NoRecordsMessage(mode));
        return;
    }
    int target = 0;
    std::u16string libraryPath;
    // The web edition has one library: no choice to make.
    if (!IsWebEditionActive() && !RequireDialog(GetCommandDialogs().exportLibrary).Run(mode, target, libraryPath))
        return;
    auto server = RequireCommandServer();
    if (server->ExportToLibrary(target, libraryPath, records))
        Tell(mode == kImportTravelingLibrary ? kIdsImportComplete : kIdsExportComplete, MB_ICONINFORMATION);
    else
        Tell(kIdsExportFailed);
}

std::string WordMasterListPath() {
    return GetQuiverlyDataFolder() + "/Sources.xml";
}

std::vector<WT::Citation> CollectWordCitations(WTDocumentImp &document) {
    return CitationRecords(document, &WTDocumentImp::IsWord2007CitationField);
}

std::vector<WT::Citation> CollectWordMasterList(const std::string &path) {
    std::vector<WT::Citation> out;
    std::string xml;
    if (!vl::os::ReadWholeFile(path, xml))
        return out; // no master list yet
    for (const auto &[tag, source] : ReadSourcesPart(xml)) {
        WT::Citation record;
        record.MDL = Bibform2Kwxml(source);
        if (!record.MDL.empty())
            out.push_back(std::move(record));
    }
    return out;
}

void ExportWordCitationsCommand() {
    auto document = RequireCommandDocument();
    ExportCommandCommon(kExportWordCitations, CollectWordCitations(*document));
}

void ExportWordMasterListCommand() {
    ExportCommandCommon(kExportWordMasterList, CollectWordMasterList(WordMasterListPath()));
}

void ConvertWordCitationsCommand() {
    auto document = RequireCommandDocument();
    EnsureLibraryOpen();
    PausedBackground paused;
    // Converted without the question a format pass would ask.
    document->GetState().convertAnswer = 2;
    FormatDocumentWithStyle(document);
    document->EnsureInstantFormatVariable();
}

void ExportTravelingLibraryCommand() {
    auto document = RequireCommandDocument();
    ExportCommandCommon(kExportTravelingLibrary, TravelingLibrary(*document));
}

void ImportTravelingLibraryCommand() {
    auto document = RequireCommandDocument();
    ExportCommandCommon(kImportTravelingLibrary, TravelingLibrary(*document));
}

} // namespace penroost
