// Numbers of the output style editor: dialog templates, controls, commands, messages
// and the user texts it shows (registered in the string table by
// RegisterStyleEditorResources, which every window of the editor calls first).
#pragma once

#include "CommandIds.h"
#include "ui_types.h"

namespace osed {

// Dialog templates.
inline constexpr UINT kTplBibliographyPage = 7000;
inline constexpr UINT kTplIntextPage = 7001;
inline constexpr UINT kTplInsertField = 7002;
inline constexpr UINT kTplAuthorList = 7005;
inline constexpr UINT kTplAuthorSeparators = 7006;
inline constexpr UINT kTplAuthorNames = 7007;
inline constexpr UINT kTplAuthorText = 7008;
inline constexpr UINT kTplAuthorListCitation = 7009;
inline constexpr UINT kTplTitle = 7010;
inline constexpr UINT kTplJournal = 7011;
inline constexpr UINT kTplDate = 7012;
inline constexpr UINT kTplPageNumber = 7013;
inline constexpr UINT kTplKeyword = 7014;
inline constexpr UINT kTplReferenceSettings = 7052;
inline constexpr UINT kTplStyleSearch = 7065;
inline constexpr UINT kTplCitationSettings = 7066;
inline constexpr UINT kTplWizardPlaceholder = 7067;
inline constexpr UINT kTplWizardDone = 7068;
inline constexpr UINT kTplFieldList = 7401;
inline constexpr UINT kTplSetupGeneral = 7402;
inline constexpr UINT kTplSetupReference = 7403;
inline constexpr UINT kTplSetupFields = 7404;
inline constexpr UINT kTplSetupPage = 7405;
inline constexpr UINT kTplSetupSubject = 7406;
inline constexpr UINT kTplCopyAdvanced = 7502;
inline constexpr UINT kTplCopySimple = 7503;
inline constexpr UINT kTplCopyField = 7504;
inline constexpr UINT kTplWizardProperties = 7600;
inline constexpr UINT kTplWizardType = 7601;
inline constexpr UINT kTplWizardNumeric = 7602;
inline constexpr UINT kTplWizardAuthorDate = 7612;
inline constexpr UINT kTplWizardNote = 7613;
inline constexpr UINT kTplWizardBibliography = 7614;
inline constexpr UINT kTplWizardEntry = 7615;
inline constexpr UINT kTplWizardAddField = 7616;
inline constexpr UINT kTplWizardFreeText = 7617;
inline constexpr UINT kTplSBSubject = 7618;
inline constexpr UINT kTplSBGeneral = 7619;
inline constexpr UINT kTplSBReference = 7620;
inline constexpr UINT kTplAmbiguous = 7701;
inline constexpr UINT kTplSBFields = 5160;
inline constexpr UINT kTplSBTerms = 5170;
inline constexpr UINT kTplSBDisplay = 5180;

// The style window's menu, accelerators and document template.
inline constexpr UINT kStyleWindowResource = 141;

// Hints and messages.
inline constexpr LPARAM kHintBibliographyPage = 256;
inline constexpr LPARAM kHintIntextPage = 257;
inline constexpr LPARAM kHintSummary = 128;
inline constexpr UINT kMsgStyleChanged = 40000;

// User texts (string table ids).
inline constexpr UINT kStrMissingLeftGroup = 7016;
inline constexpr UINT kStrMissingRightGroup = 7017;
inline constexpr UINT kStrMissingSeparator = 7023;
inline constexpr UINT kStrSyntaxValid = 7024;
inline constexpr UINT kStrSampleAuthors = 7501;
inline constexpr UINT kStrNoStyles = 7502;
inline constexpr UINT kStrUpdatingIndex = 7503;
inline constexpr UINT kStrWizardCaption = 7504;
inline constexpr UINT kStrCancelWizard = 7506;
inline constexpr UINT kStrMandatory = 7507;
inline constexpr UINT kStrSameFormat = 7508;
inline constexpr UINT kStrSubsequentDifferent = 7509;
inline constexpr UINT kStrIncludeBibliography = 7510;
inline constexpr UINT kStrInvalidFileName = 7512;
inline constexpr UINT kStrNoFolder = 7513;
inline constexpr UINT kStrFileExists = 7514;
inline constexpr UINT kStrSaveChanges = 13056;
inline constexpr UINT kStrTwipsRange = 7699;

} // namespace osed

// Registers the editor's dialog templates and texts once per process (idempotent).
void RegisterStyleEditorResources();
