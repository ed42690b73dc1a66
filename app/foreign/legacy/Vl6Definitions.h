// The definitions of an old database: up to 33 reference types over 31 field
// numbers, the 31-byte definition of every field of every type, display orders,
// type names and the layouts by which references are stored. Loaded from and saved
// to a definition file ("Vellicor0.Dat" in the database's folder).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace legacy {

constexpr int kTypes = 33;
constexpr int kFields = 31;
constexpr std::size_t kFieldDefBytes = 31;
constexpr std::size_t kListASlots = 6;
constexpr std::size_t kListBSlots = 68;

// Statuses of the definition loader and saver besides file-system results.
constexpr int kDefBadVersion = 101;
constexpr int kDefShortRead = 2000;
constexpr int kDefShortWrite = 2002;
constexpr int kDefFileMissing = 2;

// Kinds of field (byte 26 of a field definition).
enum Vl6FieldKind : std::uint8_t {
    kKindType = 1,
    kKindRefId = 2,
    kKindTermList = 3,
    kKindText = 4,
    kKindFreeText = 5,
    kKindDate = 6,
    kKindNumber = 7,
    kKindJournal = 8,
    kKindReprint = 9,
    kKindThreeA = 10,
    kKindThreeB = 11,
};

// One entry of a stored-part layout: storage kind 0 to 15, size or longest text m,
// whether it holds a part id, and the field (or part) number.
struct Vl6LayoutEntry {
    std::uint8_t kind = 0;
    std::uint16_t size = 0;
    bool partId = false;
    std::uint8_t number = 0;
};

// n entries; a record of the older form holds only the first `older` (0: all).
struct Vl6Layout {
    std::vector<Vl6LayoutEntry> entries;
    std::uint16_t older = 0;
};

using Vl6FieldDef = std::array<std::uint8_t, kFieldDefBytes>;

class Vl6Definitions {
public:
    // Reads a definition file into fresh tables; on failure nothing stays loaded.
    // Statuses: 0, kDefFileMissing, kDefBadVersion, kDefShortRead.
    int load(const std::string &path);
    // Statuses: 0, an errno of creation, kDefShortWrite.
    int save(const std::string &path) const;
    void clear();
    bool loaded() const { return loaded_; }

    // ---- lookups (t: 1..33, f: 1..31); a field outside its type has no definition ----
    bool fieldPresent(int t, int f) const;
    const Vl6FieldDef *fieldDefinition(int t, int f) const;
    std::uint8_t fieldKind(int t, int f) const;
    // Key number (bytes 27-28) and key flag (byte 29) of a term-list field.
    bool termListKey(int t, int f, int &key, std::uint8_t &flag) const;
    std::uint8_t dateKeyFlag(int t, int f) const;
    std::string typeName(int t) const; // at most 80 characters
    bool typeInOrder(int t) const;
    std::uint8_t orderedType(int place) const; // place 0..32; 0 past the end
    // The next field of t's display order from place (1-based) on that belongs to t;
    // place is advanced past it. False when none is left.
    bool nextOrderedField(int t, int &place, int &field, std::uint8_t &attribute) const;
    std::uint8_t fieldAttribute(int t, int f) const;
    // Stored-part layouts: A for parts 0 to 2, B[t] for part 3.
    const Vl6Layout &partLayout(int part, int t) const;
    // Which stored part holds field f: 0, 1, 2 or 3.
    int partOfField(int f) const;

    // ---- building tables (fixtures and conversion) ----
    std::uint32_t fieldSet(int t) const { return valid(t) ? fieldSets_[t] : 0; }
    void setField(int t, int f, const Vl6FieldDef &def);
    void setTypeName(int t, std::string name);
    void setTypeOrder(const std::vector<std::uint8_t> &types);
    void setFieldOrder(int t, const std::vector<std::pair<std::uint8_t, std::uint8_t>> &pairs);
    void setGroupSets(std::uint32_t part0, std::uint32_t part1, std::uint32_t part2);
    void setLayoutA(int slot, Vl6Layout layout);
    void setLayoutB(int t, Vl6Layout layout);
    void markLoaded() { loaded_ = true; }

    // The definitions a new database starts with: "Journal Article" (type 1) and
    // "Book" (type 2); authors in key 1, keywords in key 2, editors in keys 4 and 5,
    // indexed years in key 6, journals in key 3.
    static Vl6Definitions standard();

    // A field definition from its parts.
    static Vl6FieldDef makeFieldDef(std::string_view label, std::uint8_t kind, std::uint16_t key = 0,
                                    std::uint8_t indexClass = 0, std::int16_t length = 0);

private:
    static bool valid(int t) { return t >= 1 && t <= kTypes; }
    static bool validField(int f) { return f >= 1 && f <= kFields; }

    bool loaded_ = false;
    std::array<std::uint32_t, kTypes + 1> fieldSets_{}; // entry 0: part-0 group
    std::uint32_t group1_ = 0, group2_ = 0;
    std::array<std::uint8_t, 9 * 32> classBlocks_{};
    std::array<std::uint8_t, kTypes> typeOrder_{};
    std::array<std::array<std::uint8_t, 62>, kTypes + 1> fieldOrders_{};
    std::array<std::optional<std::string>, kTypes + 1> typeNames_{};
    std::array<Vl6Layout, kListASlots> listA_{};
    std::array<Vl6Layout, kListBSlots> listB_{};
    std::array<std::array<std::optional<Vl6FieldDef>, kFields + 1>, kTypes + 1> defs_{};
};

} // namespace legacy
