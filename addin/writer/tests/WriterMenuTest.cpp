// Writer's Penroost menu and toolbar as made from a ribbon definition.
#include "WriterMenu.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

// A ribbon with one group of this product, one of the sibling's and the host's own group:
// a split button with an unlabelled menu, a labelled menu, a style list, a dialog launcher.
constexpr char kRibbon[] = R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" onLoad="OnLoadRibbon">
 <ribbon><tabs>
  <tab idMso="TabReferences"><group idMso="GroupCitationsAndBibliography"/></tab>
  <tab id="T" label="T">
   <group id="QV.G" label="Sibling" getVisible="GetVisible">
    <button id="QVFormatBibliography" label="Theirs" onAction="OnButtonPressed"/>
   </group>
   <group id="VL.G" label="Ours" getVisible="GetVisible">
    <splitButton id="Split">
     <button id="VLFindDefault" label="Insert Citation" tag="VLFindCitations" onAction="OnButtonPressed"/>
     <menu id="SplitMenu">
      <button id="VLFindCitations" label="Find &amp;Citation..." onAction="OnButtonPressed"/>
     </menu>
    </splitButton>
    <dropDown id="VL.StyleList" label="Style:" getItemCount="GetStyleCount"/>
    <menu id="Convert" label="Convert &amp;&amp; tidy">
     <button id="VLUnformatCitations" label="Convert to &amp;Unformatted" onAction="OnButtonPressed"/>
     <button id="VLRemoveFieldCodes" label="Plain &lt;text&gt;" onAction="OnButtonPressed"/>
    </menu>
    <dialogBoxLauncher>
     <button id="VLFormatBibliographyDlg" label="Bibliography Preferences" onAction="OnButtonPressed"/>
    </dialogBoxLauncher>
   </group>
   <group id="VL.H" label="Tools" getVisible="GetVisible">
    <button id="VLPreferences" label="Preferences" image="r_preferences.png" onAction="OnButtonPressed"/>
   </group>
  </tab>
 </tabs></ribbon>
</customUI>)";

// The parse check is non-fatal: a failure is reported with the parser's message and the ribbon is
// returned in whatever state the parser left it, so the caller's own checks still run.
RibbonDefinition Parse(std::string_view xml) {
    RibbonDefinition ribbon;
    std::string error;
    EXPECT_TRUE(ParseRibbon(xml, ribbon, error)) << error;
    return ribbon;
}

// "label|id" per entry, "-" for a separator, a submenu's entries in brackets.
std::string Describe(const std::vector<WriterMenuEntry> &entries) {
    std::string out;
    for (const WriterMenuEntry &e : entries) {
        // The separator test comes first, so a separator's label and id never reach the text.
        out += e.Separator() ? std::string("-") : e.label + "|" + e.id;
        // Submenus recurse, and since each entry ends in "; ", a submenu reads "Convert &
        // tidy|Convert[...; ]; ". Expected strings need that last "; " before the bracket. An
        // empty list gives "".
        if (!e.children.empty())
            out += "[" + Describe(e.children) + "]";
        out += "; ";
    }
    return out;
}

// The product number picks the family of groups: 2 takes the VL groups, 0 the QV one. Both menu
// and toolbar are built from the same parsed ribbon, so the expected strings differ only by the
// rules of each.
TEST(WriterMenu, FollowsTheProductsGroupsInRibbonOrder) {
    const RibbonDefinition ribbon = Parse(kRibbon);
    // The split button's unlabelled menu is flattened, so its button follows the main one at the
    // same level, while the labelled menu becomes a submenu under its own id. "&Citation" turns
    // into "~Citation", Writer's access-key mark, and "&&" into a plain "&". Instant Formatting is
    // added although the ribbon has no such control, and a separator stands between the two groups
    // but not after the last.
    EXPECT_EQ(Describe(WriterMenuFromRibbon(ribbon, 2)),
              "Insert Citation|VLFindDefault; Find ~Citation...|VLFindCitations; "
              "Convert & tidy|Convert[Convert to ~Unformatted|VLUnformatCitations; Plain <text>|VLRemoveFieldCodes; ]; "
              "Bibliography Preferences|VLFormatBibliographyDlg; ~Instant Formatting...|VLInstantFormattingDlg; -; "
              "Preferences|VLPreferences; ");
    // The toolbar: the buttons that stand on their own, and the style list.
    EXPECT_EQ(Describe(WriterToolbarFromRibbon(ribbon, 2)),
              "Insert Citation|VLFindDefault; Style|VL.StyleList; Bibliography Preferences|VLFormatBibliographyDlg; -; "
              "Preferences|VLPreferences; ");
    // Describe does not show the dropDown flag, so it is checked on the entries themselves. The
    // indexes follow the order just verified: 0 is Insert Citation, 1 the style list, whose label
    // "Style:" has lost its colon.
    const std::vector<WriterMenuEntry> toolbar = WriterToolbarFromRibbon(ribbon, 2);
    EXPECT_TRUE(toolbar[1].dropDown);
    EXPECT_FALSE(toolbar[0].dropDown);
    // Product 0 gets the sibling's single group: no separator, as there is no second group, and no
    // Instant Formatting entry.
    EXPECT_EQ(Describe(WriterMenuFromRibbon(ribbon, 0)), "Theirs|QVFormatBibliography; ");
}

