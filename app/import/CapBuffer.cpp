// CCapBuffer: storage, edits and the searches of the import engine, in which a
// CR of the text searched for matches any line-break form of the input, and
// the character-set and run searches of filter patterns.
#include "CapBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "CapCharSet.h"
#include "CapStatus.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;

// The seven line-break forms, longest first where they share a start.
struct Form {
    uint8_t bytes[4];
    // Tells data from filler in bytes: {CR, 0, 0, 0} with n = 2 is CR followed by NUL, and with n
    // = 1 it is a lone CR.
    int n;
};
constexpr Form kForms[] = {
    {{CR, 0, CR, LF}, 4}, {{CR, CR, LF, 0}, 3}, {{CR, LF, 0, 0}, 2}, {{CR, 0, 0, 0}, 2},
    {{LF, 0, 0, 0}, 2},   {{CR, 0, 0, 0}, 1},   {{LF, 0, 0, 0}, 1},
};

} // namespace

// Both numbers are clamped so that 0 <= length <= capacity holds from the start. The storage must
// outlive the buffer, or at least its use of it.
CCapBuffer::CCapBuffer(uint8_t *data, int length, int capacity)
    : fData(data), fLength(std::max(0, std::min(length, capacity))), fCapacity(std::max(0, capacity)) {}

