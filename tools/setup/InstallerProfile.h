// The installer's hand-over file (Installer.ini) and other profile files in UTF-16
// little-endian with the byte-order mark: sections in brackets, "key=value" lines, kept in
// the order they were written. Keys are matched ignoring ASCII case, as profile files are.
//
// Contract: a file that does not read as UTF-16LE with its mark reads as empty; every write
// replaces the file whole (a temporary file renamed over it), so a failed write leaves the
// old file. One thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CInstallerProfile {
public:
    // Reads `path`; false (and empty) when it is missing, a folder or not UTF-16LE.
    bool Load(const std::string &path);
    // Writes the whole profile to `path`. False when it could not be written.
    bool Save(const std::string &path) const;

    // The value, or empty when the section or key is missing.
    std::u16string Get(std::u16string_view section, std::u16string_view key) const;
    bool Has(std::u16string_view section, std::u16string_view key) const;
    // Replaces the key's value in place, or appends the key to its section (the section
    // appended at the end when new).
    void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    // The bytes of an empty profile file: the byte-order mark alone.
    static std::string EmptyFileBytes() { return "\xFF\xFE"; }

private:
    struct Section {
        std::u16string name;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
    };
    Section *Find(std::u16string_view name);
    const Section *Find(std::u16string_view name) const;

    std::vector<Section> m_sections;
};

// The key's text of section "Installer" of the file at `path`, at most 8,191 characters;
// empty when the path is empty, missing, a folder or has no such key (UTF-8).
std::string ReadInstallerValue(const std::string &path, const std::string &key);
// Sets the key in section "Installer", creating the file with its mark when missing.
bool WriteInstallerValue(const std::string &path, const std::string &key, const std::string &value);
