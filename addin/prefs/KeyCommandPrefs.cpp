#include "KeyCommandPrefs.h"

#include "AddinPrefs.h"
#include "VlCodePage.h"

#include <cstdio>
#include <utility>

namespace penroost {

namespace {

struct KeyDefault {
    const char *name;
    uint16_t modifiers;
    uint16_t keyCode;
};

// The entries in their stored order; 48..57 are the digit keys, 1024 is Alt.
constexpr KeyDefault kKeyDefaults[KeyCommandPrefs::kEntries] = {
    {"xQuiverlyWord", kWordAlt, 49},
    {"QVFindCitations", kWordAlt, 55},
    {"QuiverlyFormatBib", kWordAlt, 51},
    {"QuiverlyPlus", kWordAlt, 49},
    {"QuiverlyInsertCit", kWordAlt, 50},
    {"QuiverlyInsertFigure", 0, 0},
    {"QuiverlyFormatFigures", 0, 0},
    {"QVEditCitations", kWordAlt, 54},
    {"QVInsertNote", kWordAlt, 48},
    {"QuiverlyEditCitedRefs", kWordAlt, 53},
    {"QuiverlyUnformatCits", kWordAlt, 52},
    {"QVRemoveCodes", 0, 0},
    {"QuiverlyExportTravelingLibrary", kWordAlt, 56},
    {"QuiverlyPreferences", kWordAlt, 57},
    {"QVHelp", 0, 0},
    {"QVUpdateBibliography", 0, 0},
    {"QVConvertWordCitations", 0, 0},
    {"QVExportWordCitations", 0, 0},
    {"QVExportWordMasterList", 0, 0},
    {"InstantFormatting", 0, 0},
};

// Keyboard command index -> entry; the figure entries (5, 6) and 15..19 have no index.
constexpr int kCommandEntries[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14};

template <size_t... I> std::array<KeyCommandPref, sizeof...(I)> MakeEntries(std::index_sequence<I...>) {
    return {KeyCommandPref(kKeyCommandsSection, kKeyDefaults[I].name,
                           PackHotKey(kKeyDefaults[I].keyCode, kKeyDefaults[I].modifiers))...};
}

} // namespace

std::string FormatHotKeyText(uint16_t keyCode, uint16_t modifiers) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2d %.4d 0 0", keyCode, modifiers);
    return text;
}

HotKey ParseHotKeyText(const std::string &text) {
    int key = 0, modifiers = 0;
    std::sscanf(text.c_str(), "%d %d", &key, &modifiers); // what is missing stays 0
    return {static_cast<uint16_t>(key), static_cast<uint16_t>(modifiers), 0};
}

std::string DescribeHotKey(uint16_t keyCode, uint16_t modifiers) {
    if (keyCode == 0 && modifiers == 0)
        return "none";
    std::string text;
    if (modifiers & kWordControl)
        text += "Ctrl+";
    if (modifiers & kWordShift)
        text += "Shift+";
    if (modifiers & kWordAlt)
        text += "Alt+";
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
        text += static_cast<char>(keyCode);
    else if (keyCode >= 112 && keyCode <= 127)
        text += "F" + std::to_string(keyCode - 111);
    else
        text += "key " + std::to_string(keyCode);
    return text;
}

HotKey KeyCommandPref::GetValue() {
    if (m_keyCode == 0 && m_modifiers == 0) {
        const HotKey def = GetDefault();
        const std::u16string stored = ReadProfileStringRaw(
            m_section, m_entry, vl::os::Utf8ToWide(FormatHotKeyText(def.keyCode, def.modifiers)));
        const HotKey read = ParseHotKeyText(vl::os::WideToUtf8(stored));
        m_keyCode = read.keyCode;
        m_modifiers = read.modifiers;
        m_extra = 0;
    }
    return {m_keyCode, m_modifiers, m_extra};
}

bool KeyCommandPref::SetValue(uint32_t packed, uint16_t extra) {
    GetValue();
    const auto key = static_cast<uint16_t>(packed & 0xFFFF);
    const auto modifiers = static_cast<uint16_t>(packed >> 16);
    if (key == m_keyCode && modifiers == m_modifiers)
        return true;
    if (!WriteProfileString(m_section, m_entry, FormatHotKeyText(key, modifiers)))
        return false;
    m_keyCode = key;
    m_modifiers = modifiers;
    m_extra = extra;
    return true;
}

KeyCommandPrefs::KeyCommandPrefs() : m_entries(MakeEntries(std::make_index_sequence<kEntries>())) {}

HotKey KeyCommandPrefs::GetHotKey(int commandIndex) {
    if (commandIndex < 0 || commandIndex >= static_cast<int>(std::size(kCommandEntries)))
        return {};
    return Entry(kCommandEntries[commandIndex]).GetValue();
}

KeyCommandPrefs &GlobalKeyCommandPrefs() {
    static KeyCommandPrefs prefs;
    return prefs;
}

} // namespace penroost
