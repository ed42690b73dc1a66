// Display colour schemes: one scheme of three colours per database id (1..16),
// from a table for low-colour displays or one for others, so that windows
// showing several databases can tint each database's rows.
//
// Contract: GetColors answers 0 (outputs unchanged) for no database or an id
// without a scheme. Stored as the entry count, then per entry the 16-bit id and
// the three 32-bit colours. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>

class TDBMDataBase;
class VLArchive;

struct CDBColorScheme {
    uint32_t color1 = 0;
    uint32_t color2 = 0;
    uint32_t color3 = 0;
    bool operator==(const CDBColorScheme &) const = default;
};

class CDBColorSchemeHandler {
public:
    // System colours the schemes answer with.
    static constexpr int kColorWindow = 5;
    static constexpr int kColorInactiveBorder = 11;

    // Loads the defaults for the current display.
    CDBColorSchemeHandler();

    void LoadDefaults(int lowColor);
    int IsLowColorDisplay() const;
    int GetColors(const TDBMDataBase *db, uint32_t &c1, uint32_t &c2, uint32_t &c3) const;
    void Serialize(VLArchive &ar);

    int GetCount() const { return static_cast<int>(fSchemes.size()); }
    const CDBColorScheme *Lookup(uint16_t id) const;

    // The number of colours the display shows (-1: no palette, the default).
    static void SetDisplayColorCount(int colors);
    // A system colour by index (window colour white, inactive border grey).
    static uint32_t GetSystemColor(int index);
    static void SetSystemColor(int index, uint32_t color);

private:
    std::map<uint16_t, CDBColorScheme> fSchemes;
};