bool CCapBuffer::Reserve(int n) {
    n = std::min(n, kMaxLength);
    // Owned storage that is already large enough is reused. Outside storage is replaced for any n
    // above 0, even when it would fit, so an assignment does not write into it; Reserve(0) keeps
    // it and just empties the buffer.
    if (n > fCapacity || (!fOwned && fData && n > 0)) {
        // Outside storage is never grown; a buffer over it gets its own.
        std::unique_ptr<uint8_t[]> store(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
        fPosition = fLength = 0;
        if (!store) {
            fOwned.reset();
            fData = nullptr;
            fCapacity = 0;
            return false;
        }
        fOwned = std::move(store);
        fData = fOwned.get();
        fCapacity = n;
    }
    fPosition = fLength = 0;
    return n <= 0 || fData != nullptr;
}

void CCapBuffer::AssignBytes(const void *bytes, int n) {
    n = std::max(0, std::min(n, kMaxLength));
    // Handled apart because nothing has to move, and because going through Reserve would detach a
    // buffer from its outside storage.
    if (bytes == fData && n <= fLength) { // assigning a prefix of itself
        fLength = n;
        fPosition = 0;
        return;
    }
    // The bytes are copied before Reserve runs because they may lie inside this buffer's own
    // storage, which Reserve can free. If this copy cannot be allocated, the buffer keeps its old
    // content; if Reserve fails, it ends up empty.
    std::unique_ptr<uint8_t[]> copy;
    if (n > 0 && bytes) {
        copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
        if (!copy)
            return;
        std::memcpy(copy.get(), bytes, static_cast<size_t>(n));
    }
    if (!Reserve(n))
        return;
    if (n > 0 && copy)
        std::memcpy(fData, copy.get(), static_cast<size_t>(n));
    // A null source with n above 0 gets the room reserved but leaves the length at 0.
    fLength = copy ? n : 0;
}

void CCapBuffer::Assign(const char *text) {
    AssignBytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

void CCapBuffer::AssignPrefixed(const uint8_t *prefixed) {
    if (!prefixed) {
        AssignBytes(nullptr, 0);
        return;
    }
    int n = std::min<int>(prefixed[0], 127);
    AssignBytes(prefixed + 1, n);
}

// Changes the count only. Raising it exposes whatever bytes the storage holds there, and the
// position is not adjusted.
void CCapBuffer::SetLength(int length) {
    fLength = std::max(0, std::min(length, fCapacity));
}

std::string CCapBuffer::ToText(bool escapeNul) const {
    std::string out;
    for (int i = 0; i < fLength; ++i) {
        if (escapeNul && fData[i] == 0)
            out += "\\0";
        else
            out.push_back(static_cast<char>(fData[i]));
    }
    return out;
}

// Orders by unsigned byte value, then by length. Only the sign is meaningful: "a" against "abc"
// gives 1 - 3 = -2, while a differing byte gives -1 or 1.
int CCapBuffer::Compare(const CCapBuffer &other) const {
    int common = std::min(fLength, other.fLength);
    for (int i = 0; i < common; ++i)
        if (fData[i] != other.fData[i])
            return fData[i] < other.fData[i] ? -1 : 1;
    return fLength - other.fLength;
}

int CCapBuffer::CompareText(const char *text) const {
    // Wraps the text without copying it. Casting away const is acceptable because Compare only
    // reads. Null counts as empty text.
    CCapBuffer other(reinterpret_cast<uint8_t *>(const_cast<char *>(text ? text : "")),
                     text ? static_cast<int>(std::strlen(text)) : 0,
                     text ? static_cast<int>(std::strlen(text)) : 0);
    return Compare(other);
}

// Changes ASCII a to z only, whatever the locale; bytes above 127 stay as they are.
void CCapBuffer::MakeUpper() {
    for (int i = 0; i < fLength; ++i)
        if (fData[i] >= 'a' && fData[i] <= 'z')
            fData[i] = static_cast<uint8_t>(fData[i] - 'a' + 'A');
}

// The source must not lie inside this buffer, since the tail is shifted before the source is read.
// The position is clamped to the text, so a large value appends. fPosition is not moved.
int CCapBuffer::Insert(int position, const void *bytes, int n) {
    if (n <= 0)
        return 0;
    if (fCapacity - fLength < n || !fData)
        return kCapBufferFull;
    position = std::max(0, std::min(position, fLength));
    std::memmove(fData + position + n, fData + position, static_cast<size_t>(fLength - position));
    std::memcpy(fData + position, bytes, static_cast<size_t>(n));
    fLength += n;
    return 0;
}

void CCapBuffer::Delete(int position, int n) {
    if (position < 0 || position >= fLength || n < 1)
        return;
    n = std::min(n, fLength - position);
    std::memmove(fData + position, fData + position + n, static_cast<size_t>(fLength - position - n));
    fLength -= n;
    // Deleting the last remaining byte leaves fPosition at -1, so code that starts from it has to
    // clamp, as ReplaceAll does.
    if (fPosition >= fLength)
        fPosition = fLength - 1;
}

int CCapBuffer::LineBreakAt(int position) const {
    if (position < 0 || position >= fLength)
        return 0;
    // The first form that fits wins, so the table order decides: CR CR LF gives 3, but CR CR x
    // gives 1 and the second CR is a break of its own.
    for (const Form &f : kForms) {
        // A form cut off by the end of the buffer is skipped, so a CR as the last byte counts as a
        // lone CR.
        if (position + f.n > fLength)
            continue;
        if (std::memcmp(fData + position, f.bytes, static_cast<size_t>(f.n)) == 0)
            return f.n;
    }
    return 0;
}

int CCapBuffer::FindLineBreak(int from, int to, int *matchLength) const {
    *matchLength = 0;
    if (to < 0 || to >= fLength)
        to = fLength - 1;
    // The upper bound limits where a break may start, not where it ends. On an empty buffer it
    // became -1 and the loop does not run.
    for (int p = std::max(0, from); p <= to; ++p) {
        if (fData[p] != CR && fData[p] != LF)
            continue;
        if (int n = LineBreakAt(p)) {
            *matchLength = n;
            return p;
        }
    }
    return -1;
}

// Here too, "to" limits only the first byte of a match; the rest may reach to the end of the
// buffer. Only CR is special in the pattern, and an LF there matches just an LF. Example: the
// pattern a CR b, 3 bytes, against a CR LF b matches at 0, the break advances "at" from 1 to 3,
// and the match length is 4.
int CCapBuffer::Find(int from, int to, const uint8_t *pattern, int n, int *matchLength, bool literal) const {
    *matchLength = 0;
    if (n <= 0 || !pattern || fLength == 0)
        return -1;
    if (to < 0 || to >= fLength)
        to = fLength - 1;
    int pos = std::max(0, from);
    while (pos <= to) {
        int first, firstLength;
        if (!literal && pattern[0] == CR) {
            first = FindLineBreak(pos, to, &firstLength);
        } else {
            const void *hit = std::memchr(fData + pos, pattern[0], static_cast<size_t>(to - pos + 1));
            first = hit ? static_cast<int>(static_cast<const uint8_t *>(hit) - fData) : -1;
            firstLength = 1;
        }
        if (first < 0)
            return -1;
        int at = first + firstLength;
        bool matched = true;
        for (int i = 1; i < n; ++i) {
            if (at >= fLength)
                return -1; // the comparison would run past the buffer
            if (!literal && pattern[i] == CR) {
                int lb = LineBreakAt(at);
                if (!lb) {
                    matched = false;
                    break;
                }
                at += lb;
            } else {
                if (fData[at] != pattern[i]) {
                    matched = false;
                    break;
                }
                ++at;
            }
        }
        if (matched) {
            *matchLength = at - first;
            return first;
        }
        // Steps over the whole break that was tried, so the LF of a CR LF is not taken as a new
        // start.
        pos = first + firstLength;
    }
    return -1;
}

int CCapBuffer::FindLast(int from, int to, const uint8_t *pattern, int n, int *matchLength) const {
    *matchLength = 0;
    int last = -1, lastLength = 0, len;
    int pos = from;
    for (;;) {
        int p = Find(pos, to, pattern, n, &len);
        if (p < 0)
            break;
        last = p;
        lastLength = len;
        // Moves on by one byte and not by the match length, so overlapping matches count: the last
        // "aa" in "aaa" is at 1.
        pos = p + 1;
    }
    *matchLength = lastLength;
    return last;
}

int CCapBuffer::ReplaceAll(const uint8_t *from, int fromLength, const uint8_t *to, int toLength,
                           bool literal) {
    // An empty replacement does nothing, so this cannot be used to remove text.
    if (fromLength <= 0 || toLength <= 0 || !from || !to)
        return 0;
    if (fromLength == toLength && std::memcmp(from, to, static_cast<size_t>(fromLength)) == 0)
        return 0;
    int pos = std::max(0, fPosition);
    for (;;) {
        int len;
        // The end is given as -1 each time because every replacement can change the length.
        int p = Find(pos, -1, from, fromLength, &len, literal);
        if (p < 0)
            return 0;
        Delete(p, len);
        if (Insert(p, to, toLength) != 0) {
            Insert(p, from, fromLength); // the deleted part fits again: it was there
            // Replacements made before the buffer filled up stay in place.
            return kCapBufferFull;
        }
        // Continues behind the inserted bytes. Otherwise replacing a with aa would find its own
        // output again and not end.
        pos = p + toLength;
    }
}

int CCapBuffer::NormaliseLineBreaks() {
    int rc = 0;
    const uint8_t cr = CR;
    int saved = fPosition;
    // Longer forms go first, so that CR NUL CR LF becomes one CR and is not split into two breaks.
    // The search is literal because a CR in these patterns would otherwise match every form.
    for (const Form &f : kForms) {
        fPosition = 0;
        rc = ReplaceAll(f.bytes, f.n, &cr, 1, true);
    }
    // Keeps the byte index, not the character it pointed to: text behind a shortened break has
    // moved forward.
    fPosition = std::min(saved, std::max(0, fLength - 1));
    return rc;
}

int CCapBuffer::FindSet(int from, int to, const CCapCharSet &set, int *matchLength) const {
    *matchLength = 0;
    if (to < 0 || to >= fLength)
        to = fLength - 1;
    // A literal is matched as a whole string, and its count plays no part here.
    if (set.fKind == CCapCharSet::kLiteral)
        return Find(from, to, set.fChars, matchLength);
    if (set.fCount <= 0)
        return -1;
    bool member[256] = {};
    // When line breaks belong to the set, a whole break counts as one character: CR LF adds 1 to
    // matched but 2 to consumed.
    bool lineBreaks = set.fKind == CCapCharSet::kAny;
    for (int i = 0; i < set.fChars.Length(); ++i) {
        member[set.fChars.Data()[i]] = true;
        if (set.fChars.Data()[i] == CR)
            lineBreaks = true;
    }
    int p = std::max(0, from), consumed = 0, matched = 0;
    while (p <= to && p + consumed < fLength) {
        int at = p + consumed;
        int len = 0;
        if (lineBreaks)
            len = LineBreakAt(at);
        if (!len) {
            if (set.fKind == CCapCharSet::kAny || member[fData[at]])
                len = 1;
        }
        if (len) {
            ++matched;
            consumed += len;
            if (matched >= set.fCount) {
                *matchLength = consumed;
                return p;
            }
        } else {
            // Every start inside the partial run would meet the same unsuitable byte, so the
            // search resumes behind it. Three digits in 12a345: the run stops at index 2, p
            // becomes 0 + 2 + 1 = 3, and 345 matches there with length 3.
            p = p + consumed + 1;
            consumed = matched = 0;
        }
    }
    return -1;
}

int CCapBuffer::FindRun(int from, int to, const CCapCharRun &run, int *matchLength) const {
    *matchLength = 0;
    if (run.fSets.empty())
        return -1;
    if (to < 0 || to >= fLength)
        to = fLength - 1;
    int start = std::max(0, from);
    while (start <= to) {
        int len0;
        int p = FindSet(start, to, run.fSets[0], &len0);
        if (p < 0)
            return -1;
        int end = p + len0;
        bool ok = true;
        for (size_t i = 1; i < run.fSets.size(); ++i) {
            if (end >= fLength)
                return -1;
            int len;
            // Passing the same index as start and end forces this set to match right behind the
            // previous one.
            int q = FindSet(end, end, run.fSets[i], &len);
            if (q != end) {
                ok = false;
                break;
            }
            end += len;
        }
        if (ok) {
            *matchLength = end - p;
            return p;
        }
        // Retries from the next byte because a later start may fit: two digits followed by the
        // literal a, in 123a, fail at 0 and match at 1 with length 3.
        start = p + 1;
    }
    return -1;
}
