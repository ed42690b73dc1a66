// The installer's settings helpers over the three roots: the user's, the classes and the
// machine's. The machine root is opened for writing (the installer alone writes it); the others
// are the running user's. An empty value name is the key's unnamed value.
//
// Contract: nothing throws; reads that fail give the empty text or 0. One thread.
#pragma once

#include <memory>
#include <string>

#include "VlSettings.h"

namespace setup {

std::shared_ptr<vl::settings::Store> StoreFor(vl::settings::Root root);

// The text of a string value, a multi-string's strings joined by line feeds; else empty.
std::string ReadText(vl::settings::Root root, const std::string &key, const std::string &name);
// Creates the key when missing; true when the value was written.
bool WriteText(vl::settings::Root root, const std::string &key, const std::string &name,
               const std::string &text);
bool WriteNumber(vl::settings::Root root, const std::string &key, const std::string &name, uint32_t number);
// Deletes the value `name` of `key`, or when there is none, its subkey `name` when that has
// no subkeys. True when one of them went.
bool DeleteValueOrKey(vl::settings::Root root, const std::string &key, const std::string &name);
// How many string values of `key` hold exactly `text` (case-sensitive).
int CountValuesEqual(vl::settings::Root root, const std::string &key, const std::string &text);
// Deletes `key` and, going up, each parent below `stop` that it left empty (no values, no
// subkeys). A key that still holds values or subkeys stays.
void PruneEmptyKeys(vl::settings::Root root, std::string key, const std::string &stop);

} // namespace setup
