// Numbers of the output style editor: dialog templates, controls, commands, messages
// and the user texts it shows (registered in the string table by
// RegisterStyleEditorResources, which every window of the editor calls first).
#pragma once

#include "CommandIds.h"
#include "ui_types.h"

namespace osed {

// Dialog templates.
enum : UINT {
    kTplBibliographyPage = 7000,
    kTplIntextPage,  // 7001
    kTplInsertField, // 7002
    kTplAuthorList = 7005,
    kTplAuthorSeparators,   // 7006
    kTplAuthorNames,        // 7007
    kTplAuthorText,         // 7008
    kTplAuthorListCitation, // 7009
    kTplTitle,              // 7010
    kTplJournal,            // 7011
    kTplDate,               // 7012
    kTplPageNumber,         // 7013
    kTplKeyword,            // 7014
    kTplReferenceSettings = 7052,
    kTplStyleSearch = 7065,
    kTplCitationSettings,  // 7066
    kTplWizardPlaceholder, // 7067
    kTplWizardDone,        // 7068
    kTplFieldList = 7401,
    kTplSetupGeneral,   // 7402
    kTplSetupReference, // 7403
    kTplSetupFields,    // 7404
    kTplSetupPage,      // 7405
    kTplSetupSubject,   // 7406
    kTplCopyAdvanced = 7502,
    kTplCopySimple, // 7503
    kTplCopyField,  // 7504
    kTplWizardProperties = 7600,
    kTplWizardType,    // 7601
    kTplWizardNumeric, // 7602
    kTplWizardAuthorDate = 7612,
    kTplWizardNote,         // 7613
    kTplWizardBibliography, // 7614
    kTplWizardEntry,        // 7615
    kTplWizardAddField,     // 7616
    kTplWizardFreeText,     // 7617
    kTplSBSubject,          // 7618
    kTplSBGeneral,          // 7619
    kTplSBReference,        // 7620
    kTplAmbiguous = 7701,
    kTplSBFields = 5160,
    kTplSBTerms = 5170,
    kTplSBDisplay = 5180,
};

// The style window's menu, accelerators and document template.
inline constexpr UINT kStyleWindowResource = 141;

// Hints and messages.
inline constexpr LPARAM kHintBibliographyPage = 256;
inline constexpr LPARAM kHintIntextPage = 257;
inline constexpr LPARAM kHintSummary = 128;
inline constexpr UINT kMsgStyleChanged = 40000;

// User texts (string table ids).
enum : UINT {
    kStrMissingLeftGroup = 7016,
    kStrMissingRightGroup, // 7017
    kStrMissingSeparator = 7023,
    kStrSyntaxValid, // 7024
    kStrSampleAuthors = 7501,
    kStrNoStyles,      // 7502
    kStrUpdatingIndex, // 7503
    kStrWizardCaption, // 7504
    kStrCancelWizard = 7506,
    kStrMandatory,           // 7507
    kStrSameFormat,          // 7508
    kStrSubsequentDifferent, // 7509
    kStrIncludeBibliography, // 7510
    kStrInvalidFileName = 7512,
    kStrNoFolder,   // 7513
    kStrFileExists, // 7514
    kStrSaveChanges = 13056,
    kStrTwipsRange = 7699,
};

} // namespace osed

// Registers the editor's dialog templates and texts once per process (idempotent).
void RegisterStyleEditorResources();
