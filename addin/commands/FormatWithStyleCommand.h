// The style list's two commands: the style a document shows as chosen, and formatting the
// active document with a style picked from the list.
//
// Thread: user-interface thread.
#pragma once

#include <string>

namespace penroost {

// The active document's layout style once the add-in has formatted it (it holds its
// instant-formatting settings then); otherwise the library program's current style.
std::u16string GetCurrentStyleName();

// The active document's layout takes the style (and, with this product active, the style's
// own layout defaults: font, size, title, spacing), then the document is formatted with it.
// The usual checks first: a document window, an open library; background formatting paused.
void FormatWithStyleCommand(const std::u16string &style);

} // namespace penroost
