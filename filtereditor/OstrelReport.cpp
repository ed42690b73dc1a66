// Building the filter report and laying it out on pages; see OstrelReport.h.
#include "OstrelReport.h"

#include <ctime>

#include "CapModel.h"
#include "CapParseOptions.h"
#include "OstrelDoc.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelStrings.h"

namespace {

// Collects a filter's settings as lines of text with tabs and lays them out in columns, rows and
// pages. ReportBuilder appends to one growing list, section by section: general data, formats,
// styles, databases, common tags and, when a valid database is selected, that database with its
// reference types. Definition prints a tag's details and is called again through SourceSubfields
// for the subfields. Tabs stay in the lines until RenderReportLine expands them, so the same lines
// serve the plain rendering and the paged one, where Wrap breaks them to the width.
const std::string &None() {
    return OstrelString(kStrNoneSpecified);
}

// A filter text as the report shows it.
std::string Shown(std::string_view stored) {
    std::string text;
    for (char c : stored) {
        // A NUL is spelled out as a backslash and a zero before the conversion, so the report does
        // not leave it to the escapes for control codes. The three stored bytes A, NUL, B print as
        // four characters.
        if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    ToDisplayChars(text);
    return text;
}

std::string Shown(const CCapBuffer &b) {
    return Shown(b.View());
}

std::string OrNone(const std::string &text) {
    return text.empty() ? None() : text;
}

// Good for one Build, which moves the lines out at its end. The sections share fLines and
// fRefType, so each must leave fRefType as the next one expects it.
class ReportBuilder {
public:
    explicit ReportBuilder(COstrelDoc &doc) : fDoc(doc) {}

    std::vector<OstrelReportLine> Build(int selectedDatabase);

private:
    void Line(const std::string &text, int tabStop = 0) { fLines.push_back({text, false, tabStop}); }
    void Centred(const std::string &text) { fLines.push_back({text, true, 0}); }
    void Empty() { Line(""); }
    std::string FieldLabel(int field) {
        std::string label;
        return GetFieldName(field, label, fRefType, false);
    }

    void Filter();
    void Formats();
    void TextStyles();
    void Databases();
    void CommonTags();
    void SelectedDatabase(int database);
    void TagProperties(const CTagPosition &pos);
    // Parse details, replace items and source subfields; true when any printed.
    bool ParseDetails(const CCapTagDefinition &def, const std::string &indent);
    bool ReplaceItems(const CCapReplaceList &list, const std::string &indent);
    bool SourceSubfields(const CCapTagDefinition &def);
    // The lines of one definition below its heading, `indent` deeper for a subfield:
    // "<None specified>" alone for no definition (then an empty line), else its parse
    // method, where `ends` its end texts, `removeText` where it removes its tag, its parse
    // details, replace items and subfields. False for no definition.
    bool Definition(const CCapTagDefinition *def, const std::string &indent, bool ends,
                    const char *removeText);

    COstrelDoc &fDoc;
    std::vector<OstrelReportLine> fLines;
    // The reference type whose labels FieldLabel uses. It is the generic type outside the per-type
    // loops of SelectedDatabase, which set it for each type and put it back.
    int fRefType = kGenericRefType;
};

std::vector<OstrelReportLine> ReportBuilder::Build(int selectedDatabase) {
    Filter();
    Formats();
    TextStyles();
    Databases();
    CommonTags();
    if (selectedDatabase >= 1 && selectedDatabase <= fDoc.GetDatabaseCount())
        SelectedDatabase(selectedDatabase);
    return std::move(fLines);
}

void ReportBuilder::Filter() {
    std::string name, description, by;
    fDoc.GetServiceName(name, description);
    Line("Service name:\t\t" + OrNone(name));
    Line("File name:\t\t" + OrNone(fDoc.GetPathName()));
    Line("File access:\t\t" + OstrelString(fDoc.GetAccessStringId()));
    int64_t time = 0;
    int version = 0, revision = 0;
    fDoc.GetModified(by, time, version, revision);
    Line("Modified by:\t\t" + OrNone(by));
    std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    char date[64] = "";
    // When the time cannot be converted, `date` stays empty and the line shows its label alone.
    if (::localtime_r(&t, &local))
        std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &local);
    Line(std::string("Date modified:\t\t") + date);
    char number[32];
    // The revision counts hundredths: 205 prints as 2.05 and 1230 as 12.30.
    std::snprintf(number, sizeof number, "%d.%02d", revision / 100, revision % 100);
    Line(std::string("Version modified:\t") + number);
    if (!description.empty())
        Line("Description:\t\t" + description);
    Empty();
}

void ReportBuilder::Formats() {
    int kind = 0;
    std::string text;
    fDoc.GetReferenceSeparator(kind, text);
    Line("Reference Format");
    Line("   Separator type:\t" + OstrelString(kStrSeparatorBase + kind));
    if (kind == 2)
        Line("   # of blank lines:\t" + std::to_string(fDoc.GetBlankLineCount()));
    else
        Line("   Separator format:\t" + OrNone(text));
    Empty();
    Line("Tag Format");
    fDoc.GetTagFormat(text);
    Line("   " + OrNone(text));
    Empty();
}

void ReportBuilder::TextStyles() {
    // Indexed by style number, so the order must match the numbers GetStyleSequences takes; the
    // loop below runs over these five.
    static const char *const kLabels[] = {"   Bold:\t", "   Italic:\t", "   Underline:\t",
                                          "   Superscript:\t", "   Subscript:\t"};
    Line("Text Styles");
    Line("   Contains ANSI characters: " + OstrelString(fDoc.GetContainsAnsi() ? kStrYes : kStrNo));
    for (int style = 0; style < 5; ++style) {
        std::string start, stop;
        fDoc.GetStyleSequences(style, start, stop);
        if (!start.empty() || !stop.empty())
            Line(kLabels[style] + OrNone(start) + "\t" + OrNone(stop), 30);
    }
    Empty();
}

void ReportBuilder::Databases() {
    Line("Databases");
    int count = fDoc.GetDatabaseCount();
    for (int d = 1; d <= count; ++d) {
        std::string identifier, description;
        fDoc.GetDatabase(d, identifier, description);
        if (d == fDoc.GetDefaultDatabase())
            description += " (Default)";
        Line("   " + identifier + "\t" + description, 40);
    }
    if (count == 0)
        Line("   " + None());
    Empty();
}

void ReportBuilder::CommonTags() {
    Line("Common Tags");
    CTagPosition pos;
    int count = fDoc.GetTagCount(pos);
    for (pos.fTag = 0; pos.fTag < count; ++pos.fTag) {
        int include = 1, field = 0;
        std::string text;
        fDoc.GetTag(pos, include, text, field);
        Line("   " + Shown(text) + "\t" + FieldLabel(field), 40);
    }
    if (count == 0)
        Line("   " + None());
    Empty();
    if (count == 0)
        return;
    Empty();
    Centred("Common Tags Properties");
    Empty();
    for (pos.fTag = 0; pos.fTag < count; ++pos.fTag)
        TagProperties(pos);
}

// Runs over the reference types three times: for their names, for each type's tags, and for the
// properties of those tags. Field labels depend on fRefType, so the second and third pass each
// read the type number again.
void ReportBuilder::SelectedDatabase(int database) {
    std::string label;
    Empty();
    Centred(fDoc.GetDatabaseLabel(database, label) + " Database");
    Empty();
    int types = fDoc.GetRefTypeCount(database);
    // Returns a copy: the deduced return type drops the reference, so the result outlives the
    // local string.
    auto typeName = [&](int number) {
        std::string name;
        return GetRefTypeName(number, name);
    };
    Line("Reference Types");
    for (int r = 1; r <= types; ++r) {
        std::string identifier;
        int number = 0;
        fDoc.GetRefType(database, r, identifier, number);
        std::string name = typeName(number);
        if (r == fDoc.GetDefaultRefType(database))
            name += " (Default)";
        Line("   " + identifier + "\t" + name, 40);
    }
    if (types == 0)
        Line("   " + None());
    Empty();

    for (int r = 1; r <= types; ++r) {
        std::string identifier;
        // Written straight into fRefType, so that FieldLabel below names the fields as this type
        // does.
        fDoc.GetRefType(database, r, identifier, fRefType);
        Line(typeName(fRefType) + " Tags");
        // Positions count databases and types from 0, while GetRefType counts them from 1:
        // database 2, type 3 becomes 1 and 2.
        CTagPosition pos{false, database - 1, r - 1, 0};
        int own = fDoc.GetTagCount(pos);
        for (pos.fTag = 0; pos.fTag < own; ++pos.fTag) {
            int include = 1, field = 0;
            std::string text;
            fDoc.GetTag(pos, include, text, field);
            Line(std::string("   ") + (include ? "*" : " ") + "   " + Shown(text) + "\t" + FieldLabel(field),
                 40);
        }
        if (own == 0)
            Line("   " + None());
        // The common tags as this type uses them. Only those switched off are printed, since the
        // common tags have a section of their own.
        CTagPosition common{true, database - 1, r - 1, 0};
        int commons = fDoc.GetTagCount(common);
        bool headed = false;
        for (common.fTag = 0; common.fTag < commons; ++common.fTag) {
            int include = 1, field = 0;
            std::string text;
            fDoc.GetTag(common, include, text, field);
            if (include)
                continue;
            if (!headed)
                Line("   Excluded Common Tags");
            headed = true;
            Line("       " + Shown(text) + "\t" + FieldLabel(field), 40);
        }
        Empty();
        fRefType = kGenericRefType;
    }

    for (int r = 1; r <= types; ++r) {
        std::string identifier;
        fDoc.GetRefType(database, r, identifier, fRefType);
        CTagPosition pos{false, database - 1, r - 1, 0};
        int own = fDoc.GetTagCount(pos);
        if (own > 0) {
            Empty();
            Centred(typeName(fRefType) + " Tags Properties");
            Empty();
            for (pos.fTag = 0; pos.fTag < own; ++pos.fTag)
                TagProperties(pos);
        }
        fRefType = kGenericRefType;
    }
}

void ReportBuilder::TagProperties(const CTagPosition &pos) {
    std::string label;
    fDoc.GetTagLabel(pos, label, fRefType);
    Line(label + " Tag");
    // For a missing definition, Definition has already printed an empty line, so one is added here
    // only in the other case.
    if (Definition(fDoc.GetTagObject(pos).fDefinition, "", true, "Remove tag"))
        Empty();
}

bool ReportBuilder::Definition(const CCapTagDefinition *def, const std::string &indent, bool ends,
                               const char *removeText) {
    if (!def) {
        Line(indent + "   " + None());
        Empty();
        return false;
    }
    // Remembered to see whether anything gets printed: a definition with no method name, end
    // texts, tag removal or details adds no line, and the check at the end then prints the "none
    // specified" text.
    size_t before = fLines.size();
    const std::string &method = GetParseMethodName(def->fParseMethod);
    if (!method.empty())
        Line(indent + "   Parse method: " + method);
    // `ends` is false for subfields because ParseDetails has already put their end texts in the
    // subfield table.
    if (ends && !def->fEndsBefore.IsEmpty())
        Line(indent + "   Ends with before parsing: " + Shown(def->fEndsBefore));
    if (ends && !def->fEndsAfter.IsEmpty())
        Line(indent + "   Ends with after parsing: " + Shown(def->fEndsAfter));
    if (def->fRemoveTag)
        Line(indent + "   " + removeText);
    ParseDetails(*def, indent);
    ReplaceItems(def->fReplaceList, indent);
    SourceSubfields(*def);
    if (fLines.size() == before)
        Line("   " + None());
    return true;
}

bool ReportBuilder::ParseDetails(const CCapTagDefinition &def, const std::string &indent) {
    size_t before = fLines.size();
    auto line = [&](const char *label, const std::string &value) {
        if (!value.empty())
            Line(indent + label + value);
    };
    // The class of the options object, not the parse method, picks the branch below; a null
    // pointer matches none and prints nothing.
    const CCapBaseType *options = def.fOptions.get();
    if (auto *keys = dynamic_cast<const CCapMultiKeyParse *>(options)) {
        // Author and multi-key parsing share one options class, so here the method decides; the
        // author branch prints no space character.
        if (def.fParseMethod == kParseAuthor) {
            line("   Authors separated by: ", Shown(keys->fKeySeparator));
        } else {
            line("   Keys separated by: ", Shown(keys->fKeySeparator));
            line("   Space character: ", Shown(keys->fSpaceChar));
        }
    } else if (auto *journal = dynamic_cast<const CCapPeriodicalParse *>(options)) {
        line("   Synonym type: ", OstrelString(kStrSynonymBase + journal->fSynonymType));
        line("   Period character: ", Shown(journal->fPeriodChar));
        line("   Space character: ", Shown(journal->fSpaceChar));
    } else if (auto *normal = dynamic_cast<const CCapNormalParse *>(options)) {
        if (normal->fCase != 0)
            line("   Case conversion: ", OstrelString(kStrCaseBase + normal->fCase));
    } else if (auto *reprint = dynamic_cast<const CCapReprintParse *>(options)) {
        // Without a request date the kind is 0, whatever fStatus says; a request date alone gives
        // 1, and both give 2. Kind 1 therefore skips the three ID lines, kind 0 the two date
        // lines, and kind 2 can print all five.
        int kind = reprint->fRequestDate ? (reprint->fStatus ? 2 : 1) : 0;
        line("   Reprint data: ", OstrelString(kStrReprintKindBase + kind));
        if (kind != 1) {
            line("   \"Not In File\" ID: ", Shown(reprint->fNotInFile));
            line("   \"In File\" ID: ", Shown(reprint->fInFile));
            line("   \"On Request\" ID: ", Shown(reprint->fOnRequest));
        }
        if (kind != 0) {
            line("   Request date begins with: ", Shown(reprint->fDateBegins));
            line("   Request date ends with: ", Shown(reprint->fDateEnds));
        }
    } else if (auto *source = dynamic_cast<const CCapSourceParse *>(options)) {
        if (source->fInOrder)
            Line(indent + "   Subfields are listed in the order that they appear");
        Line(indent + "   Source Subfields");
        for (size_t k = 0; k < source->fSubfields.size(); ++k) {
            const CCapTagDefinition &sub = *source->fSubfields[k];
            // The code allows for fewer entries in fSubfieldInfos than in fSubfields: entry k
            // belongs to subfield k, and without one the definition's own tag and destination are
            // used.
            std::string start = k < source->fSubfieldInfos.size() ? Shown(source->fSubfieldInfos[k].GetTag())
                                                                  : Shown(sub.fTag);
            int field = k < source->fSubfieldInfos.size() ? source->fSubfieldInfos[k].GetDestination()
                                                          : sub.fDestination;
            std::string end = sub.fEndsBefore.IsEmpty() ? Shown(sub.fEndsAfter) : Shown(sub.fEndsBefore);
            Line(indent + "      " + OrNone(start) + "\t" + OrNone(FieldLabel(field)) + "\t" + OrNone(end),
                 30);
        }
        if (source->fSubfields.empty())
            Line(indent + "      " + None());
    }
    return fLines.size() != before;
}

bool ReportBuilder::ReplaceItems(const CCapReplaceList &list, const std::string &indent) {
    if (list.fItems.empty())
        return false;
    Line(indent + "   Replace Text");
    for (const CCapReplace &item : list.fItems) {
        bool backward = item.fForward == 2;
        std::string options = backward ? "Backward" : "Forward";
        // A count of 0 means all. With fForward 2, a count of 3, a find-to text and fToFieldEnd
        // set, the column reads "Backward/Replace 3/To beginning".
        options +=
            item.fNumberToReplace ? "/Replace " + std::to_string(item.fNumberToReplace) : "/Replace all";
        if (!item.fFindTo.IsEmpty())
            options += item.fToFieldEnd ? (backward ? "/To beginning" : "/To end") : "/Do not replace";
        Line(indent + "      " + OrNone(Shown(item.fFindFrom)) + "\t" + OrNone(Shown(item.fFindTo)) + "\t" +
                 OrNone(Shown(item.fReplaceWith)) + "\t" + options,
             20);
    }
    return true;
}

// Follows the table of ParseDetails with one block for each subfield entry. Each block goes
// through Definition, so a subfield's method, details and replace items are printed by the same
// code as a tag's.
bool ReportBuilder::SourceSubfields(const CCapTagDefinition &def) {
    auto *source = dynamic_cast<const CCapSourceParse *>(def.fOptions.get());
    if (!source)
        return false;
    for (size_t k = 0; k < source->fSubfieldInfos.size(); ++k) {
        const CCapTagInfo &info = source->fSubfieldInfos[k];
        Line("   " + FieldLabel(info.GetDestination()) + " Subfield");
        Definition(info.fDefinition, "   ", false, "Remove start delimiter");
    }
    return !source->fSubfieldInfos.empty();
}

// Word-wrapped rows of a rendered line.
std::vector<std::string> Wrap(const std::string &text, int width) {
    std::vector<std::string> rows;
    std::string rest = text;
    while (static_cast<int>(rest.size()) > width && width > 0) {
        // A space at index `width` may serve as the break, so a row can be exactly full: "alpha
        // beta gamma" at width 10 gives "alpha beta" and, with the space dropped, "gamma".
        size_t cut = rest.rfind(' ', static_cast<size_t>(width));
        // Without a usable space the text is cut at the width; a break at 0 would only yield an
        // empty row.
        if (cut == std::string::npos || cut == 0)
            cut = static_cast<size_t>(width);
        rows.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        size_t keep = rest.find_first_not_of(' ');
        rest = keep == std::string::npos ? std::string() : rest.substr(keep);
    }
    rows.push_back(rest);
    return rows;
}

} // namespace

