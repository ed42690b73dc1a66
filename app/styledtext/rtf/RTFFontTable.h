// RTFFontTable: the font table through which styled text refers to fonts by a
// small index, and the registry of installed fonts that supplies a new face's
// character set.
//
// Contract: a table holds at most Capacity() entries, in order of registration
// (an entry's position is its font index), with a face-name index kept sorted
// byte-wise (case counts) for binary search. Entries are never removed one by
// one; Clear() empties the table. Used on the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One font: character set, family (0x00 unknown, 0x10 roman, 0x20 swiss,
// 0x30 modern, 0x40 script, 0x50 decorative), pitch (0 default, 1 fixed,
// 2 variable) and the face name.
struct RTFFontEntry {
    uint8_t charSet = 0;
    uint8_t family = 0;
    uint8_t pitch = 0;
    std::string faceName;

    bool operator==(const RTFFontEntry &) const = default;
};

class RTFFontTable {
public:
    explicit RTFFontTable(int capacity);

    int Capacity() const { return fCapacity; }
    int Count() const { return static_cast<int>(fEntries.size()); }
    const RTFFontEntry &At(int index) const { return fEntries[static_cast<size_t>(index)]; }
    RTFFontEntry &At(int index) { return fEntries[static_cast<size_t>(index)]; }

    // Index of the entry with exactly this face name, -1 when absent.
    int Find(const std::string &faceName) const;
    // Appends an entry and answers its index; -1 when the table is full.
    int Add(const RTFFontEntry &entry);
    void Clear();
    // Unique across all tables and changed by every entry added and every Clear(), so that
    // what was read through a table can be remembered while it stays the same.
    uint64_t Generation() const { return fGeneration; }

private:
    int fCapacity;
    uint64_t fGeneration;
    void Touch();
    std::vector<RTFFontEntry> fEntries;
    std::vector<int> fSorted; // entry indexes ordered by face name
};

// Capacity of every font table: the number of installed font families when that
// exceeds 600 (plus one), else 600.
int RTFFontTableCapacity();

// Number of font families the current printer offers; 0 when there is no printer.
// This system prints through its own device, so no printer fonts are counted.
int CountPrinterFonts();

// Character set of an installed face (2 for symbol fonts), 0 when unknown.
uint8_t InstalledFontCharSet(const std::string &faceName);
// Records the character set of an installed face, for faces the built-in list
// does not know.
void RegisterInstalledFont(const std::string &faceName, uint8_t charSet);

// RTF family control word for a family byte: "\froman" for 0x10 ... "\fnil".
const char *RTFFamilyWord(uint8_t family);
