/*
 * Turns the ribbon definition into Writer's menu and toolbar entries, writes the configuration
 * text that installs them, and maps a command URL back to what it names. ShownGroups picks the
 * product's groups, GroupEntries converts one group, and ShownEntries joins the results with
 * separators. WriterAddonsXcu then walks the finished lists with Node and Images, which write
 * through Prop and Esc. The URL lookups at the end undo what WriterMenuEntry::Url builds, so an id
 * has to be spelled alike on both sides. No call leaves state behind for the next; the order of
 * the ribbon's controls alone decides the order of the entries.
 */
#include "WriterMenu.h"

#include "ComTypes.h"
#include "XmlPersist.h"

#include <map>

namespace penroost {

namespace {

// The ribbon's mnemonic '&' as Writer's '~'.
std::string WriterLabel(const std::string &ribbonLabel) {
    // "&Edit A && B" becomes "~Edit A & B". The pair is tested first, with a bounds check, so a
    // lone '&' at the very end falls to the second case and becomes '~'.
    std::string out;
    for (size_t i = 0; i < ribbonLabel.size(); ++i) {
        if (ribbonLabel[i] == '&' && i + 1 < ribbonLabel.size() && ribbonLabel[i + 1] == '&')
            out += ribbonLabel[++i]; // "&&" is a plain ampersand
        else if (ribbonLabel[i] == '&')
            out += '~';
        else
            out += ribbonLabel[i];
    }
    return out;
}

// The groups the product's ribbon shows, in order (never the word processor's own groups
// nor the promotion, which has no command of its own to offer in a menu).
std::vector<const RibbonControl *> ShownGroups(const RibbonDefinition &ribbon, int product) {
    // The pointers lead into ribbon.controls, so they hold only while the ribbon lives and its
    // list is not changed.
    std::vector<const RibbonControl *> out;
    for (const RibbonControl &c : ribbon.controls)
        if (c.kind == "group" && !c.builtIn && RibbonControlVisible(c.id, product, false, false))
            out.push_back(&c);
    return out;
}

// A control without a label shows its id, so the label is empty only when the id is empty too.
WriterMenuEntry Entry(const RibbonControl &c) {
    return {c.id, WriterLabel(c.label.empty() ? c.id : c.label), c.image, {}};
}

// A group's entries: its buttons in order, a labelled menu as a submenu, the menus inside a
// split button inline. With `flat`, a labelled menu's entries are left out.
std::vector<WriterMenuEntry> GroupEntries(const RibbonDefinition &ribbon, const RibbonControl &group,
                                          bool flat) {
    // One pass over the whole ribbon, keeping the controls that name this group. A labelled menu
    // must come before its buttons in the ribbon's list, since a button finds its submenu through
    // an entry already recorded.
    std::vector<WriterMenuEntry> out;
    // Holds an index rather than a pointer, because a later push_back may move the entries of out.
    std::map<std::string, size_t> submenus; // menu id -> index in out
    for (const RibbonControl &c : ribbon.controls) {
        if (c.group != group.id || c.builtIn)
            continue;
        // The control that directly contains this one, looked up in the whole ribbon; null when
        // the control stands directly in the group.
        const RibbonControl *holder = c.inside.empty() ? nullptr : FindRibbonControl(ribbon, c.inside);
        const bool topMenu = holder && holder->kind == "menu" && !holder->label.empty();
        // A menu inside another control, such as a split button's, fails this test and gets no
        // entry itself; its buttons are judged on their own further down.
        if (c.kind == "menu" && !c.label.empty() && c.inside.empty()) {
            if (!flat) {
                // The size before the push is the index the new entry will have.
                submenus[c.id] = out.size();
                out.push_back({c.id, WriterLabel(c.label), c.image, {}});
            }
        } else if (c.kind == "dropDown" && flat && c.inside.empty()) {
            // Reached only for the toolbar. The label is converted first, so "&Style:" becomes
            // "~Style:" and then loses its colon, giving "~Style".
            WriterMenuEntry list = Entry(c);
            if (!list.label.empty() && list.label.back() == ':')
                list.label.pop_back(); // "Style:" is a caption beside the ribbon's list
            list.dropDown = true;
            out.push_back(std::move(list));
        } else if (c.kind == "button" && c.HasAction()) {
            // A button of a labelled menu goes into that menu's submenu or nowhere: when flat is
            // set no submenu was recorded, the lookup fails and the button is dropped.
            if (topMenu) {
                if (auto at = submenus.find(holder->id); at != submenus.end())
                    out[at->second].children.push_back(Entry(c));
            } else if (!flat || !holder || holder->kind != "menu") {
                // For the menu this takes the remaining buttons, those of an unlabelled menu
                // included. For the toolbar it takes a button in no container or in one that is
                // not a menu, so a split button keeps its default button and loses its list.
                out.push_back(Entry(c));
            }
        }
    }
    // Done after the loop because removing an entry earlier would shift the indices kept in
    // submenus. A caption of just ":" ends up empty above and is dropped here.
    std::erase_if(out, [](const WriterMenuEntry &e) { return e.label.empty(); });
    return out;
}

// The escaping routine works on UTF-16, so the text goes there and back; the result is UTF-8, as
// the XML declaration of the written files says.
std::string Esc(const std::string &s) {
    return vlcom::Utf16ToUtf8(EscapeXmlText(vlcom::Utf8ToUtf16(s)));
}

void Prop(std::string &out, const std::string &indent, const char *name, const std::string &value,
          bool localized = false) {
    // The value is escaped but the name and indent are written as they are, so pass only names
    // that need no escaping. The type is fixed to a string; a property of another type has to be
    // written by hand, as Node does for the width.
    out += indent + "<prop oor:name=\"" + name + "\" oor:type=\"xs:string\"><value" +
           (localized ? " xml:lang=\"en-US\"" : "") + ">" + Esc(value) + "</value></prop>\n";
}

// One merged menu or toolbar entry, named by its place so the office keeps the order.
void Node(std::string &out, const std::string &indent, int index, const WriterMenuEntry &e) {
    // Index 7 gives "m007" and 12 gives "m012". The zero padding makes the names sort as text in
    // the same order as the numbers, up to 999.
    char name[16];
    snprintf(name, sizeof name, "m%03d", index);
    out += indent + "<node oor:name=\"" + name + "\" oor:op=\"replace\">\n";
    const std::string in = indent + "  ";
    if (e.Separator()) {
        Prop(out, in, "URL", "private:separator");
    } else {
        // An entry with children only opens its submenu, so its URL stays empty and clicking it
        // runs nothing.
        Prop(out, in, "URL", e.children.empty() ? e.Url() : "");
        Prop(out, in, "Title", e.label, true);
        Prop(out, in, "Target", "_self");
        Prop(out, in, "Context", "com.sun.star.text.TextDocument");
        if (e.dropDown) {
            // A combo box: the office's drop-down list box takes no selection from its
            // command's status (it shows its first item after every new list), while a
            // combo box shows the text it is sent, the current style's.
            Prop(out, in, "ControlType", "Combobox");
            // Written out here because Prop can only write strings and the width is a number.
            out += in + "<prop oor:name=\"Width\" oor:type=\"xs:long\"><value>" +
                   std::to_string(kWriterStyleListWidth) + "</value></prop>\n";
        }
        if (!e.children.empty()) {
            // The children are numbered from m000 again; they sit in a node of their own, so their
            // names do not clash with those of the outer level.
            out += in + "<node oor:name=\"Submenu\">\n";
            for (size_t i = 0; i < e.children.size(); ++i)
                Node(out, in + "  ", static_cast<int>(i), e.children[i]);
            out += in + "</node>\n";
        }
    }
    out += indent + "</node>\n";
}

// Writes one image node for a command, found by the entry's image name among the known sizes. The
// map done is shared by the recursive calls, so a command met in two places is written at its
// first place with a known image.
void Images(std::string &out, const std::vector<WriterMenuEntry> &entries, const std::string &folder,
            const std::vector<WriterImage> &sizes, std::map<std::string, bool> &done) {
    for (const WriterMenuEntry &e : entries) {
        Images(out, e.children, folder, sizes, done);
        // A submenu's own entry is skipped since it has no command URL to hang an image on; its
        // children were handled by the call above.
        if (e.image.empty() || !e.children.empty() || done[e.id])
            continue;
        for (const WriterImage &image : sizes) {
            if (image.name != e.image)
                continue;
            // Marked only when a known image was found, so an entry whose image is missing from
            // the list leaves its id free for a later one.
            done[e.id] = true;
            out += "      <node oor:name=\"" + Esc(e.id) + "\" oor:op=\"replace\">\n";
            Prop(out, "        ", "URL", e.Url());
            out += "        <node oor:name=\"UserDefinedImages\">\n";
            Prop(out, "          ", image.size == 16 ? "ImageSmallURL" : "ImageBigURL",
                 "%origin%/" + folder + "/" + image.name);
            out += "        </node>\n      </node>\n";
        }
    }
}

} // namespace

namespace {

// This product's groups in ribbon order, a separator between two groups.
std::vector<WriterMenuEntry> ShownEntries(const RibbonDefinition &ribbon, int product, bool toolbar) {
    // A separator is put before a group's entries only if something precedes them, and a group
    // without entries is passed over first. So the list never starts or ends with a separator and
    // never has two in a row.
    std::vector<WriterMenuEntry> out;
    for (const RibbonControl *group : ShownGroups(ribbon, product)) {
        std::vector<WriterMenuEntry> entries = GroupEntries(ribbon, *group, toolbar);
        if (entries.empty())
            continue;
        // A default entry has an empty id, which is what makes Separator() true.
        if (!out.empty())
            out.push_back({});
        out.insert(out.end(), entries.begin(), entries.end());
    }
    return out;
}

} // namespace

std::vector<WriterMenuEntry> WriterMenuFromRibbon(const RibbonDefinition &ribbon, int product) {
    std::vector<WriterMenuEntry> menu = ShownEntries(ribbon, product, false);
    // The ribbon keeps the instant-formatting switches on the bibliography sheet; the menu
    // also offers this product's own Instant Formatting dialog beside it.
    if (product == 2)
        for (size_t i = 0; i < menu.size(); ++i)
            if (menu[i].id == "VLFormatBibliographyDlg") {
                // The new entry lands directly behind the one found. Only the top level is
                // searched, so without that entry there the menu stays as it was. The id is the
                // family prefix "VL" plus a suffix that WriterExtraCommandOfUrl knows; change both
                // together.
                menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            WriterMenuEntry{"VLInstantFormattingDlg", "~Instant Formatting...", "", {}});
                // Leaves the loop at the first match, so the dialog is offered once.
                break;
            }
    return menu;
}

