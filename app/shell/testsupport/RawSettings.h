// The program's stored settings read and written past the settings layer, as the tests
// check the exact strings the program keeps.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "VlSettings.h"

inline std::string RawSettingKey(const std::string &section) {
    return "Software\\Orvid Kestrelwood\\Vellicor 12.0\\" + section;
}

// The stored string, empty when there is none.
inline std::string RawSetting(const std::string &section, const std::string &name) {
    vl::settings::Key key;
    std::string out;
    if (vl::settings::Key::Open(vl::settings::Root::CurrentUser, RawSettingKey(section), key) == 0)
        key.GetString(name, out);
    return out;
}

inline void WriteRawSetting(const std::string &section, const std::string &name, const std::string &value) {
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser, RawSettingKey(section), key), 0);
    key.SetString(name, value);
}