std::vector<OstrelReportLine> BuildFilterReport(COstrelDoc &doc, int selectedDatabase) {
    return ReportBuilder(doc).Build(selectedDatabase);
}

std::string RenderReportLine(const OstrelReportLine &line, int width) {
    int stop = line.tabStop > 0 ? line.tabStop : 8;
    std::string out;
    for (char c : line.text) {
        // Pads to the next multiple of the stop, by a full stop when already on one. With the
        // default of 8, "File name:" (10 characters) and two tabs reach column 16 and then 24;
        // "Version modified:" (17) reaches 24 with a single tab.
        if (c == '\t')
            out.append(static_cast<size_t>(stop - static_cast<int>(out.size()) % stop), ' ');
        else
            out += c;
    }
    // Half the spare room goes in front, rounded down: 21 characters in a width of 80 get 29
    // spaces. A text that fills the width or exceeds it gets none.
    if (line.centred && static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<size_t>((width - static_cast<int>(out.size())) / 2), ' ');
    return out;
}

std::string RenderFilterReport(const std::vector<OstrelReportLine> &lines, int width) {
    std::string out;
    for (const OstrelReportLine &line : lines) {
        out += RenderReportLine(line, width);
        out += '\n';
    }
    return out;
}

// Every call lays the report out from the first line, so pages can be asked for in any order.
// Pages count from 1; one past the end gives no rows.
std::vector<std::string> LayoutReportPage(const std::vector<OstrelReportLine> &lines, int page, int width,
                                          int height, int &lastPage) {
    std::vector<std::string> drawn;
    int counter = 1, top = 0;
    for (const OstrelReportLine &line : lines) {
        std::string text = line.text.empty() ? " " : line.text;
        std::vector<std::string> rows =
            Wrap(RenderReportLine({text, line.centred, line.tabStop}, width), width);
        int h = static_cast<int>(rows.size());
        // The rows of one line stay together: at height 60 with 58 rows used, a line of three rows
        // opens the next page. Testing `top` keeps a line taller than a page from leaving an empty
        // page before it.
        if (top + h > height && top > 0) {
            ++counter;
            top = 0;
            // Leaves as soon as the wanted page is complete; lastPage is then not written and
            // keeps the caller's value.
            if (counter > page)
                return drawn;
        }
        if (counter == page)
            drawn.insert(drawn.end(), rows.begin(), rows.end());
        top += h;
    }
    // Reached only when the requested page is the last one or lies beyond it, so the counter is
    // now the number of pages.
    lastPage = counter;
    return drawn;
}
