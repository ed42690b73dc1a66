// String table and the two formatting styles the program's texts use.
#include "ui_strings.h"

#include <cstdio>

CStringTable &CStringTable::Instance() {
    static CStringTable table;
    return table;
}

bool CStringTable::Load(unsigned id, std::string &text) const {
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return false;
    text = it->second;
    return true;
}

std::string CStringTable::Get(unsigned id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
}

std::string LoadStringFormat(unsigned id, ...) {
    std::string fmt;
    if (!CStringTable::Instance().Load(id, fmt))
        return std::string();
    va_list args;
    va_start(args, id);
    std::string s = StringFormatV(fmt.c_str(), args);
    va_end(args);
    return s;
}

std::string FormatPlaceholders(const std::string &text, const std::vector<std::string> &args) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size())
                out += args[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
