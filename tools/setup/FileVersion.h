// The version of an installed program or library, read from the version note the build embeds
// in each ELF file, and the comparison of two files' versions.
//
// The note: section ".note.vellicor.version" (type SHT_NOTE), owner "Vellicor", type 1; its
// descriptor is a list of "Name=Text" entries, each ended by a NUL ("FileVersion=12.0.0.2401",
// "ProductName=Vellicor", ...). The numbers come from "FileVersion" in one of the forms
// "%d.%d.%d.%d", "%d.%d.%d (Bld %d)", "%d.%d.%db%d (Bld %d)" and "%d.%d.%drc%d (Bld %d)".
//
// Contract: reading never throws; a file that is missing, is no ELF file or carries no note
// reads as false with everything empty. One thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

inline constexpr char kVersionNoteSection[] = ".note.vellicor.version";
inline constexpr char kVersionNoteOwner[] = "Vellicor";
inline constexpr uint32_t kVersionNoteType = 1;

class CFileVersionInfo {
public:
    virtual ~CFileVersionInfo() = default;
    virtual void Reset();

    // True when the file's note was read; fills the texts and the four numbers.
    bool Read(const std::string &path);
    // Takes the entries of a note's descriptor (the bytes after its name).
    void ReadDescriptor(const std::string &descriptor);

    // "CompanyName", "FileVersion", "ProductName", ...; empty when the note has none.
    std::string Text(const std::string &name) const;

    int32_t major = 0, minor = 0, revision = 0, build = 0;

private:
    void ParseFileVersion();
    std::map<std::string, std::string> m_texts;
};

// The descriptor of a note holding `texts` (the build's and the tests' one encoder).
std::string EncodeVersionDescriptor(const std::map<std::string, std::string> &texts);

// True when the first file's version (major, minor, revision, build, in that order) is greater
// than the second's; a file whose version cannot be read counts as 0.0.0.0.
bool IsVersionNewer(const std::string &first, const std::string &second);