// Buttons and style lists are looked up by separate functions, and each row states the answer of
// both, so a URL accepted by one must be refused by the other. The scheme has to match up to and
// including its colon.
TEST(WriterMenu, UrlsNameOnlyTheRibbonsButtons) {
    const RibbonDefinition ribbon = Parse(kRibbon);
    struct Case {
        const char *url;
        const char *button; // "": refused
        const char *list;   // the style list it names, or ""
    } cases[] = {
        {"vnd.vellicor.penroost:VLFindDefault", "VLFindDefault", ""},
        {"vnd.vellicor.penroost:VLFormatBibliographyDlg", "VLFormatBibliographyDlg", ""},
        {"vnd.vellicor.penroost:VL.StyleList", "", "VL.StyleList"},
        {"vnd.vellicor.penroost:VL.G", "", ""},    // a group runs nothing
        {"vnd.vellicor.penroost:Convert", "", ""}, // nor a menu
        {"vnd.vellicor.penroost:DllRegisterServer", "", ""},
        {"vnd.vellicor.penroost:", "", ""},
        {".uno:VLFindDefault", "", ""},
        {".uno:VL.StyleList", "", ""},
        {"vnd.vellicor.penroostVLFindDefault", "", ""},
    };
    for (const Case &c : cases) {
        const RibbonControl *button = RibbonControlOfUrl(ribbon, c.url);
        // A refused URL comes back as a null pointer, mapped here to an empty string so that it
        // compares equal to the table's "".
        EXPECT_EQ(button ? button->id : std::string(), c.button) << c.url;
        const RibbonControl *list = RibbonStyleListOfUrl(ribbon, c.url);
        EXPECT_EQ(list ? list->id : std::string(), c.list) << c.url;
    }
}

// Beyond the ribbon's controls Writer runs the active family's context-menu commands and this
// product's Instant Formatting; never another family's, nor any other export.
TEST(WriterMenu, ExtraCommandsAreTheActiveFamilys) {
    // The same URL can be accepted or refused depending on the product: QVExcludeAuthor runs for
    // product 0 and gives None for product 2. SmartTagFormat carries no family prefix and has an
    // empty export name.
    struct Case {
        const char *url;
        int product;
        WriterExtraCommand command;
        const char *exportName;
    } cases[] = {
        {"vnd.vellicor.penroost:VLExcludeAuthor", 2, WriterExtraCommand::ExcludeAuthor, "VLExcludeAuthor"},
        {"vnd.vellicor.penroost:VLExcludeYear", 2, WriterExtraCommand::ExcludeYear, "VLExcludeYear"},
        {"vnd.vellicor.penroost:VLUpdateEditCitations", 2, WriterExtraCommand::UpdateCitations, "VLUpdateEditCitations"},
        {"vnd.vellicor.penroost:VLEditCitations", 2, WriterExtraCommand::EditCitations, "VLEditCitations"},
        {"vnd.vellicor.penroost:VLInstantFormattingDlg", 2, WriterExtraCommand::InstantFormatting, "VLInstantFormattingDlg"},
        {"vnd.vellicor.penroost:QVExcludeAuthor", 0, WriterExtraCommand::ExcludeAuthor, "QVExcludeAuthor"},
        {"vnd.vellicor.penroost:QVWExcludeYear", 1, WriterExtraCommand::ExcludeYear, "QVWExcludeYear"},
        {"vnd.vellicor.penroost:SmartTagFormat", 0, WriterExtraCommand::SmartTagFormat, ""},
        {"vnd.vellicor.penroost:QVExcludeAuthor", 2, WriterExtraCommand::None, ""}, // another family
        {"vnd.vellicor.penroost:QVWInstantFormattingDlg", 1, WriterExtraCommand::None, ""},
        {"vnd.vellicor.penroost:VLFormatBibliography", 2, WriterExtraCommand::None, ""}, // the ribbon's
        {"vnd.vellicor.penroost:DllRegisterServer", 2, WriterExtraCommand::None, ""},
        {".uno:VLExcludeAuthor", 2, WriterExtraCommand::None, ""},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that each row starts with an empty name; otherwise the empty
        // name expected for SmartTagFormat would be compared with what an earlier row left.
        std::string name;
        EXPECT_EQ(WriterExtraCommandOfUrl(c.url, c.product, &name), c.command) << c.url << " " << c.product;
        // For a refused URL only the None result is checked; the content of the name is left open.
        if (c.command != WriterExtraCommand::None)
            EXPECT_EQ(name, c.exportName) << c.url;
    }
}

