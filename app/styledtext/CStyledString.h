// CStyledString: narrow (Windows-1252) text plus an array of style runs that
// partition it. The program-wide type for formatted text: field values on their
// way to formatting, citations, templates, names, dates and pages. Also its two
// stored forms: the archive form and the single-run form.
//
// Contract:
// - Invariant: the run lengths add up to the text length; runs are in text
//   order; no run is longer than 0x7FFF; zero-length runs are allowed.
// - Run index errors throw std::out_of_range; a stream that ends early throws
//   VLArchiveException (kEndOfFile). Bad stored runs are repaired, never reported.
// - Value type; not thread-safe per object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VLArchive.h"

// Style bits of a run.
enum : uint16_t {
    kStyleBold = 0x001,
    kStyleItalic = 0x002,
    kStyleUnderline = 0x004,
    kStyleSuperscript = 0x100,
    kStyleSubscript = 0x200,
    kStyleValidMask = 0x307,
};

// One run of characters with the same formatting. Stored form (38 bytes,
// little-endian):
//   offset 0  int16    length   characters covered, 0..0x7FFF
//   offset 2  uint16   flags    style bits (kStyle...)
//   offset 4  int16    size     font size, 0 = default; 0..255
//   offset 6  char[32] face     NUL-terminated face name, empty = default
struct CStyleRun {
    static constexpr int kMaxLength = 0x7FFF;
    static constexpr size_t kFaceBytes = 32;
    static constexpr size_t kStoredSize = 38;

    int16_t length = 0;
    uint16_t flags = 0;
    int16_t size = 0;
    std::array<char, kFaceBytes> face{};

    void Set(uint16_t flags, int16_t size, const char *face, int16_t length);
    // Face name up to its NUL.
    std::string GetFace() const;
    // Stores at most 31 characters and the terminating NUL.
    void SetFace(const std::string &name);
    bool IsPlain() const { return flags == 0 && size == 0 && face[0] == 0; }
    // Same flags, size and byte-equal face; the length is not compared.
    bool SameStyle(const CStyleRun &other) const;

    void Store(VLArchive &ar) const;
    void Load(VLArchive &ar);
};

class CStyleRunArray {
public:
    int GetSize() const { return static_cast<int>(fRuns.size()); }
    bool IsEmpty() const { return fRuns.empty(); }
    CStyleRun &operator[](int i) { return fRuns.at(static_cast<size_t>(i)); }
    const CStyleRun &operator[](int i) const { return fRuns.at(static_cast<size_t>(i)); }
    CStyleRun &GetAt(int i) { return fRuns.at(static_cast<size_t>(i)); }
    const CStyleRun &GetAt(int i) const { return fRuns.at(static_cast<size_t>(i)); }

    // Grows with zero-filled runs or shrinks; growBy -1 keeps the current value.
    void SetSize(int size, int growBy = -1);
    void RemoveAll() { fRuns.clear(); }
    void RemoveAt(int index) { fRuns.erase(fRuns.begin() + index); }
    void Add(const CStyleRun &run) { fRuns.push_back(run); }
    void Copy(const CStyleRunArray &other);
    // Appends the other runs, merging its first into the last one here when
    // they have the same style and the sum stays within 0x7FFF.
    void Append(const CStyleRunArray &other);
    // Appends one run, merged into the last one when possible.
    void AppendRun(const CStyleRun &run);
    // Inserts all runs of `other` before `index` (0..count).
    void InsertRuns(int index, const CStyleRunArray &other);
    // Copies of the runs covering [start, start + count), cut to the range.
    CStyleRunArray Extract(int start, int count) const;
    // Sum of the run lengths.
    long TotalLength() const;

    bool operator==(const CStyleRunArray &o) const;

private:
    std::vector<CStyleRun> fRuns;
    int fGrowBy = 0;
};

class CStyledString {
public:
    CStyledString() = default;
    CStyledString(const std::string &text);
    CStyledString(const char *text);
    CStyledString(const CStyledString &) = default;
    CStyledString(CStyledString &&) noexcept = default;
    CStyledString &operator=(const CStyledString &) = default;
    CStyledString &operator=(CStyledString &&) noexcept = default;
    // Replaces text and runs by a plain styled string of the text.
    CStyledString &operator=(const char *text);
    ~CStyledString() = default;

    void Empty();
    const std::string &GetText() const { return fText; }
    int GetLength() const { return static_cast<int>(fText.size()); }
    bool IsEmpty() const { return fText.empty(); }
    CStyleRunArray &GetRuns() { return fRuns; }
    const CStyleRunArray &GetRuns() const { return fRuns; }
    int GetRunCount() const { return fRuns.GetSize(); }
    // Replaces the text only; the caller keeps the runs in step.
    void SetText(const std::string &text) { fText = text; }
    // Copies the text of another styled string (runs unchanged).
    void CopyText(const CStyledString &other) { fText = other.fText; }
    // Copies the run array of another styled string (text unchanged).
    void CopyRuns(const CStyledString &other) { fRuns.Copy(other.fRuns); }
    std::string GetRunFace(int index) const { return fRuns.GetAt(index).GetFace(); }
    void SetRunFace(int index, const std::string &face) { fRuns.GetAt(index).SetFace(face); }
    int GetRunSize(int index) const { return fRuns.GetAt(index).size; }
    void SetRunSize(int index, int size) { fRuns.GetAt(index).size = static_cast<int16_t>(size); }

    CStyledString &operator+=(const CStyledString &other);
    // Plain text takes the style of the last run (a plain run when there is none).
    CStyledString &operator+=(const char *text);
    CStyledString &operator+=(char c);
    // Appends `length` raw bytes with the style of `run` (its length ignored).
    void AppendStyled(const char *data, int length, const CStyleRun &run);

    CStyledString Left(int n) const;
    CStyledString Right(int n) const;
    CStyledString Mid(int start, int count) const;
    CStyledString Mid(int start) const { return Mid(start, GetLength() - start); }

    // Replaces [pos, end) by `length` bytes of `source`, which take the style of
    // the run holding `pos`. Ignored unless the string has runs and
    // 0 <= pos < length.
    void ReplaceRange(int pos, int end, const char *source, int length);
    // Replaces every occurrence of `find` by plain `replacement`.
    void ReplaceAll(const char *find, const char *replacement);
    // Removes trailing characters that occur in `set`.
    void TrimRightChars(const char *set);

    bool operator==(const CStyledString &o) const { return fText == o.fText && fRuns == o.fRuns; }

private:
    void AppendPlainRuns(int length);

    std::string fText;
    CStyleRunArray fRuns;
};

CStyledString operator+(const CStyledString &a, const char *b);
CStyledString operator+(const CStyledString &a, const CStyledString &b);

using CStyledStringArray = std::vector<CStyledString>;

// Archive form: text (counted string), marker byte (0 one plain run, 1 run
// list), then either the 16-bit length of the plain run or a 16-bit run count
// and that many 38-byte runs.
VLArchive &operator<<(VLArchive &ar, const CStyledString &s);
VLArchive &operator>>(VLArchive &ar, CStyledString &s);
// Element count, then each element in the archive form.
VLArchive &operator<<(VLArchive &ar, const CStyledStringArray &a);
VLArchive &operator>>(VLArchive &ar, CStyledStringArray &a);
// Single-run form: length word (two words, the first with bit 15 set, from
// 0x7FFF on), flags word (only 0x307 kept on reading), size word, 32-byte face.
VLArchive &operator<<(VLArchive &ar, const CStyleRun &run);
VLArchive &operator>>(VLArchive &ar, CStyleRun &run);
