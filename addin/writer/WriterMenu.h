// The add-in's commands as Writer shows them: the "Penroost" menu and toolbar made from the
// ribbon definition, in the ribbon's order and with its labels, and the configuration file
// (Addons.xcu) that puts them into Writer. Each entry's command is the URL
// "vnd.vellicor.penroost:<control id>", which the extension's protocol handler runs through
// the ribbon's own call-back.
//
// What the ribbon shows for a product is what the menu holds: the product's groups (the
// word processor's own group and the promotion are left out), one block per group with a
// separator between; a labelled menu of the ribbon becomes a submenu, a split button its
// default button followed by its menu's entries. The toolbar holds the group's buttons that
// stand on their own (no menu's entries) and the style drop-down, as a drop-down list box the
// office fills from the command's status (a menu cannot hold a list). Ribbon mnemonics ('&')
// become Writer's ('~').
#pragma once

#include "RibbonDefinition.h"

#include <string>
#include <vector>

namespace penroost {

inline constexpr char kWriterCommandScheme[] = "vnd.vellicor.penroost:";

struct WriterMenuEntry {
    std::string id;    // the ribbon control's id; empty for a separator
    std::string label; // with '~' for the mnemonic
    std::string image; // the ribbon's image name, or empty
    std::vector<WriterMenuEntry> children; // a submenu's entries (a submenu runs nothing)
    bool dropDown = false; // the style drop-down (toolbar only)
    bool Separator() const { return id.empty(); }
    std::string Url() const { return kWriterCommandScheme + id; }
};

std::vector<WriterMenuEntry> WriterMenuFromRibbon(const RibbonDefinition &ribbon, int product);
std::vector<WriterMenuEntry> WriterToolbarFromRibbon(const RibbonDefinition &ribbon, int product);

// The ribbon control a command URL names, or null (another scheme, an unknown id, or a
// control that runs nothing).
const RibbonControl *RibbonControlOfUrl(const RibbonDefinition &ribbon, const std::string &url);

// The ribbon's style drop-down a command URL names, or null.
const RibbonControl *RibbonStyleListOfUrl(const RibbonDefinition &ribbon, const std::string &url);

// The title the office shows on the floating toolbar, and the resource name it knows the
// toolbar by ("addon_" + the toolbar's node name in Addons.xcu).
inline constexpr char kWriterToolbarTitle[] = "Penroost";
inline constexpr char kWriterToolbarResource[] = "private:resource/toolbar/addon_vnd.vellicor.penroost.toolbar";
// The width in pixels of the style drop-down on the toolbar.
inline constexpr int kWriterStyleListWidth = 180;

// Addons.xcu for the menu and toolbar; images are named "%origin%/<imageFolder>/<image>"
// when `imageSizes` knows the image's size (16 pixels: small, otherwise large).
struct WriterImage {
    std::string name;
    int size = 0;
};
std::string WriterAddonsXcu(const RibbonDefinition &ribbon, int product, const std::string &imageFolder,
                            const std::vector<WriterImage> &imageSizes);
// WriterWindowState.xcu: the toolbar's title.
std::string WriterWindowStateXcu();

// Commands Writer offers beyond the ribbon's controls: Instant Formatting in this product's
// menu (after Bibliography Preferences), and those of the text's context menu. Each is the
// URL of a command export of the active family ("VLExcludeAuthor"), or of the smart tag's
// format verb.
inline constexpr char kWriterSmartTagFormat[] = "SmartTagFormat";
// The family prefix of a product's exports and ribbon ids: "QV", "QVW" or "VL".
std::string WriterFamilyPrefix(int product);
enum class WriterExtraCommand { None, EditCitations, ExcludeAuthor, ExcludeYear, UpdateCitations, InstantFormatting,
                                SmartTagFormat };
// What an extra command URL names; the export name it runs (empty for the smart tag's verb)
// goes to `exportName`. None for any other URL, an export of another family than
// `product`'s included.
WriterExtraCommand WriterExtraCommandOfUrl(const std::string &url, int product, std::string *exportName = nullptr);

// Writer's context menu of the text at the insertion point, as the word processor's context
// menus of fields and notes carry the add-in's entries: over a citation field the
// "Edit Citation(s)" submenu (Edit Citation(s)..., Exclude Author, Exclude Year, whose
// enabled and pressed states the commands' status gives); over a temporary citation the
// smart tag's verb. Nothing elsewhere.
struct WriterTextContext {
    bool citation = false;          // the insertion point is in a citation field
    bool temporaryCitation = false; // ... in a temporary citation the recognizer tags
};
std::vector<WriterMenuEntry> WriterContextMenu(int product, const WriterTextContext &context,
                                               const std::u16string &smartTagVerb);

} // namespace penroost