// The first flag brings the Edit Citation(s) submenu, the second the single entry labelled with
// the verb's caption. The flags are independent, and with neither set the menu is empty.
TEST(WriterMenu, ContextMenuOverCitationsAndTemporaryCitations) {
    const std::u16string verb = u"Format Bibliography...";
    EXPECT_EQ(Describe(WriterContextMenu(2, {true, false}, verb)),
              "~Edit Citation(s)|VL.EditCitationsMenu[Edit ~Citation(s)...|VLEditCitations; "
              "Exclude ~Author|VLExcludeAuthor; Exclude ~Year|VLExcludeYear; ]; ");
    // Product 1 gives the same submenu with QVW in front of the submenu's id and of each command.
    EXPECT_EQ(Describe(WriterContextMenu(1, {true, false}, verb)),
              "~Edit Citation(s)|QVW.EditCitationsMenu[Edit ~Citation(s)...|QVWEditCitations; "
              "Exclude ~Author|QVWExcludeAuthor; Exclude ~Year|QVWExcludeYear; ]; ");
    EXPECT_EQ(Describe(WriterContextMenu(0, {false, true}, verb)), "Format Bibliography...|SmartTagFormat; ");
    // Without a caption there is nothing to label the entry with, so it is dropped even though the
    // flag is set.
    EXPECT_EQ(Describe(WriterContextMenu(0, {false, true}, u"")), "");
    EXPECT_EQ(Describe(WriterContextMenu(2, {false, false}, verb)), "");
    // Every entry that runs something runs a command Writer knows.
    for (const WriterMenuEntry &e : WriterContextMenu(2, {true, true}, verb)) {
        // An entry with children only opens its submenu, and its id, such as VL.EditCitationsMenu,
        // is not a command. So the check covers childless entries here and the submenu's entries
        // below.
        if (e.children.empty())
            EXPECT_NE(WriterExtraCommandOfUrl(e.Url(), 2), WriterExtraCommand::None) << e.id;
        for (const WriterMenuEntry &c : e.children)
            EXPECT_NE(WriterExtraCommandOfUrl(c.Url(), 2), WriterExtraCommand::None) << c.id;
    }
}

