// Colour schemes of the open databases.
#include "database/access/CDBColorScheme.h"

#include <map>

#include "VLArchive.h"
#include "database/model/TDBMDataBase.h"

namespace {
// Keeps a table of colours per database id and a process-wide set of system colours. A handler
// fills its table from one of two built-in sets, chosen by the display colour count held here, and
// Serialize can later store it or load entries over it. GetColors uses the table only to decide
// whether an id is known; the colours it hands out are the system colours. The display count is
// read when a handler is constructed, so a later change does not reload existing handlers.
int gDisplayColors = -1;

// The map is built on the first call, so it is ready even for code that runs during static
// initialisation.
std::map<int, uint32_t> &SystemColors() {
    static std::map<int, uint32_t> colors = {
        {CDBColorSchemeHandler::kColorWindow, 0x00FFFFFF},
        {CDBColorSchemeHandler::kColorInactiveBorder, 0x00D4D0C8},
    };
    return colors;
}

// Colours as 0x00BBGGRR.
constexpr CDBColorScheme kBright[16] = {
    {0x0000FFFF, 0x00000000, 0x00000000}, {0x0000FF00, 0x00000000, 0x00000000},
    {0x00FFFF00, 0x00000000, 0x00000000}, {0x00FF00FF, 0x00000000, 0x00000000},
    {0x000080FF, 0x00000000, 0x00000000}, {0x00FF8080, 0x00000000, 0x00000000},
    {0x0080FF80, 0x00000000, 0x00000000}, {0x008080FF, 0x00000000, 0x00000000},
    {0x00C0C0C0, 0x00000000, 0x00000000}, {0x0000C0C0, 0x00000000, 0x00000000},
    {0x00C000C0, 0x00000000, 0x00000000}, {0x00C0C000, 0x00000000, 0x00000000},
    {0x0000C000, 0x00000000, 0x00000000}, {0x00C00000, 0x00FFFFFF, 0x00FFFFFF},
    {0x000000C0, 0x00FFFFFF, 0x00FFFFFF}, {0x00808080, 0x00FFFFFF, 0x00FFFFFF},
};
constexpr CDBColorScheme kPale[16] = {
    {0x00E0FFFF, 0x00000000, 0x00000000}, {0x00E0FFE0, 0x00000000, 0x00000000},
    {0x00FFFFE0, 0x00000000, 0x00000000}, {0x00FFE0FF, 0x00000000, 0x00000000},
    {0x00E0F0FF, 0x00000000, 0x00000000}, {0x00FFF0E0, 0x00000000, 0x00000000},
    {0x00F0FFF0, 0x00000000, 0x00000000}, {0x00F0F0FF, 0x00000000, 0x00000000},
    {0x00F0F0F0, 0x00000000, 0x00000000}, {0x00E8F8F8, 0x00000000, 0x00000000},
    {0x00F8E8F8, 0x00000000, 0x00000000}, {0x00F8F8E8, 0x00000000, 0x00000000},
    {0x00E8F8E8, 0x00000000, 0x00000000}, {0x00F8E8E8, 0x00000000, 0x00000000},
    {0x00E8E8F8, 0x00000000, 0x00000000}, {0x00E8E8E8, 0x00000000, 0x00000000},
};
} // namespace

void CDBColorSchemeHandler::SetDisplayColorCount(int colors) {
    gDisplayColors = colors;
}

// An index without an entry gives 0, which is black. SetSystemColor adds such an index instead of
// refusing it.
uint32_t CDBColorSchemeHandler::GetSystemColor(int index) {
    auto it = SystemColors().find(index);
    return it == SystemColors().end() ? 0 : it->second;
}

void CDBColorSchemeHandler::SetSystemColor(int index, uint32_t color) {
    SystemColors()[index] = color;
}

CDBColorSchemeHandler::CDBColorSchemeHandler() {
    LoadDefaults(IsLowColorDisplay());
}

// The value -1 has to be ruled out first, since it is also below 256. A count of 16 is low, 256 is
// not.
int CDBColorSchemeHandler::IsLowColorDisplay() const {
    return gDisplayColors != -1 && gDisplayColors < 256;
}

// Clearing first also drops ids outside 1 to 16 that a load may have added. Ids start at 1 and the
// table at 0, so id 16 takes entry 15.
void CDBColorSchemeHandler::LoadDefaults(int lowColor) {
    fSchemes.clear();
    const CDBColorScheme *table = lowColor ? kBright : kPale;
    for (uint16_t id = 1; id <= 16; ++id)
        fSchemes[id] = table[id - 1];
}

const CDBColorScheme *CDBColorSchemeHandler::Lookup(uint16_t id) const {
    auto it = fSchemes.find(id);
    return it == fSchemes.end() ? nullptr : &it->second;
}

int CDBColorSchemeHandler::GetColors(const TDBMDataBase *db, uint32_t &c1, uint32_t &c2, uint32_t &c3) const {
    if (!db)
        return 0;
    int id = db->GetId();
    // The range is checked before the cast: 0x10001 would otherwise shrink to 1 and match the
    // scheme of another id.
    if (id < 0 || id > 0xFFFF || !Lookup(static_cast<uint16_t>(id)))
        return 0;
    c1 = GetSystemColor(kColorWindow);
    c2 = GetSystemColor(kColorInactiveBorder);
    c3 = GetSystemColor(kColorInactiveBorder);
    return 1;
}

void CDBColorSchemeHandler::Serialize(VLArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(fSchemes.size()));
        for (const auto &[id, s] : fSchemes) {
            ar.WriteWord(id);
            ar.WriteDWord(s.color1);
            ar.WriteDWord(s.color2);
            ar.WriteDWord(s.color3);
        }
        return;
    }
    // Loaded entries go over those present: an id in the archive replaces its scheme, and ids it
    // does not name keep theirs.
    uint32_t n = ar.ReadCount();
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t id = ar.ReadWord();
        CDBColorScheme s;
        s.color1 = ar.ReadDWord();
        s.color2 = ar.ReadDWord();
        s.color3 = ar.ReadDWord();
        fSchemes[id] = s;
    }
}
