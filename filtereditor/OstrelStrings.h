// The filter editor's texts by string number (messages, labels of parse
// settings, separator kinds, update hints) and the one way it asks a person
// a question: through the window layer's prompt provider.
//
// Contract: OstrelString never fails; an unknown number gives the empty text.
// Texts are Windows-1252. User-interface thread.
#pragma once

#include <initializer_list>
#include <string>

enum OstrelStringId : int {
    kStrEditTag = 103,
    kStrHeaderIdentifier = 200,
    kStrHeaderDescription,
    kStrHeaderRefType = 203,
    kStrHeaderTag,
    kStrHeaderField,
    kStrHeaderIncl,
    kStrDelete = 212,
    kStrEditSubfield = 214,
    kStrOptionLabelBase = 223, // 223..231: labels of the parse options
    kStrReplaceToEnd = 232,
    kStrReplaceToBeginning,
    kStrRemoveStartDelimiter,
    kStrStartDelimiter,
    kStrFindToEmpty,
    kStrFindToNotFound,
    kStrReplaceFindFromOnly,
    kStrDoNotReplace,
    kStrYes = 215,
    kStrNo,
    kStrSampleData = 222,
    kStrDeleteTag = 240,
    kStrDeleteSubfield,
    kStrDeleteDatabase,
    kStrLastDatabase,
    kStrNeedServiceName,
    kStrChangeParseMethod,
    kStrChangeToSource,
    kStrChangeFromSource,
    kStrSourceNotAllowed,
    kStrOnlySourceAllowed,
    kStrDeleteReplace,
    kStrLastRefType = 252,
    kStrLastCommonTag,
    kStrSaveError,
    kStrReadOnlyFilter,
    kStrNeedFormats,
    kStrAlreadyDefined,
    kStrNeedFileName,
    kStrPathMissing,
    kStrFileExists,
    kStrBadExtension = 262,
    kStrDeleteRefType = 261,
    kStrUseWizard = 263,
    kStrWizardDone,
    kStrMakerFilter,
    // Save As onto the file of a maker's filter.
    kStrMakerFilterReplace,
    kStrLoadError,
    kStrAccessReadOnly = 270,
    kStrAccessReadWrite,
    kStrAccessMaker,
    kStrNoneSpecified = 290,
    kStrSource,
    kStrParseMethodBase = 299, // + method 1..8
    kStrCaseBase = 310,        // + case 1..5
    kStrReprintKindBase = 320, // + kind 0..2
    kStrSynonymBase = 330,     // + synonym type 0..3
    kStrSeparatorBase = 340,   // + separator kind 0..4
    kStrTitle = 57344,
};

// Update hints the filter document sends to its views.
enum OstrelHint : int {
    kHintDatabaseIdentifier = 10001,
    kHintDatabaseDescription,
    kHintRefTypeIdentifier,
    kHintRefType,
    kHintUpdateTitle,
    kHintCanSave,
    kHintRefTypeMove,
    kHintFileSave,
    kHintUpdateDatabases,
    kHintUpdateTags,
    kHintUpdateRefTypes,
};

const std::string &OstrelString(int id);
// The text of a string with its "%s" and "%d" filled from `args` in order.
std::string FormatOstrelString(int id, std::initializer_list<std::string> args);

// Asks through the prompt provider, captioned with the program's title;
// the button pressed (IDOK, IDYES, ...).
int OstrelMessageBox(const std::string &text, unsigned type);
