// The string table: the program's user texts by resource id, with printf-style
// formatting and "%1".."%9" placeholder filling. Texts are Windows-1252 bytes.
//
// Contract: one process-wide table, filled at start-up (and by tests) before windows
// read it; reads and writes happen on the user-interface thread.
#pragma once

#include "StringFormat.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

class CStringTable {
public:
    static CStringTable &Instance();

    void Add(unsigned id, std::string text) { m_texts[id] = std::move(text); }
    // Fills text and answers true when the id exists; leaves text alone otherwise.
    bool Load(unsigned id, std::string &text) const;
    bool Contains(unsigned id) const { return m_texts.count(id) != 0; }
    // The text, or an empty string when the id has none.
    std::string Get(unsigned id) const;
    void Clear() { m_texts.clear(); }

private:
    std::map<unsigned, std::string> m_texts;
};

// The string resource id formatted with printf arguments (empty when missing).
std::string LoadStringFormat(unsigned id, ...);
// Replaces "%1".."%9" in text with args[0..8]; "%%" stays as it is.
std::string FormatPlaceholders(const std::string &text, const std::vector<std::string> &args);