std::vector<WriterMenuEntry> WriterToolbarFromRibbon(const RibbonDefinition &ribbon, int product) {
    return ShownEntries(ribbon, product, true);
}

// The rest of the URL after the scheme is taken as a control id. Groups, menus and drop-downs give
// null even when their id exists, so a non-null result can be run. The pointer leads into the
// ribbon passed in.
const RibbonControl *RibbonControlOfUrl(const RibbonDefinition &ribbon, const std::string &url) {
    const std::string scheme = kWriterCommandScheme;
    if (url.compare(0, scheme.size(), scheme) != 0)
        return nullptr;
    const RibbonControl *c = FindRibbonControl(ribbon, url.substr(scheme.size()));
    return c && c->kind == "button" && c->HasAction() ? c : nullptr;
}

// Accepts only the kind that RibbonControlOfUrl refuses, so for one ribbon a URL never gets an
// answer from both.
const RibbonControl *RibbonStyleListOfUrl(const RibbonDefinition &ribbon, const std::string &url) {
    const std::string scheme = kWriterCommandScheme;
    if (url.compare(0, scheme.size(), scheme) != 0)
        return nullptr;
    const RibbonControl *c = FindRibbonControl(ribbon, url.substr(scheme.size()));
    return c && c->kind == "dropDown" ? c : nullptr;
}

