// Read-only access to the second sibling product's settings.
#include "foreign/TandrelSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <locale>
#include <stdexcept>

#include "VLArchive.h"
#include "VlFolders.h"
#include "VlSettings.h"

namespace tdt {

namespace {

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
    // where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Blank text returns early, so the last search is sure to find a character. For " a b " the first
// is at 1 and the last at 3, which gives the length 3.
std::string Trim(const std::string &s) {
    size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Gives the value whatever its type, so callers must check the type before using it. A missing
// store and a failed read both give nullopt.
std::optional<vl::settings::Value> StoreValue(const std::string &company, const std::string &product,
                                              const std::string &section, const std::string &value) {
    auto store = vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser);
    vl::settings::Value v;
    // GetValue only reads: no key of the sibling product is created here.
    if (!store || store->GetValue("Software\\" + company + "\\" + product + "\\" + section, value, v) != 0)
        return std::nullopt;
    return v;
}

} // namespace

// Scans line by line and returns the first match, ignoring case in section and value names. An
// unreadable file yields no lines and so the default, but a value present with nothing after the
// sign returns an empty string.
std::string ReadIniString(const std::string &file, const std::string &section, const std::string &value,
                          const std::string &def) {
    std::string path = file.empty() ? std::string(kIniFileName) : file;
    // A bare name is looked for in the user's configuration folder; a path with a slash is used as
    // it stands.
    if (path.find('/') == std::string::npos)
        path = vl::os::UserConfigFolder() + "/" + path;
    std::ifstream in(path);
    std::string line, current;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // In "[Main]" the bracket closes at 5, so 4 characters are taken from position 1.
            // Without a closing bracket the rest of the line is the name.
            current = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            inSection = Lower(Trim(current)) == Lower(section);
            continue;
        }
        size_t eq = line.find('=');
        // Splits at the first equals sign, so "Path=a=b" has the value "a=b".
        if (inSection && eq != std::string::npos && Lower(Trim(line.substr(0, eq))) == Lower(value))
            return Trim(line.substr(eq + 1));
    }
    return def;
}

std::string ReadProfileString(const std::string &company, const std::string &product,
                              const std::string &section, const std::string &value, const std::string &def) {
    // Without a company or a product the setting is read from an ini file, and the product
    // argument serves as its file name. A failed store lookup does not fall back to that file.
    if (company.empty() || product.empty())
        return ReadIniString(product, section, value, def);
    auto v = StoreValue(company, product, section, value);
    return v && v->type == vl::settings::ValueType::String ? v->text : def;
}

std::optional<std::vector<uint8_t>> ReadProfileBinary(const std::string &company, const std::string &product,
                                                      const std::string &section, const std::string &value) {
    if (!company.empty() && !product.empty()) {
        auto v = StoreValue(company, product, section, value);
        if (!v || v->type != vl::settings::ValueType::Binary)
            return std::nullopt;
        return v->bytes;
    }
    std::string text = ReadIniString(product, section, value, "");
    if (text.empty() || text.size() % 2)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        // Each byte is two letters from A to P, low half first: "BC" gives 1 and 2, hence 0x21.
        // The even length checked above keeps text[i + 1] in range.
        int low = text[i] - 'A', high = text[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(low | high << 4));
    }
    return bytes;
}

std::vector<std::string> ReadStringListSetting(const std::string &section, const std::string &value,
                                               const std::string &def) {
    if (auto bytes = ReadProfileBinary(kSettingsCompany, kSettingsProduct, section, value)) {
        try {
            VLArchive ar(std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
            // The stored list is a count followed by its strings, and it is used only when
            // complete; truncated or unreadable data falls through to the default. A stored count
            // of 0 is a valid empty list and does not bring the default back.
            uint32_t count = ar.ReadCount();
            std::vector<std::string> items;
            for (uint32_t i = 0; i < count && !ar.AtEnd(); ++i)
                items.push_back(ar.ReadString());
            if (items.size() == count)
                return items;
        } catch (const VLArchiveException &) {
        }
    }
    std::vector<std::string> items;
    // Without this test an empty default would become a list holding one empty string.
    if (def.empty())
        return items;
    size_t from = 0;
    for (size_t at = def.find('\n'); at != std::string::npos; at = def.find('\n', from)) {
        items.push_back(def.substr(from, at - from));
        from = at + 1;
    }
    items.push_back(def.substr(from));
    return items;
}

std::vector<std::string> AuthorStopList() {
    return ReadStringListSetting("Application Settings\\Database Settings", "Author Stop List", "");
}

// The default includes "l" because MakeWordKey splits at the apostrophe: "L'Homme" becomes "L" and
// "Homme", and with this list its key is "HOMME".
std::vector<std::string> GenericStopList() {
    return ReadStringListSetting("Application Settings\\Database Settings", "Generic Stop List",
                                 "a\nan\nthe\nl\nla\nle\nles");
}

std::string MakeWordKey(const std::string &name, const std::vector<std::string> &stopList) {
    // Built once, on the first call. std::locale("") throws when the environment names an unknown
    // locale, and the classic one then takes its place.
    static const std::locale user = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error &) {
            return std::locale::classic();
        }
    }();
    const auto &ct = std::use_facet<std::ctype<char>>(user);
    auto wordChar = [&](char c) { return ct.is(std::ctype_base::alnum, c); };
    std::string key;
    bool first = true;
    // No further word is begun once the key is longer than 252 bytes, but the last one may
    // overrun, hence the cut to 255 after the loop.
    for (size_t at = 0; at < name.size() && key.size() <= 252;) {
        while (at < name.size() && !wordChar(name[at]))
            ++at;
        size_t end = at;
        while (end < name.size() && wordChar(name[end]))
            ++end;
        if (end == at)
            break;
        std::string word = name.substr(at, end - at);
        at = end;
        // Only the very first word is tested against the stop list: with "the" and "a" listed,
        // "The A Team" gives "A TEAM".
        bool stop = first && std::any_of(stopList.begin(), stopList.end(),
                                         [&](const std::string &s) { return Lower(s) == Lower(word); });
        first = false;
        if (stop)
            continue;
        if (!key.empty())
            key += ' ';
        key += word;
    }
    key.resize(std::min<size_t>(key.size(), 255));
    for (char &c : key)
        c = ct.toupper(c);
    return key;
}

} // namespace tdt
