// CSetOfChar and CRTFValidChars: the character sets that limit what a rich-text
// cell accepts, per font character set. Field definitions carry such tables and
// styled-text filtering drops the characters they do not allow.
//
// Contract: value types owning their contents; CRTFValidChars holds at most 15
// entries and ignores further additions. User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A set of byte values held as the text of its members, in insertion order.
// The byte 0 can be a member.
class CSetOfChar {
public:
    CSetOfChar(); // all 256 values, 0 to 255 in order
    explicit CSetOfChar(const std::string &text) : fText(text) {}
    CSetOfChar(const CSetOfChar &) = default;
    CSetOfChar &operator=(const CSetOfChar &) = default;
    virtual ~CSetOfChar() = default;

    void Empty() { fText.clear(); }
    bool Contains(char c) const { return fText.find(c) != std::string::npos; }
    // Appends, in one step, the input bytes not yet in the set (all of them when
    // the set is empty); membership is tested against the set before the call.
    void AddChars(size_t length, const char *bytes);
    void AddChar(char c) { AddChars(1, &c); }
    void AddString(const char *text);
    void AddRange(unsigned char first, unsigned char last);
    const std::string &Text() const { return fText; }

private:
    std::string fText;
};

// Up to 15 entries of (allowed characters, font character set or -1, optional
// face name).
class CRTFValidChars {
public:
    static constexpr int kMaxEntries = 15;

    CRTFValidChars() = default;
    virtual ~CRTFValidChars() = default;

    // Appends a copy while fewer than 15 entries exist; ignored otherwise.
    void AddEntry(const CSetOfChar &set, int kind, const char *faceName);
    // The three columns of an entry; outputs unchanged when index >= count.
    void GetEntry(int index, CSetOfChar *set, int *kind, std::optional<std::string> *faceName) const;
    int GetCount() const { return static_cast<int>(fEntries.size()); }
    // Copies another table (every entry added again).
    virtual void CopyFrom(const CRTFValidChars &other);

private:
    struct Entry {
        CSetOfChar set;
        int kind;
        std::optional<std::string> faceName;
    };
    std::vector<Entry> fEntries;
};
