// Character sets and runs of the filter patterns: the predefined sets and their filter
// file form.
#include "CapCharSet.h"

#include "CapFilterIO.h"

namespace {

// Indexed by kind, so the order must follow the Kind enumeration. Entry 0 is there to keep the
// indexes aligned and is not read.
const char *const kPredefined[] = {
    "",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "0123456789",
    "",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ",
};

} // namespace

CCapCharSet::CCapCharSet(int kind, std::string_view chars, int count)
    : fKind(static_cast<int16_t>(kind)), fCount(static_cast<int16_t>(count)) {
    fChars.Assign(chars);
    // For kinds 1 to 8 this replaces the characters passed in, so those matter only for the other
    // kinds.
    FillPredefined();
}

int CCapCharSet::FillPredefined() {
    // The range check also protects the table index, since Read takes the kind from the input
    // unchecked.
    if (fKind >= 1 && fKind <= 8) {
        fChars.Assign(kPredefined[fKind]);
        return 1;
    }
    return (fKind == kLiteral || fKind == kUser) ? 0 : 1;
}

// The layout is kind, then characters for literal and user sets only, then count. Write must keep
// the same order and the same condition.
int CCapCharSet::Read(CCapReader &in) {
    if (int rc = in.Int16(fKind))
        return rc;
    if (fKind == kLiteral || fKind == kUser) {
        if (int rc = in.Block(fChars))
            return rc;
    } else {
        // Drops characters from an earlier use; for an unknown kind FillPredefined would leave
        // them in place.
        fChars.AssignBytes(nullptr, 0);
        FillPredefined();
    }
    return in.Int16(fCount);
}

int CCapCharSet::Write(CCapWriter &out) const {
    out.Int16(fKind);
    if (fKind == kLiteral || fKind == kUser)
        out.Block(fChars);
    return out.Int16(fCount);
}

int CCapCharRun::GetMaxLength() const {
    int n = 0;
    // Counts of 3 and 2 give 8 + 7 = 15.
    for (const CCapCharSet &s : fSets)
        n += s.fCount + 5;
    return n;
}

int CCapCharRun::Read(CCapReader &in) {
    return ReadCounted(in, fSets);
}

int CCapCharRun::Write(CCapWriter &out) const {
    return WriteCounted(out, fSets);
}

void CCapCharRun::SetLiteral(std::string_view text) {
    fSets.clear();
    CCapCharSet set;
    set.fKind = CCapCharSet::kLiteral;
    set.fChars.Assign(text);
    set.fChars.NormaliseLineBreaks();
    // Taken after normalising, so a CR LF b counts as 3. GetMaxLength uses this count.
    set.fCount = static_cast<int16_t>(set.fChars.Length());
    fSets.push_back(std::move(set));
}
