// The add-in's keyboard shortcuts: one stored hot key per command below section
// "Addin\KeyCommands", kept as the text "%.2d %.4d 0 0" of its key code and modifiers
// (the word processor's key-code convention: 1024 Alt, 512 Control, 256 Shift).
//
// Contract: as the other preference objects: read on first use, written on change, a failed
// write leaves the object as it was. A key code and modifiers of 0 mean "not read", so a
// command without a hot key is read again at each use. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace penroost {

inline constexpr const char kKeyCommandsSection[] = "Addin\\KeyCommands";
// The word processor's modifier codes in a packed hot key's high half.
inline constexpr uint16_t kWordAlt = 1024, kWordControl = 512, kWordShift = 256;

struct HotKey {
    uint16_t keyCode = 0;
    uint16_t modifiers = 0;
    uint16_t extra = 0;
    bool operator==(const HotKey &) const = default;
};

// The packed form: modifiers in the high 16 bits, the key code in the low 16.
constexpr uint32_t PackHotKey(uint16_t keyCode, uint16_t modifiers) {
    return static_cast<uint32_t>(modifiers) << 16 | keyCode;
}
// The stored text of a key code and modifiers ("49 1024 0 0", "00 0000 0 0").
std::string FormatHotKeyText(uint16_t keyCode, uint16_t modifiers);
// The first two numbers of a stored text; missing numbers are 0.
HotKey ParseHotKeyText(const std::string &text);
// "Alt+1", "Ctrl+Shift+F5", or "none".
std::string DescribeHotKey(uint16_t keyCode, uint16_t modifiers);

class KeyCommandPref {
public:
    KeyCommandPref(std::string section, std::string entry, uint32_t defaultPacked, uint16_t defaultExtra = 0)
        : m_section(std::move(section)), m_entry(std::move(entry)), m_defaultPacked(defaultPacked),
          m_defaultExtra(defaultExtra) {}
    const std::string &Section() const { return m_section; }
    const std::string &Name() const { return m_entry; }

    HotKey GetValue();
    // Stores key code and modifiers (the extra value is kept but not written); nothing when
    // both equal the current ones. False when the write failed.
    bool SetValue(uint32_t packed, uint16_t extra = 0);
    HotKey GetDefault() const {
        return {static_cast<uint16_t>(m_defaultPacked & 0xFFFF), static_cast<uint16_t>(m_defaultPacked >> 16),
                m_defaultExtra};
    }

private:
    std::string m_section, m_entry;
    uint32_t m_defaultPacked;
    uint16_t m_defaultExtra;
    uint16_t m_keyCode = 0, m_modifiers = 0, m_extra = 0;
};

class KeyCommandPrefs {
public:
    static constexpr int kEntries = 20;
    KeyCommandPrefs();

    KeyCommandPref &Entry(int entry) { return m_entries.at(static_cast<size_t>(entry)); }
    // The hot key of a keyboard command index (0..12, mapped onto the entries that have a
    // command); (0, 0, 0) for any other index.
    HotKey GetHotKey(int commandIndex);

private:
    std::array<KeyCommandPref, kEntries> m_entries;
};

// The process-wide instance.
KeyCommandPrefs &GlobalKeyCommandPrefs();

} // namespace penroost
