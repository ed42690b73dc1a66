// TString: the text toolkit's counted 8-bit string, plus the small text helpers
// (path splitting, white space, prefix test, free disk space) the engines share.
//
// Contract: a TString owns its bytes (value semantics; copies are independent).
// Text is in the program's 8-bit code page (Windows-1252); it may hold any byte,
// NUL included, and lengths are byte counts. No operation throws except on
// memory exhaustion (std::bad_alloc). Not thread-safe per object; distinct
// objects may be used on distinct threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TString {
public:
    TString() = default;
    // Copy of a NUL-terminated text; null gives the empty text.
    TString(const char *text);
    // Copy of `extent` bytes of `source` from `position` (clipped to its end).
    TString(const TString &source, size_t position, size_t extent);
    // Text of one character.
    explicit TString(char c);
    // Bytes of any content (may hold NUL).
    TString(const char *bytes, size_t length) : fText(bytes ? std::string(bytes, length) : std::string()) {}
    explicit TString(std::string_view text) : fText(text) {}
    TString(const TString &) = default;
    TString(TString &&) noexcept = default;
    TString &operator=(const TString &) = default;
    TString &operator=(TString &&) noexcept = default;
    virtual ~TString() = default;

    // From another TString; from a NUL-terminated text (null or "" empties).
    void Assign(const TString &other) { fText = other.fText; }
    void Assign(const char *text);
    // Replaces the text with the decimal form of value ("%d").
    void AssignInt(int value);
    // Adds a NUL-terminated text at the end / at position 0 (null adds nothing).
    void Append(const char *text);
    void Append(const TString &text) { fText += text.fText; }
    void Append(char c) { fText.push_back(c); }
    void Prepend(const char *text);
    // Lower-cases every byte with the C library's tolower (C locale rules).
    void ToLower();

    // Read access.
    size_t length() const { return fText.size(); }
    bool IsEmpty() const { return fText.empty(); }
    const char *data() const { return fText.c_str(); } // always NUL-terminated
    const char *c_str() const { return fText.c_str(); }
    operator const char *() const { return fText.c_str(); }
    char operator[](size_t i) const { return fText[i]; }
    const std::string &str() const { return fText; }
    std::string_view view() const { return fText; }
    // Mutable access for codecs and parsers that fill the text in place.
    std::string &str() { return fText; }

    friend bool operator==(const TString &a, const TString &b) { return a.fText == b.fText; }
    friend bool operator==(const TString &a, const char *b) { return a.fText == (b ? b : ""); }
    friend bool operator<(const TString &a, const TString &b) { return a.fText < b.fText; }

private:
    std::string fText;
};

// Splits a path ("/" separated; a leading "X:" counts as a drive) into drive,
// folder (with its trailing "/"), name and extension (with its "."); every part
// lower-cased. Any output may be null.
void SplitPathParts(const char *path, TString *drive, TString *folder, TString *name, TString *extension);

// Splits a path into drive plus folder, and name plus extension, lower-cased.
void SplitFolderAndName(const char *path, TString *folder, TString *nameAndExtension);

// True for the codes 9 to 13 and 32; negative codes are false.
bool IsWhiteSpaceChar(int c);

// 0 when `prefix` is a prefix of `text`, comparing without case (tolower), else 1.
// An empty or null prefix gives 0.
int PrefixDiffersNoCase(const char *prefix, const char *text);

// True when both texts are equal comparing without case (tolower, byte by byte).
bool EqualsNoCase(const std::string &a, const std::string &b);

// Free bytes available on the file system holding `path`, capped at 2147483647;
// 0 when the system cannot tell (missing path, no permission).
int64_t GetDiskFreeBytes(const char *path);
