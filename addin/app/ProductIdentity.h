// Which library product serves the add-in, and everything that differs by product: the
// server factory, the display name, the prefix of ribbon and field identifiers, the class
// identifier of the running desktop program, six message replacements and the texts of the
// keyboard-shortcut commands. Every function asks "Active Application" at the moment of the
// call, so a change of the preference takes effect at once.
//
// Thread: user-interface thread.
#pragma once

#include "AddinPrefs.h"
#include "ComTypes.h"
#include "ServerInterfaces.h"
#include "WebServer.h"

#include <string>

namespace penroost {

// The server factories of the three families (the web edition's is CreateQVWebServer).
ServerFactory SiblingServerFactory();
ServerFactory WebServerFactory();
ServerFactory ThisProductServerFactory();

// The product a stored value stands for: 1 and 2 as they are, any other value 0.
int32_t NormalizedProduct(int32_t value);

ServerFactory GetActiveServerFactory();
bool IsWebEditionActive();
std::u16string GetProductDisplayName();
std::u16string GetFieldPrefix();
vlcom::Guid GetLibraryProgramClsid();
// The replacement of a product-naming message while this product is active; else the id.
unsigned MapStringIdForProduct(unsigned id);
// The text of a product-naming message for the active product.
std::u16string LoadProductString(unsigned id);
// "name\nmenu text\nlabel\ndescription" of a command key for the active product; empty
// when the product has no such command or the key is unknown.
std::u16string GetCommandString(int commandKey);

} // namespace penroost
