// The filter editor's string table and its message box.
#include "OstrelStrings.h"

#include <map>

#include "ui_context.h"

namespace {

const std::map<int, std::string> &Table() {
    static const std::map<int, std::string> kTable = {
        {kStrEditTag, "Edit Tag"},
        {kStrHeaderIdentifier, "Identifier"},
        {kStrHeaderDescription, "Description"},
        {kStrHeaderRefType, "Reference Type"},
        {kStrHeaderTag, "Tag"},
        {kStrHeaderField, "Destination Field"},
        {kStrHeaderIncl, "Incl"},
        {kStrDelete, "Delete"},
        {kStrEditSubfield, "Edit Subfield"},
        {kStrOptionLabelBase + 0, "&Keys separated by:"},
        {kStrOptionLabelBase + 1, "&Space character:"},
        {kStrOptionLabelBase + 2, "Period c&haracter:"},
        {kStrOptionLabelBase + 3, "\"&Not In File\" ID:"},
        {kStrOptionLabelBase + 4, "\"&In File\" ID:"},
        {kStrOptionLabelBase + 5, "\"&On Request\" ID:"},
        {kStrOptionLabelBase + 6, "A&uthors separated by:"},
        {kStrOptionLabelBase + 7, "Request date &begins with:"},
        {kStrOptionLabelBase + 8, "Request date &ends with:"},
        {kStrReplaceToEnd, "&Replace to end of field"},
        {kStrReplaceToBeginning, "&Replace to beginning of field"},
        {kStrRemoveStartDelimiter, "Re&move start delimiter"},
        {kStrStartDelimiter, "S&tart delimiter:"},
        {kStrFindToEmpty, "If \"Find To\" empty"},
        {kStrFindToNotFound, "If \"Find To\" not found"},
        {kStrReplaceFindFromOnly, "Replace \"Find From\" only"},
        {kStrDoNotReplace, "Do not replace"},
        {kStrDeleteSubfield, "Delete subfield %d.  Are you sure?"},
        {kStrDeleteDatabase, "Delete database %d, %s.  Are you sure?"},
        {kStrLastDatabase, "Cannot delete the last database."},
        {kStrSourceNotAllowed, "Cannot specify Source as the parse method for the %s destination field."},
        {kStrOnlySourceAllowed, "Cannot specify %s as the parse method for the <Source> destination field."},
        {kStrDeleteReplace, "Delete replace item %d.  Are you sure?"},
        {kStrLastCommonTag, "Cannot delete the last common tag."},
        {kStrCaseBase + 0, "No conversion"},
        {kStrYes, "Yes"},
        {kStrNo, "No"},
        {kStrSampleData, "This is sample data for the %s field."},
        {kStrDeleteTag, "Delete tag %d, %s.  Are you sure?"},
        {kStrNeedServiceName, "Must specify a service name."},
        {kStrNeedFileName, "Must specify a file name."},
        {kStrPathMissing, "%s\n\nThis path does not exist."},
        {kStrFileExists, "%s\nThis file already exists.\n\nReplace existing file?"},
        {kStrBadExtension, "The file extension must be \".CAP\"."},
        {kStrChangeParseMethod,
         "The default parse method for the %s field is %s.  Do you want to change the parse method to %s?"},
        {kStrChangeToSource, "Are you sure you want to change the destination field from %s to <Source>?"},
        {kStrChangeFromSource, "Are you sure you want to change the destination field from <Source> to %s?"},
        {kStrLastRefType, "Cannot delete the last reference type."},
        {kStrSaveError, "Error %d occurred saving import filter."},
        {kStrReadOnlyFilter, "Cannot save modifications to a READ-ONLY import filter."},
        {kStrNeedFormats, "Must specify reference and tag formats.  Save anyway?"},
        {kStrAlreadyDefined, "%s has already been defined."},
        {kStrDeleteRefType, "Delete reference type %d, %s.  Are you sure?"},
        {kStrUseWizard, "Do you want to use the New Import Filter Wizard?"},
        {kStrWizardDone, "You have just created an import filter. You will still need to define at least one "
                         "database, a reference type and tags in order for this filter to work properly."},
        {kStrMakerFilter, "Cannot save modifications to a Tamsell import filter."},
        {kStrMakerFilterReplace, "Cannot replace a Tamsell import filter.  Save it under another name."},
        {kStrLoadError, "Cannot load the import filter %s (error %d)."},
        {kStrAccessReadOnly, "READ ONLY"},
        {kStrAccessReadWrite, "READ-WRITE"},
        {kStrAccessMaker, "Tamsell"},
        {kStrNoneSpecified, "<None specified>"},
        {kStrSource, "<Source>"},
        {kStrParseMethodBase + 1, "Normal text"},
        {kStrParseMethodBase + 2, "Multi key"},
        {kStrParseMethodBase + 3, "Author"},
        {kStrParseMethodBase + 4, "Periodical"},
        {kStrParseMethodBase + 5, "Reprint"},
        {kStrParseMethodBase + 6, "Source"},
        {kStrParseMethodBase + 7, "Pages"},
        {kStrParseMethodBase + 8, "Date"},
        {kStrCaseBase + 1, "Upper case"},
        {kStrCaseBase + 2, "Lower case"},
        {kStrCaseBase + 3, "Sentence case"},
        {kStrCaseBase + 4, "Title case"},
        {kStrCaseBase + 5, "Author case"},
        {kStrReprintKindBase + 0, "Status only"},
        {kStrReprintKindBase + 1, "Request date only"},
        {kStrReprintKindBase + 2, "Status & request date"},
        {kStrSynonymBase + 0, "Full"},
        {kStrSynonymBase + 1, "Abbreviated"},
        {kStrSynonymBase + 2, "User 1"},
        {kStrSynonymBase + 3, "User 2"},
        {kStrSeparatorBase + 0, "Begin reference marker"},
        {kStrSeparatorBase + 1, "End reference marker"},
        {kStrSeparatorBase + 2, "Blank lines(s)"},
        {kStrSeparatorBase + 3, "First tag"},
        {kStrSeparatorBase + 4, "Last tag"},
        {kHintDatabaseIdentifier, "Database identifier change"},
        {kHintDatabaseDescription, "Database description change"},
        {kHintRefTypeIdentifier, "Ref type identifier change"},
        {kHintRefType, "Ref type change"},
        {kHintUpdateTitle, "Update title"},
        {kHintCanSave, "Can save"},
        {kHintRefTypeMove, "Ref type move"},
        {kHintFileSave, "File save"},
        {kHintUpdateDatabases, "Update databases"},
        {kHintUpdateTags, "Update tags"},
        {kHintUpdateRefTypes, "Update reference types"},
        {kStrTitle, "Ostrel"},
    };
    return kTable;
}

} // namespace

const std::string &OstrelString(int id) {
    static const std::string kEmpty;
    auto it = Table().find(id);
    return it == Table().end() ? kEmpty : it->second;
}

std::string FormatOstrelString(int id, std::initializer_list<std::string> args) {
    const std::string &pattern = OstrelString(id);
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

int OstrelMessageBox(const std::string &text, unsigned type) {
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = OstrelString(kStrTitle);
    req.type = type;
    return UiContext::Get().Prompts().MessageBox(req);
}
