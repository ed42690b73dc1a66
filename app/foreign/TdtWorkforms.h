// The second sibling product's workforms: each names the 45 fields of the
// records that carry its type code. They live in workform files ("*.pwf",
// "*.frm") in the folders that the sibling's installation and settings name;
// a code that no workform has uses the built-in "<Default>" workform.
//
// Workform file (archive, little-endian): u32 0x005CF4B4, u32 0x009AC10C, two
// reserved words, u16 kind 0x8004, u16 version (at most 0x300), the name and a
// second text (archive strings), u16 type code, 6 bytes of field-presence bits
// (bit n % 8 of byte n / 8 for field n, 1..45), 45 label strings.
//
// Contract: read only. The process-wide set is loaded once, on first use;
// files that cannot be read are skipped and listed in Problems(). The set is
// not changed after loading.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foreign/TdtFile.h"

namespace tdt {

constexpr uint16_t kWorkformKind = 0x8004;
constexpr uint16_t kWorkformVersion = 0x300;
constexpr size_t kWorkformNameMax = 63;

struct CWorkform {
    std::string name;
    int typeCode = -1;
    std::array<std::string, kFieldCount> labels; // "---" for a field the workform does not use
};

// "<Default>", code -1, the generic labels.
const CWorkform &DefaultWorkform();
// A workform file's bytes: 0, foreign::kBadHeader or foreign::kDamagedFile.
int ParseWorkformFile(const std::string &bytes, CWorkform &out);

class CWorkformSet {
public:
    // Adds the workforms of each folder in order ("*.pwf" before "*.frm", by
    // name within each); the first workform of a code wins.
    void LoadFolders(const std::vector<std::string> &folders);
    void Add(const CWorkform &workform);
    // The first workform with the code, else the default one.
    const CWorkform &Find(int typeCode) const;
    size_t Count() const { return fWorkforms.size(); }
    // One line per file that could not be read: the path and the reason.
    const std::vector<std::string> &Problems() const { return fProblems; }

private:
    std::vector<CWorkform> fWorkforms;
    std::vector<std::string> fProblems;
};

// The workform folders in search order, each once: "Forms" beside this
// program, beside the sibling's program (its settings, then its ini file),
// and the folders its settings and ini file list.
std::vector<std::string> WorkformFolders();
// The process-wide set, loaded from WorkformFolders() on first use.
const CWorkformSet &LoadAllWorkforms();
// The label of field n (1..45) in the workform of a code.
const std::string &GetWorkformLabel(int typeCode, int n);

} // namespace tdt
