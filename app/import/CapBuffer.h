// CCapBuffer: the counted byte text of the import engine. Filter texts, field
// values being edited and the input window of a source are all CCapBuffers; its
// searches treat a CR in the text searched for as any of seven line-break forms.
//
// Contract: a buffer holds at most 32,767 bytes (lengths and positions are
// 16-bit in the filter file); assignments of more bytes are cut at that size.
// Bytes are arbitrary, NUL included; no terminator is kept. A buffer made over
// outside storage never frees or grows it, and every edit stays inside its
// capacity (Insert refuses with 6028 instead). Positions given to the searches
// are byte indexes; a "to" of -1 or past the end means the last byte. Not
// thread-safe per object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCapCharSet;
class CCapCharRun;

class CCapBuffer {
public:
    static constexpr int kMaxLength = 32767;

    CCapBuffer() = default;
    // A buffer over outside storage, not owned.
    CCapBuffer(uint8_t *data, int length, int capacity);
    CCapBuffer(const CCapBuffer &other) { Assign(other); }
    CCapBuffer &operator=(const CCapBuffer &other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    virtual ~CCapBuffer() = default;

    // Makes room for n bytes (owned storage); position and length become 0.
    // False when no storage exists afterwards.
    bool Reserve(int n);
    void Assign(const CCapBuffer &other) { AssignBytes(other.fData, other.fLength); }
    void Assign(const char *text);
    void Assign(std::string_view text) { AssignBytes(text.data(), static_cast<int>(text.size())); }
    void AssignBytes(const void *bytes, int n);
    // First byte = length (0..127; more is cut at 127), then the bytes.
    void AssignPrefixed(const uint8_t *prefixed);

    std::string ToText(bool escapeNul = false) const;
    std::string_view View() const {
        return {reinterpret_cast<const char *>(fData), static_cast<size_t>(fLength)};
    }
    int Compare(const CCapBuffer &other) const;
    int CompareText(const char *text) const;
    bool operator==(const CCapBuffer &other) const { return Compare(other) == 0; }
    void MakeUpper();

    // 0, or 6028 when the bytes do not fit the capacity (nothing changes).
    int Insert(int position, const void *bytes, int n);
    void Delete(int position, int n);

    // String search; a CR in the pattern stands for any line break unless
    // `literal`. Position or -1; *matchLength gets the matched byte count.
    int Find(int from, int to, const uint8_t *pattern, int n, int *matchLength, bool literal = false) const;
    int Find(int from, int to, const CCapBuffer &pattern, int *matchLength, bool literal = false) const {
        return Find(from, to, pattern.fData, pattern.fLength, matchLength, literal);
    }
    int FindLast(int from, int to, const uint8_t *pattern, int n, int *matchLength) const;
    int FindLineBreak(int from, int to, int *matchLength) const;
    // Length of the line break that starts exactly at `position`, 0 for none.
    int LineBreakAt(int position) const;
    // Replaces every occurrence from the current position on; 0 or 6028.
    int ReplaceAll(const uint8_t *from, int fromLength, const uint8_t *to, int toLength, bool literal);
    // Every line-break form becomes one CR.
    int NormaliseLineBreaks();

    int FindSet(int from, int to, const CCapCharSet &set, int *matchLength) const;
    int FindRun(int from, int to, const CCapCharRun &run, int *matchLength) const;

    uint8_t *Data() { return fData; }
    const uint8_t *Data() const { return fData; }
    int Length() const { return fLength; }
    int Capacity() const { return fCapacity; }
    int Position() const { return fPosition; }
    bool IsEmpty() const { return fLength == 0; }
    void SetPosition(int position) { fPosition = position; }
    // Sets the length within the capacity.
    void SetLength(int length);
    bool OwnsData() const { return fOwned != nullptr || fData == nullptr; }

protected:
    uint8_t *fData = nullptr;
    int fPosition = 0;
    int fLength = 0;
    int fCapacity = 0;
    std::unique_ptr<uint8_t[]> fOwned;
};
