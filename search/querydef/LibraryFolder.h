// Where the query-definition library finds its files, and how it tells the user.
// The definitions lie in "xmlConfigFiles/" inside the library's folder (the folder
// of the module that holds this code: libkelvane.so, or the program that links the
// classes). Definition names are confined to that folder.
//
// Contract: folders end in "/". The folder override and the message reporter are
// process-wide values without a lock: set them before loading definitions.
#pragma once

#include "KelvaneApi.h"

#include <string>

namespace kelvane {

// The folder of the module that contains the given address, ending in "/"; with a
// null address, the folder of the running program. Empty when it cannot be found.
KELVANE_API std::string GetModuleFolder(const void *address_in_module);

// The library's folder: the override when one is set, else this module's folder.
KELVANE_API std::string library_folder();
// Replaces the library's folder (a trailing "/" is added); empty restores the
// module's own folder. For hosts that keep the definitions elsewhere, and tests.
KELVANE_API void set_library_folder(const std::string &folder);
// library_folder() + "xmlConfigFiles/".
KELVANE_API std::string definitions_folder();

// A definition name may name only a file directly inside the definitions folder:
// not empty, no "/" or "\", no NUL, not "." or "..".
KELVANE_API bool is_safe_definition_name(const std::string &name);
// The path of definition `name` + ".xml" in the definitions folder; false (path
// untouched) for a name that is not safe. Callers that delete or write definition
// files by name go through this.
KELVANE_API bool definition_file_path(const std::string &name, std::string &path);

// Messages for the user (the error-report notices, an unwritable file). The
// default reporter writes them to standard error; the program installs one that
// shows them through its prompt provider. Null restores the default.
using MessageReporter = void (*)(const std::string &message);
KELVANE_API void set_message_reporter(MessageReporter reporter);
void report_message(const std::string &message);

} // namespace kelvane
