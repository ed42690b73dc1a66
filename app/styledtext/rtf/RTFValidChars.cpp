// Character sets and valid-character tables of the rich-text cells.
#include "RTFValidChars.h"

#include <cstring>

// Builds byte sets as plain strings and keeps copies of them in a capped table. The string and
// range forms both end in AddChars, whose check for bytes already present decides what is
// appended. Copying a table replays its entries through AddEntry.
CSetOfChar::CSetOfChar() {
    fText.resize(256);
    for (int i = 0; i < 256; ++i)
        fText[static_cast<size_t>(i)] = static_cast<char>(i);
}

void CSetOfChar::AddChars(size_t length, const char *bytes) {
    if (!bytes || length == 0)
        return;
    // Gathered apart because bytes may point into fText, which appending could reallocate during
    // the loop.
    std::string collected;
    for (size_t i = 0; i < length; ++i)
        if (fText.empty() || !Contains(bytes[i]))
            collected.push_back(bytes[i]);
    fText += collected;
}

void CSetOfChar::AddString(const char *text) {
    if (text)
        AddChars(std::strlen(text), text);
}

void CSetOfChar::AddRange(unsigned char first, unsigned char last) {
    if (last < first)
        return;
    // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would not end
    // for last = 255.
    for (int c = first; c <= last; ++c)
        AddChar(static_cast<char>(c));
}

void CRTFValidChars::AddEntry(const CSetOfChar &set, int kind, const char *faceName) {
    if (GetCount() >= kMaxEntries)
        return;
    Entry e{set, kind, {}};
    if (faceName)
        e.faceName = std::string(faceName);
    fEntries.push_back(std::move(e));
}

void CRTFValidChars::GetEntry(int index, CSetOfChar *set, int *kind,
                              std::optional<std::string> *faceName) const {
    if (index < 0 || index >= GetCount())
        return;
    const Entry &e = fEntries[static_cast<size_t>(index)];
    if (set)
        *set = e.set;
    if (kind)
        *kind = e.kind;
    if (faceName)
        *faceName = e.faceName;
}

void CRTFValidChars::CopyFrom(const CRTFValidChars &other) {
    // A self-copy would otherwise clear its own source.
    if (&other == this)
        return;
    fEntries.clear();
    for (const Entry &e : other.fEntries)
        AddEntry(e.set, e.kind, e.faceName ? e.faceName->c_str() : nullptr);
}