// Products other than 1 and 2 all fall to "QV".
std::string WriterFamilyPrefix(int product) {
    return product == 1 ? "QVW" : product == 2 ? "VL" : "QV";
}

// With product 2, "vnd.vellicor.penroost:VLExcludeAuthor" gives ExcludeAuthor and the export name
// "VLExcludeAuthor"; with product 1 the prefix is "QVW" and the same URL gives None. On None the
// export name is left untouched, so look at the result first.
WriterExtraCommand WriterExtraCommandOfUrl(const std::string &url, int product, std::string *exportName) {
    const std::string scheme = kWriterCommandScheme;
    if (url.compare(0, scheme.size(), scheme) != 0)
        return WriterExtraCommand::None;
    const std::string name = url.substr(scheme.size());
    // Tested before the prefix is built because this name is the same for every product.
    if (name == kWriterSmartTagFormat) {
        if (exportName)
            exportName->clear();
        return WriterExtraCommand::SmartTagFormat;
    }
    const std::string prefix = WriterFamilyPrefix(product);
    static const std::pair<const char *, WriterExtraCommand> kCommands[] = {
        {"EditCitations", WriterExtraCommand::EditCitations},
        {"ExcludeAuthor", WriterExtraCommand::ExcludeAuthor},
        {"ExcludeYear", WriterExtraCommand::ExcludeYear},
        {"UpdateEditCitations", WriterExtraCommand::UpdateCitations},
        {"InstantFormattingDlg", WriterExtraCommand::InstantFormatting},
    };
    // The whole name is compared, not just its start: "QVWExcludeYear" does not pass for the "QV"
    // family although it begins with those letters.
    for (const auto &[suffix, command] : kCommands)
        if (name == prefix + suffix) {
            // Only this product has an Instant Formatting dialog of its own.
            if (command == WriterExtraCommand::InstantFormatting && product != 2)
                return WriterExtraCommand::None;
            if (exportName)
                *exportName = name;
            return command;
        }
    return WriterExtraCommand::None;
}

