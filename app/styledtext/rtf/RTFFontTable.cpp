// Font tables of the RTF reader and the registry of installed faces.
// Lookup is a binary search over an index sorted by face name, so that tables
// of several hundred fonts stay cheap to search for every font change.
#include "RTFFontTable.h"

#include "VlNameTable.h"

#include <algorithm>
#include <map>

void RTFFontTable::Touch() {
    static uint64_t next = 0;
    fGeneration = ++next;
}

RTFFontTable::RTFFontTable(int capacity) : fCapacity(capacity < 1 ? 1 : capacity) {
    Touch();
    fEntries.reserve(static_cast<size_t>(fCapacity));
    fSorted.reserve(static_cast<size_t>(fCapacity));
}

int RTFFontTable::Find(const std::string &faceName) const {
    auto it = std::lower_bound(fSorted.begin(), fSorted.end(), faceName,
                               [this](int idx, const std::string &name) { return At(idx).faceName < name; });
    if (it != fSorted.end() && At(*it).faceName == faceName)
        return *it;
    return -1;
}

int RTFFontTable::Add(const RTFFontEntry &entry) {
    if (Count() >= fCapacity)
        return -1;
    int index = Count();
    fEntries.push_back(entry);
    Touch();
    auto it = std::upper_bound(fSorted.begin(), fSorted.end(), entry.faceName,
                               [this](const std::string &name, int idx) { return name < At(idx).faceName; });
    fSorted.insert(it, index);
    return index;
}

void RTFFontTable::Clear() {
    fEntries.clear();
    fSorted.clear();
    Touch();
}

int CountPrinterFonts() {
    return 0;
}

int RTFFontTableCapacity() {
    static const int capacity = [] {
        int n = CountPrinterFonts();
        return n > 600 ? n + 1 : 600;
    }();
    return capacity;
}

namespace {
std::map<std::string, uint8_t> &FontRegistry() {
    // Faces whose glyphs are symbols rather than letters report the symbol
    // character set; every other face reports 0.
    static std::map<std::string, uint8_t> registry = {
        {"Symbol", 2},   {"Wingdings", 2}, {"Wingdings 2", 2}, {"Wingdings 3", 2},
        {"Webdings", 2}, {"Marlett", 2},   {"MT Extra", 2},    {"Zapf Dingbats", 2},
    };
    return registry;
}
} // namespace

uint8_t InstalledFontCharSet(const std::string &faceName) {
    auto &reg = FontRegistry();
    auto it = reg.find(faceName);
    return it == reg.end() ? 0 : it->second;
}

void RegisterInstalledFont(const std::string &faceName, uint8_t charSet) {
    FontRegistry()[faceName] = charSet;
}

const char *RTFFamilyWord(uint8_t family) {
    static constexpr vl::os::CodeRow<const char *> kFamilyWords[] = {
        {0x10, "\\froman"}, {0x20, "\\fswiss"}, {0x30, "\\fmodern"}, {0x40, "\\fscript"}, {0x50, "\\fdecor"}};
    return vl::os::LookupCode(kFamilyWords, family, "\\fnil");
}
