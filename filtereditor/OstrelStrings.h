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
    kStrHeaderDescription = 201,
    kStrHeaderRefType = 203,
    kStrHeaderTag = 204,
    kStrHeaderField = 205,
    kStrHeaderIncl = 206,
    kStrDelete = 212,
    kStrEditSubfield = 214,
    kStrOptionLabelBase = 223, // 223..231: labels of the parse options
    kStrReplaceToEnd = 232,
    kStrReplaceToBeginning = 233,
    kStrRemoveStartDelimiter = 234,
    kStrStartDelimiter = 235,
    kStrFindToEmpty = 236,
    kStrFindToNotFound = 237,
    kStrReplaceFindFromOnly = 238,
    kStrDoNotReplace = 239,
    kStrYes = 215,
    kStrNo = 216,
    kStrSampleData = 222,
    kStrDeleteTag = 240,
    kStrDeleteSubfield = 241,
    kStrDeleteDatabase = 242,
    kStrLastDatabase = 243,
    kStrNeedServiceName = 244,
    kStrChangeParseMethod = 245,
    kStrChangeToSource = 246,
    kStrChangeFromSource = 247,
    kStrSourceNotAllowed = 248,
    kStrOnlySourceAllowed = 249,
    kStrDeleteReplace = 250,
    kStrLastRefType = 252,
    kStrLastCommonTag = 253,
    kStrSaveError = 254,
    kStrReadOnlyFilter = 255,
    kStrNeedFormats = 256,
    kStrAlreadyDefined = 257,
    kStrNeedFileName = 258,
    kStrPathMissing = 259,
    kStrFileExists = 260,
    kStrBadExtension = 262,
    kStrDeleteRefType = 261,
    kStrUseWizard = 263,
    kStrWizardDone = 264,
    kStrMakerFilter = 265,
    // Save As onto the file of a maker's filter.
    kStrMakerFilterReplace = 266,
    kStrLoadError = 267,
    kStrAccessReadOnly = 270,
    kStrAccessReadWrite = 271,
    kStrAccessMaker = 272,
    kStrNoneSpecified = 290,
    kStrSource = 291,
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
    kHintDatabaseDescription = 10002,
    kHintRefTypeIdentifier = 10003,
    kHintRefType = 10004,
    kHintUpdateTitle = 10005,
    kHintCanSave = 10006,
    kHintRefTypeMove = 10007,
    kHintFileSave = 10008,
    kHintUpdateDatabases = 10009,
    kHintUpdateTags = 10010,
    kHintUpdateRefTypes = 10011,
};

const std::string &OstrelString(int id);
// The text of a string with its "%s" and "%d" filled from `args` in order.
std::string FormatOstrelString(int id, std::initializer_list<std::string> args);

// Asks through the prompt provider, captioned with the program's title;
// the button pressed (IDOK, IDYES, ...).
int OstrelMessageBox(const std::string &text, unsigned type);