std::vector<WriterMenuEntry> WriterContextMenu(int product, const WriterTextContext &context,
                                               const std::u16string &smartTagVerb) {
    std::vector<WriterMenuEntry> out;
    const std::string prefix = WriterFamilyPrefix(product);
    // The submenu's id matches no command, but it must not be empty or the entry would count as a
    // separator. The three children use ids that WriterExtraCommandOfUrl recognizes for the same
    // product.
    if (context.citation)
        out.push_back({prefix + ".EditCitationsMenu",
                       "~Edit Citation(s)",
                       "",
                       {{prefix + "EditCitations", "Edit ~Citation(s)...", "", {}},
                        {prefix + "ExcludeAuthor", "Exclude ~Author", "", {}},
                        {prefix + "ExcludeYear", "Exclude ~Year", "", {}}}});
    // Without a verb text there would be nothing to show, so the entry is left out. Both
    // conditions may hold, and then the citation submenu comes first.
    if (context.temporaryCitation && !smartTagVerb.empty())
        out.push_back({kWriterSmartTagFormat, WriterLabel(vlcom::Utf16ToUtf8(smartTagVerb)), "", {}});
    return out;
}

// The node is named by kWriterToolbarResource, which ends in the toolbar node's name from
// WriterAddonsXcu. If one is renamed without the other, the title no longer belongs to the
// toolbar.
std::string WriterWindowStateXcu() {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Made by the build: the title of the Penroost toolbar. -->\n"
                      "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"WriterWindowState\" "
                      "oor:package=\"org.openoffice.Office.UI\">\n"
                      "  <node oor:name=\"UIElements\">\n    <node oor:name=\"States\">\n"
                      "      <node oor:name=\"" +
                      std::string(kWriterToolbarResource) + "\" oor:op=\"replace\">\n";
    Prop(out, "        ", "UIName", kWriterToolbarTitle, true);
    out += "      </node>\n    </node>\n  </node>\n</oor:component-data>\n";
    return out;
}

std::string WriterAddonsXcu(const RibbonDefinition &ribbon, int product, const std::string &imageFolder,
                            const std::vector<WriterImage> &imageSizes) {
    const std::vector<WriterMenuEntry> menu = WriterMenuFromRibbon(ribbon, product);
    const std::vector<WriterMenuEntry> toolbar = WriterToolbarFromRibbon(ribbon, product);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Made by the build from the ribbon definition. -->\n"
                      "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Addons\" "
                      "oor:package=\"org.openoffice.Office\">\n"
                      "  <node oor:name=\"AddonUI\">\n"
                      "    <node oor:name=\"OfficeMenuBar\">\n"
                      "      <node oor:name=\"vnd.vellicor.penroost.menu\" oor:op=\"replace\">\n";
    Prop(out, "        ", "Title", "Penroost", true);
    Prop(out, "        ", "Context", "com.sun.star.text.TextDocument");
    // The menu's entries sit one level deeper than the toolbar's: the menu bar gets a single
    // titled entry whose submenu they form, while the toolbar node holds its entries directly.
    out += "        <node oor:name=\"Submenu\">\n";
    for (size_t i = 0; i < menu.size(); ++i)
        Node(out, "          ", static_cast<int>(i), menu[i]);
    out += "        </node>\n      </node>\n    </node>\n"
           "    <node oor:name=\"OfficeToolBar\">\n"
           "      <node oor:name=\"vnd.vellicor.penroost.toolbar\" oor:op=\"replace\">\n";
    for (size_t i = 0; i < toolbar.size(); ++i)
        Node(out, "        ", static_cast<int>(i), toolbar[i]);
    out += "      </node>\n    </node>\n    <node oor:name=\"Images\">\n";
    // Walking the menu is enough for the toolbar's buttons, because each of them is in the menu
    // under the same URL. The style drop-down is not in the menu and gets no image here.
    std::map<std::string, bool> done;
    Images(out, menu, imageFolder, imageSizes, done);
    out += "    </node>\n  </node>\n</oor:component-data>\n";
    return out;
}

} // namespace penroost
