// Routines the add-in's commands share between themselves and the server link: making
// sure a library is open, choosing a library file, texts that carry the active product's
// name, the products' word-processor templates, key codes for key bindings, and citation
// fields for matched temporary citations.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "ServerInterfaces.h"
#include "Variant.h"
#include "WordModel.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace penroost {

class WTDocumentImp;
class TempCitationParser;

// True when the current product has a library open, or the user opened one now; false
// when the user cancelled the choice (the commands then stop silently). A product that
// cannot be reached raises a COM error.
bool PromptOpenLibraryIfNone();
// The library routines' form of RequireServer: "The library program is not available." (E_FAIL),
// as the routines that resolve temporary citations report it.
WT::TCounted<WT::IServer> RequireLibraryServer();
// The file chooser for a library; true with the full path on OK.
bool PromptForLibraryFile(std::u16string &path, const std::u16string &initialFolder);

// The pattern with its one placeholder ("%ls" or "%s") replaced by the product's display
// name; the pattern is never used as a format string.
std::u16string FormatWithProductName(const std::u16string &pattern);
void SetWindowTextFormatted(CWnd &window, const std::u16string &pattern);
void ApplyProductNameToWindowText(CWnd &window);
std::u16string LoadStringWithProductName(unsigned id);

// The per-user folder that holds the products' templates (made when missing).
std::string GetQuiverlyDataFolder();
// The template of a product (0 sibling, 1 web edition, 2 this product): ".dot" before the
// word processor's version 12, ".dotm" from 12 on.
std::string GetWordTemplatePath(int productIndex);
std::string GetActiveWordTemplatePath();

// The word processor's key code of a virtual key with modifier flags (0x400 Alt, 0x100
// Control, 0x200 Shift); 0 for no key, and for a key without modifiers other than F1..F16.
int MakeWordKeyBinding(unsigned virtualKey, unsigned flags);

struct MatchedTempCitation {
    std::shared_ptr<wordproc::Range> range;
    std::vector<WT::Citation> citations;
};
// Replaces each matched temporary citation, last first, by a citation field showing its
// citations in the syntax; false when the user cancelled the progress.
bool InsertMatchedCitationFields(WTDocumentImp &document, const std::vector<MatchedTempCitation> &matched,
                                 const TempCitationParser &syntax, int progressBase);

// A 16-bit integer from an automation value: an I2 as it is, any other converted; a value
// that does not convert raises a COM error.
int16_t VariantToShort(const vlcom::Variant &value);

} // namespace penroost
