// The rules of the reference type and field label editor that do not depend on its grids:
// copying one definition into another (types' names and flags, fields' labels, flags and
// order), copying a database's definition into another database, finding a field by its
// generic label, and the checks on type names, field labels and the two databases of a copy.
//
// Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

class TDBMDataBase;
class TDBMDatabaseDef;

namespace fieldtypeedit {
constexpr int kTypes = 35, kFields = 37, kGenericType = 33;
constexpr size_t kMaxLabel = 255;
} // namespace fieldtypeedit

// Marks every type and field of `target` excluded, then copies each type of `source` (in the
// source's type order) into the same type number: its name and included flag, and for each of
// its fields in its order the label, included and mandatory flags, with the field's position.
// The target's remaining order positions list its other fields in their old order, so that no
// field is listed twice. The target's type order is kept.
void CopyDefinition(const TDBMDatabaseDef &source, TDBMDatabaseDef &target);
// 1 when both databases share one definition object (nothing done); else copies the source's
// definition into the target's and answers the target's save (0 or the engine's code).
int CopyDatabaseDefinition(TDBMDataBase &source, TDBMDataBase &target);

// A field label as the editor shows it: with numbers "[%d] %s" (two digits).
std::string FieldDisplayLabel(int field, const std::string &label, bool showNumbers);
// The field whose generic label (type 33 of `def`), in display form, is exactly `display`;
// 0 when none is.
int FindFieldByGenericLabel(const TDBMDatabaseDef &def, const std::string &display, bool showNumbers);

// The checks of the two grids' edits: "" when the text may stay, else the message. `others`
// are the names (labels) of the other rows, compared without regard to case.
std::string CheckTypeName(const std::string &name, const std::vector<std::string> &others);
std::string CheckFieldLabel(const std::string &label, const std::vector<std::string> &others);

// The checks of the copy dialog's two paths: each is made absolute against `currentDir` when
// it has no folder, must name an existing native database, and the two must be different
// files (compared by identity, not by spelling). "" when they pass, else the message; the
// paths come back as base paths (cut at ".vld").
std::string CheckCopyDefinitionPaths(std::string &source, std::string &target, const std::string &currentDir);
