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

} // namespace penroost
