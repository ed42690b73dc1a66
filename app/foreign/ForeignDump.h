// Opening a foreign database by its file extension, and its references and
// key lists as tagged text (what vl-foreign-dump prints).
#pragma once

#include <memory>
#include <string>

class TDBMDataBase;
class TAlienFrame;

namespace foreign {

// A closed adapter for the path's extension (".tdt", ".qvl"), or null.
std::unique_ptr<TAlienFrame> MakeForeignDatabase(const std::string &path);
// Every reference in record order: "%0 type", then one "%X text" line per
// field value (one per term of a term list), a blank line after each.
std::string DumpReferences(TDBMDataBase &db);
// The five key lists: "# key label" and each term with its record positions.
std::string DumpKeys(TDBMDataBase &db);

} // namespace foreign
