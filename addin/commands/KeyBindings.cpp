/*
 * Turns a fixed table into the list of key settings and command names for one product and one word
 * processor version. It only builds the list and binds nothing itself.
 */
#include "KeyBindings.h"

namespace penroost {

namespace {

struct Row {
    const char *setting;
    // Indexed by the product number, 0 to 2. A name left out at the end of a row becomes null, so
    // that product simply lacks the binding.
    const char *names[3]; // per product; null: not bound for that family
    // True for rows that need major version 12 or later.
    bool version12;
};

constexpr Row kRows[] = {
    {"QVFindCitations", {"QVFindCitations", "QVWFindCitations", "VLFindCitations"}, false},
    {"QuiverlyPlus", {"QVGoToQuiverly", "QVWGoToQuiverly", "VLGotoVellicor"}, false},
    {"QuiverlyFormatBib", {"QVFormatBibliographyDlg", "QVWFormatBibliographyDlg", "VLFormatBibliographyDlg"}, false},
    {"QuiverlyInsertCit", {"QVInsertSelectedCitations", nullptr, "VLInsertMarkedCitations"}, false},
    {"QVEditCitations", {"QVEditCitations", "QVWEditCitations", "VLEditCitations"}, false},
    {"QVInsertNote", {"QVInsertNote", nullptr, "VLInsertNote"}, false},
    {"QuiverlyEditCitedRefs", {"QVEditLibraryReferences", nullptr, "VLEditReferences"}, false},
    {"QuiverlyUnformatCits", {"QVUnformatCitations", "QVWUnformatCitations", "VLUnformatCitations"}, false},
    {"QVRemoveCodes", {"QVRemoveFieldCodes", "QVWRemoveFieldCodes", "VLRemoveFieldCodes"}, false},
    {"QuiverlyExportTravelingLibrary",
     {"QVExportTravelingLibrary", "QVWExportTravelingLibrary", "VLExportTravelingLibrary"},
     false},
    {"QuiverlyInsertFigure", {"QVInsertFigure", nullptr, nullptr}, false},
    {"QuiverlyFormatFigures", {"QVFormatFigures", nullptr, nullptr}, false},
    {"QuiverlyPreferences", {"QVPreferences", "QVWPreferences", "VLPreferences"}, false},
    {"QVHelp", {"QVHelp", "QVWHelp", "VLHelp"}, false},
    {"QVUpdateBibliography", {"QVFormatBibliography", "QVWFormatBibliography", "VLFormatBibliography"}, true},
    {"QVConvertWordCitations", {"QVConvertWordCitations", "QVWConvertWordCitations", "VLConvertWordCitations"}, true},
    {"QVExportWordCitations", {"QVExportWordCitations", "QVWExportWordCitations", "VLExportWordCitations"}, true},
    {"QVExportWordMasterList", {"QVExportWordMasterList", "QVWExportWordMasterList", "VLExportWordMasterList"}, true},
};

} // namespace

// The plan keeps the table's order. Product 1 gets 9 bindings under version 11, as five of the 14
// unrestricted rows have no name for it, and 13 from version 12 on.
std::vector<KeyBinding> KeyBindingPlan(int product, int wordMajor) {
    std::vector<KeyBinding> plan;
    // The product indexes names directly, so a number outside the three columns gets an empty plan
    // instead of a read past the array.
    if (product < 0 || product > 2)
        return plan;
    for (const Row &row : kRows)
        if (row.names[product] != nullptr && (!row.version12 || wordMajor >= 12))
            plan.push_back({row.setting, row.names[product]});
    return plan;
}

} // namespace penroost