TEST(WriterMenu, AddonsFileCarriesEntriesInOrderAndEscaped) {
    const RibbonDefinition ribbon = Parse(kRibbon);
    const std::string xcu = WriterAddonsXcu(ribbon, 2, "ribbon-images", {{"r_preferences.png", 16}});
    // Each entry is named by its place, so the office keeps the ribbon's order.
    const size_t insert = xcu.find(">Insert Citation<"), prefs = xcu.find(">Preferences<");
    // These two must stop the test on failure, because the positions are the starting points of
    // the backward searches that follow.
    ASSERT_NE(insert, std::string::npos) << xcu;
    ASSERT_NE(prefs, std::string::npos) << xcu;
    // Each search runs backwards from a label to the nearest such place name before it. Counted
    // from zero in the menu list, Insert Citation is at 0 and the separator ahead of Preferences
    // at 5.
    EXPECT_LT(xcu.rfind("oor:name=\"m000\"", insert), xcu.rfind("oor:name=\"m005\"", prefs));
    // The ribbon's "&amp;&amp;" is parsed to "&&", reduced to one "&" for the label, and must be
    // escaped again here, or the file would not be well-formed XML.
    EXPECT_NE(xcu.find(">Convert &amp; tidy<"), std::string::npos) << xcu;
    EXPECT_NE(xcu.find(">Plain &lt;text&gt;<"), std::string::npos) << xcu;
    EXPECT_NE(xcu.find("<value>private:separator</value>"), std::string::npos) << xcu;
    // This button sits inside the Convert submenu, so finding its URL shows that nested entries
    // are written too.
    EXPECT_NE(xcu.find("<value>vnd.vellicor.penroost:VLRemoveFieldCodes</value>"), std::string::npos);
    EXPECT_NE(xcu.find("<value>com.sun.star.text.TextDocument</value>"), std::string::npos);
    // An image the package holds goes with its command; one it lacks is left out.
    EXPECT_NE(xcu.find("<prop oor:name=\"ImageSmallURL\" oor:type=\"xs:string\"><value>%origin%/ribbon-images/"
                       "r_preferences.png</value>"),
              std::string::npos)
        << xcu;
    // The one image passed in, with 16, yields a small image URL and no big one anywhere in the
    // file.
    EXPECT_EQ(xcu.find("ImageBigURL"), std::string::npos);
    // The style list is a combo box of the toolbar, never an entry of the menu.
    const size_t list = xcu.find("<value>vnd.vellicor.penroost:VL.StyleList</value>");
    ASSERT_NE(list, std::string::npos) << xcu;
    EXPECT_GT(list, xcu.find("OfficeToolBar"));
    // The search starts at the list's URL, so these properties have to be written after it.
    EXPECT_NE(xcu.find("<prop oor:name=\"ControlType\" oor:type=\"xs:string\"><value>Combobox</value>", list),
              std::string::npos);
    // Only the presence of a width is required; its value is left open.
    EXPECT_NE(xcu.find("<prop oor:name=\"Width\" oor:type=\"xs:long\"><value>", list), std::string::npos);
    // First and last occurrence being the same place means exactly one combo box in the file,
    // which the search above has already found.
    EXPECT_EQ(xcu.find("Combobox"), xcu.rfind("Combobox"));
}

TEST(WriterMenu, ToolbarCarriesTheProductsTitle) {
    const std::string xcu = WriterWindowStateXcu();
    EXPECT_NE(xcu.find("oor:name=\"WriterWindowState\" oor:package=\"org.openoffice.Office.UI\""), std::string::npos);
    // The state is stored under the toolbar's resource URL, so this name has to match the
    // toolbar's own for the title to reach it.
    EXPECT_NE(xcu.find("<node oor:name=\"private:resource/toolbar/addon_vnd.vellicor.penroost.toolbar\""),
              std::string::npos)
        << xcu;
    EXPECT_NE(xcu.find("<prop oor:name=\"UIName\" oor:type=\"xs:string\"><value xml:lang=\"en-US\">Penroost</value>"),
              std::string::npos)
        << xcu;
}

// The shipped ribbon: this product's commands named in the task all reach the menu.
TEST(WriterMenu, ShippedRibbonGivesTheProductsCommands) {
    // Here the built-in ribbon is parsed instead of the sample, so a changed label or id in it can
    // fail this test.
    const RibbonDefinition ribbon = Parse(BuiltinRibbonXml());
    const std::string menu = Describe(WriterMenuFromRibbon(ribbon, 2));
    // Entries are looked up as substrings of the described menu, so their order and nesting do not
    // matter, but the label, including its "~", and the id must match exactly.
    for (const char *entry : {"Insert Citation|VLFindDefault", "Update Citations and Bibliography|VLFormatBibliography",
                              "Edit Citation(s)|VLEditCitations", "Convert to ~Unformatted Citations|VLUnformatCitations",
                              "Go to Vellicor|VLGotoVellicor", "Preferences|VLPreferences"})
        EXPECT_NE(menu.find(entry), std::string::npos) << entry << "\n" << menu;
    // "QV" is also the start of "QVW", so this one search rules out the ids of both other
    // families.
    EXPECT_EQ(menu.find("QV"), std::string::npos) << menu;
}

} // namespace
} // namespace penroost
