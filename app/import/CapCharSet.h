// CCapCharSet and CCapCharRun: the character patterns of import filters (a literal, a
// predefined set or the user's characters, each matched `count` times in a row) that the
// buffer searches for and the filter model holds.
//
// Contract: value types; Read and Write return 0 or an import status (CapStatus.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "CapBuffer.h"

class CCapReader;
class CCapWriter;

// A character set of a pattern: a literal, one of the predefined sets, or the
// user's characters; `count` consecutive characters of the set make one match.
class CCapCharSet {
public:
    enum Kind {
        kLiteral = 0,
        kUpper,
        kLower,
        kDigits,
        kAny,
        kLetters,
        kLettersDigits,
        kLettersSpace,
        kLettersDigitsSpace,
        kUser
    };

    CCapCharSet() = default;
    CCapCharSet(int kind, std::string_view chars, int count);
    virtual ~CCapCharSet() = default;
    // Kinds 1 to 8 take the table's characters (1); kinds 0 and 9 keep theirs
    // (0); any other kind is left alone (1).
    int FillPredefined();
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() {}

    int16_t fKind = 0;
    CCapBuffer fChars;
    int16_t fCount = 0;
    int fColumn = 0; // only while converting old filters; not saved
};

// A pattern: sets that match one right after the other.
class CCapCharRun {
public:
    virtual ~CCapCharRun() = default;
    // Sum of (count + 5) over the sets; 0 for an empty run.
    int GetMaxLength() const;
    bool IsEmpty() const { return fSets.empty(); }
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() { fSets.clear(); }
    // One literal set of the text (line breaks become CR).
    void SetLiteral(std::string_view text);
    void Add(const CCapCharSet &set) { fSets.push_back(set); }

    std::vector<CCapCharSet> fSets;
};
