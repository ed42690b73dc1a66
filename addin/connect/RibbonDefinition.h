// The ribbon definition the add-in hands the word processor: the built-in one (RibbonUI.xml,
// compiled in) or the file the "CustomRibbonUI" profile value names. A custom file is read
// as the user's own data and checked before it is used: it must be well-formed ribbon XML
// whose call-backs are the connection object's own and whose buttons run commands of the
// add-in's export table (never any other symbol of the library). A file that fails the
// check is not used; the built-in definition is, and the reasons are reported.
//
// Thread: user-interface thread (the parsing keeps no state).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace penroost {

// The ribbon call-backs of the connection object, in dispatch-id order (1..19).
inline constexpr const char *kRibbonCallbacks[] = {
    "OnLoadRibbon",         "OnLoadImage",     "OnButtonPressed",    "GetImage",          "GetLabel",
    "GetVisible",           "GetStyleEnabled", "GetStyleCount",      "GetStyleLabel",     "GetStyleScreentip",
    "GetSelectedStyle",     "OnSelectStyle",   "GetButtonEnabled",   "GetButtonLabel",    "GetButtonImage",
    "GetButtonDescription", "GetButtonKeytip", "GetButtonScreentip", "GetButtonSupertip",
};
// The dispatch id (1..19) of a call-back name, compared without regard to letter case
// ("GetStyleScreenTip" is GetStyleScreentip); 0 for another name.
int RibbonCallbackId(std::string_view name);

// One element of the definition that has an id (or idMso), in document order.
struct RibbonControl {
    std::string kind;     // element name: tab, group, button, splitButton, menu, dropDown...
    std::string id;       // id, or idMso for the word processor's own controls
    bool builtIn = false; // named by idMso
    std::string tag, label, image, screentip, supertip;
    std::string group;  // the group (or tab, for groups) that holds it
    std::string inside; // the nearest splitButton, menu or dialogBoxLauncher holding it
    std::vector<std::pair<std::string, std::string>> callbacks; // attribute, call-back name
    // The command a button runs: its tag, or its id when the tag is empty.
    const std::string &Command() const { return tag.empty() ? id : tag; }
    bool HasAction() const;
};

struct RibbonDefinition {
    std::vector<RibbonControl> controls;
    std::vector<std::string> rootCallbacks; // onLoad, loadImage of customUI
};

// The control of that id in the definition, or null.
const RibbonControl *FindRibbonControl(const RibbonDefinition &ribbon, const std::string &id);

// Parses a definition; false with a reason when the text is not well-formed or its root is
// not customUI.
bool ParseRibbon(std::string_view xml, RibbonDefinition &out, std::string &error);
// The reasons a parsed definition may not be used (empty: it may): unknown call-backs, and
// buttons whose command is not one of the add-in's exports.
std::vector<std::string> CheckRibbon(const RibbonDefinition &ribbon);

// The built-in definition (UTF-8).
std::string_view BuiltinRibbonXml();

// The text of a custom ribbon file as UTF-8: UTF-8 as it is (a byte-order mark dropped),
// UTF-16 with a byte-order mark converted. False when the file cannot be read.
bool ReadCustomRibbonFile(const std::string &path, std::string &xml, std::string &error);

// What GetCustomUI hands out: the custom file when `customPath` names a readable file that
// passes the check, else the built-in definition; `problems` lists why a custom file was
// not used (nothing for an empty path or a missing file, which simply fall back).
std::string ChooseRibbonXml(const std::string &customPath, std::vector<std::string> &problems);

// The visibility rule of GetVisible: the word processor's citations group follows
// `showCitations`; the promotion group is hidden for the web edition (1) and otherwise needs
// both switches; every other control shows when its id begins with the product's family
// prefix ("QV.", "QVW.", "VL.", compared case-sensitively).
bool RibbonControlVisible(const std::string &id, int product, bool showCitations, bool showPromo);

// A listing of the definition for people: one line per control, indented by nesting, with
// its label, image, command and visibility for `product` (0, 1 or 2).
std::string DescribeRibbon(const RibbonDefinition &ribbon, int product);

} // namespace penroost
