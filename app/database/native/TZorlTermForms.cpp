// How a term key's texts become their normal form and their key form: style codes and
// surplus blanks dropped, punctuation collapsed, then the database's case and collation
// tables.
#include "database/native/TZorlTermForms.h"

#include <algorithm>
#include <cstring>

#include "CLanguageSort.h"
#include "DBMStrHandler.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"

bool IsKeyStyleCode(uint8_t c) {
    switch (c) {
    case 22:
    case 19:
    case 20:
    case 25:
    case 2:
    case 4:
    case 21:
    case 23:
    case 16:
    case 17:
    case 10:
    case 3:
    case 7:
        return true;
    default:
        return false;
    }
}

namespace {

// Removes the style codes (not font switches) unless they follow a code 5.
void RemoveControlCodes(std::string &s) {
    if (std::none_of(s.begin(), s.end(), [](char c) { return IsKeyStyleCode(uint8_t(c)); }))
        return;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = uint8_t(s[i]);
        if (IsKeyStyleCode(c) && !(i > 0 && uint8_t(s[i - 1]) == 5))
            continue;
        out.push_back(char(c));
    }
    s.swap(out);
}

void Trim(std::string &s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(' ');
    s = s.substr(b, e - b + 1);
}

void CollapseAll(std::string &s, const char *from, const char *to) {
    size_t n = std::strlen(from);
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p))
        s.replace(p, n, to);
}

bool HasStyleCodes(const std::string &codes) {
    for (char ch : codes) {
        uint8_t c = uint8_t(ch);
        if (c == 5 || c == 6 || (IsKeyStyleCode(c) && c != 10))
            return true;
    }
    return false;
}

} // namespace

std::string TZorlTermForms::ToCodes(const TDBMString &text) const {
    std::string s = text.GetString();
    return fDatabase->GetStrHandler().RTFToCodes(s, 1);
}

TDBMString TZorlTermForms::FromCodes(const std::string &codes) const {
    if (!HasStyleCodes(codes))
        return TDBMString(codes);
    std::string out;
    fDatabase->GetStrHandler().CodesToRTF(codes, out);
    return TDBMString(out);
}

void TZorlTermForms::ApplyNormalForm(std::string &s) const {
    bool keepPunctuation = false;
    if (fEquals) {
        RemoveControlCodes(s);
        Trim(s);
        keepPunctuation = !s.empty() && s[0] == '=';
    }
    // Collapsing starts only where a blank follows a full stop, a blank or (when commas
    // collapse) a comma.
    auto collapsible = [&] {
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i] == ' ' && (s[i - 1] == '.' || s[i - 1] == ' ' || (fCollapseCommas && s[i - 1] == ',')))
                return true;
        return false;
    };
    if (!keepPunctuation && collapsible()) {
        for (bool changed = true; changed;) {
            std::string before = s;
            if (fCollapseCommas)
                CollapseAll(s, ", ", ",");
            CollapseAll(s, ". ", ".");
            CollapseAll(s, "  ", " ");
            changed = before != s;
        }
    }
    // Font switches to fonts the table no longer names are dropped with their end code.
    const DBMStrHandler &strings = fDatabase->GetStrHandler();
    for (size_t i = s.find(char(5)); i != std::string::npos && i + 1 < s.size(); ++i) {
        if (uint8_t(s[i]) != 5 || (i > 0 && uint8_t(s[i - 1]) == 5))
            continue;
        int font = int(uint8_t(s[i + 1])) - 1;
        bool empty =
            font < 0 || font >= strings.GetFontCount() || strings.FontTable().At(font).faceName.empty();
        if (!empty)
            continue;
        s.erase(i, 2);
        size_t end = s.find(char(6), i);
        if (end != std::string::npos)
            s.erase(end, 1);
        --i;
    }
    RemoveControlCodes(s);
    Trim(s);
}

void TZorlTermForms::MakeKeyForm(std::string &s) const {
    const TZorlHeaderBlock &h = fDatabase->Header();
    std::string text = s;
    if (h.version > 899 && fEquals && !text.empty() && text[0] == '=')
        text.erase(0, 1);
    char buffer[1100];
    size_t n = std::min<size_t>(text.size(), kKeyFormLength);
    std::memcpy(buffer, text.data(), n);
    // The per-character collation keys in place; the others write a key of their own length.
    std::memset(buffer + n, 0, h.setting1 == 0 ? 1 : sizeof buffer - n);
    MakeSortKey(buffer, 1024, h);
    size_t len = strnlen(buffer, kKeyFormLength);
    std::string form(buffer, len);
    if (h.setting1 != 0) {
        for (int i = 0; i < 2 && form.size() < size_t(kKeyFormLength); ++i)
            form.push_back(char(1));
    }
    form.resize(kKeyFormLength, ' ');
    s.swap(form);
}

bool TZorlTermForms::InPlaceKeyPrefix(std::string_view text, std::string &prefix) const {
    const TZorlHeaderBlock &h = fDatabase->Header();
    if (h.setting1 != 0 || text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '=')
        return false;
    // What ApplyNormalForm would change: codes (all below a blank), and a blank after a full
    // stop, a blank or (when commas collapse) a comma.
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (c < 0x20)
            return false;
        if (c == ' ' && (text[i - 1] == '.' || text[i - 1] == ' ' || (fCollapseCommas && text[i - 1] == ',')))
            return false;
    }
    // MakeKeyForm: each byte through the case and collation tables, the form ending at the
    // first zero the tables give and padded with blanks.
    const size_t n = std::min<size_t>(text.size(), kKeyFormLength);
    prefix.resize(n);
    bool ended = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t key = h.collation[h.caseTable[uint8_t(text[i])]];
        ended = ended || key == 0;
        prefix[i] = ended ? ' ' : char(key);
    }
    return true;
}
