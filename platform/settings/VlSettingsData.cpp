// Text codec of the settings file (layout in VlSettingsData.h) and the tree
// lookups the store uses.
#include "VlSettingsData.h"

#include "VlCodePage.h"
#include "VlQuotedText.h"
#include "VlSplit.h"

#include <cstdio>
#include <cstdlib>

namespace vl::settings {
namespace {

constexpr std::string_view kMagic = "VellicorSettings 1";

void AppendHexByte(std::string &out, unsigned char b) {
    static const char hex[] = "0123456789abcdef";
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
}

void AppendQuoted(std::string &out, std::string_view text) {
    vl::os::AppendQuotedText(out, text, vl::os::ControlEscape::Hex);
}

// Reads a quoted text at `pos`; advances past the closing quote.
bool ReadQuoted(std::string_view line, size_t &pos, std::string &out) {
    out.clear();
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        switch (e) {
        case '"':
        case '\\':
            out.push_back(e);
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'x': {
            if (pos + 2 > line.size())
                return false;
            int hi = vl::os::HexDigitValue(line[pos]), lo = vl::os::HexDigitValue(line[pos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

void AppendKeyName(std::string &out, std::string_view name) {
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == ']') {
            out.push_back('%');
            AppendHexByte(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

bool DecodeKeyPath(std::string_view text, std::vector<std::string> &names) {
    names.clear();
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            if (!current.empty())
                names.push_back(std::move(current));
            current.clear();
        } else if (c == '%') {
            if (i + 2 >= text.size())
                return false;
            int hi = vl::os::HexDigitValue(text[i + 1]), lo = vl::os::HexDigitValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            current.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        names.push_back(std::move(current));
    return true;
}

bool ParseValue(std::string_view data, Value &value) {
    auto startsWith = [&](std::string_view p) { return data.substr(0, p.size()) == p; };
    if (startsWith("str:")) {
        size_t pos = 4;
        value = Value::String("");
        return ReadQuoted(data, pos, value.text) && pos == data.size();
    }
    if (startsWith("num:")) {
        std::string digits(data.substr(4));
        if (digits.empty() || digits.size() > 10)
            return false;
        for (char c : digits)
            if (c < '0' || c > '9')
                return false;
        unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
        if (n > 0xFFFFFFFFull)
            return false;
        value = Value::Number(static_cast<uint32_t>(n));
        return true;
    }
    if (startsWith("bin:")) {
        std::string_view hex = data.substr(4);
        if (hex.size() % 2 != 0)
            return false;
        std::vector<uint8_t> bytes;
        bytes.reserve(hex.size() / 2);
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = vl::os::HexDigitValue(hex[i]), lo = vl::os::HexDigitValue(hex[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        value = Value::Binary(std::move(bytes));
        return true;
    }
    if (startsWith("multi:")) {
        std::vector<std::string> list;
        size_t pos = 6;
        while (pos < data.size()) {
            std::string item;
            if (!ReadQuoted(data, pos, item))
                return false;
            list.push_back(std::move(item));
            if (pos < data.size()) {
                if (data[pos] != ',')
                    return false;
                ++pos;
                if (pos == data.size())
                    return false;
            }
        }
        value = Value::MultiString(std::move(list));
        return true;
    }
    return false;
}

void SerialiseValue(std::string &out, const std::string &name, const Value &v) {
    if (name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, name);
    out.push_back('=');
    switch (v.type) {
    case ValueType::String:
        out += "str:";
        AppendQuoted(out, v.text);
        break;
    case ValueType::Number:
        out += "num:" + std::to_string(v.number);
        break;
    case ValueType::Binary:
        out += "bin:";
        for (uint8_t b : v.bytes)
            AppendHexByte(out, b);
        break;
    case ValueType::MultiString:
        out += "multi:";
        for (size_t i = 0; i < v.strings.size(); ++i) {
            if (i)
                out.push_back(',');
            AppendQuoted(out, v.strings[i]);
        }
        break;
    }
    out.push_back('\n');
}

void SerialiseNode(std::string &out, const SettingsNode &node, const std::string &path) {
    out.push_back('[');
    out += path;
    out += "]\n";
    for (const auto &[folded, entry] : node.values)
        SerialiseValue(out, entry.first, entry.second);
    for (const auto &[folded, child] : node.children) {
        std::string childPath = path;
        if (!childPath.empty())
            childPath.push_back('\\');
        AppendKeyName(childPath, child->name);
        SerialiseNode(out, *child, childPath);
    }
}

} // namespace

std::string StoreData::Fold(std::string_view name) {
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool StoreData::SplitPath(std::string_view path, std::vector<std::string> &names) {
    names.clear();
    for (std::string_view name : vl::os::SplitAt(path, "\\")) {
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F)
                return false;
        if (!name.empty())
            names.emplace_back(name);
    }
    return true;
}

SettingsNode *StoreData::Find(const std::vector<std::string> &names) const {
    SettingsNode *node = root.get();
    for (const std::string &name : names) {
        auto it = node->children.find(Fold(name));
        if (it == node->children.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

SettingsNode *StoreData::FindOrCreate(const std::vector<std::string> &names) {
    SettingsNode *node = root.get();
    for (const std::string &name : names) {
        auto &slot = node->children[Fold(name)];
        if (!slot) {
            slot = std::make_unique<SettingsNode>();
            slot->name = name;
        }
        node = slot.get();
    }
    return node;
}

size_t StoreData::Parse(std::string_view text, std::string &error) {
    root = std::make_unique<SettingsNode>();
    error.clear();
    size_t damaged = 0;
    auto report = [&](size_t lineNo, const char *what) {
        if (damaged++ == 0)
            error = "line " + std::to_string(lineNo) + ": " + what;
    };
    SettingsNode *current = nullptr;
    size_t lineNo = 0;
    size_t pos = 0;
    bool sawMagic = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!sawMagic) {
            if (line != kMagic) {
                report(lineNo, "not a settings file");
                root = std::make_unique<SettingsNode>();
                return damaged;
            }
            sawMagic = true;
            continue;
        }
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::vector<std::string> names;
            if (line.back() != ']' || !DecodeKeyPath(line.substr(1, line.size() - 2), names)) {
                report(lineNo, "damaged key line");
                current = nullptr;
                continue;
            }
            current = FindOrCreate(names);
            continue;
        }
        if (!current) {
            report(lineNo, "value outside a key");
            continue;
        }
        std::string name;
        size_t p = 0;
        if (line[0] == '@') {
            p = 1;
        } else if (!ReadQuoted(line, p, name) || name.empty()) {
            report(lineNo, "damaged value name");
            continue;
        }
        Value value;
        if (p >= line.size() || line[p] != '=' || !ParseValue(line.substr(p + 1), value)) {
            report(lineNo, "damaged value");
            continue;
        }
        current->values[Fold(name)] = {name, std::move(value)};
    }
    return damaged;
}

std::string StoreData::Serialise() const {
    std::string out(kMagic);
    out.push_back('\n');
    SerialiseNode(out, *root, std::string());
    return out;
}

} // namespace vl::settings
