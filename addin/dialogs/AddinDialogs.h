// Installs the add-in's dialogs where the commands look for them: the format-bibliography
// dialog (this product's sheet when it serves the add-in, else the sibling products' sheet)
// and the find dialog that matches typed citations.
// Called once when the add-in starts, before any command runs.
//
// Thread: user-interface thread.
#pragma once

#include "FormatDocument.h"

#include <memory>

namespace penroost {

// The format-bibliography dialog the commands run.
std::shared_ptr<IFormatBibliographyDialog> MakeFormatBibliographyDialog();
void RegisterAddinDialogs();

} // namespace penroost
