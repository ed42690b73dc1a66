// The add-in's styled text: UTF-16 text with style runs (bold 0x01, italic 0x02,
// underline 0x04, small capitals 0x08, superscript 0x20, subscript 0x40; a size in points,
// a face name and a character set). Titles, captions, formatted reference-list entries
// and record fields with formatting are held in it.
//
// A well-formed string's run lengths add up to its text length, every run is at least one
// character long, and an empty text has no runs. The main program's narrow styled text
// has another run layout (superscript 0x100, subscript 0x200); the two meet only through
// archives, XML or RTF.
//
// Archive form (the class library's, little-endian): the text as a wide string; then a
// BYTE 0 and a DWORD length for one default run, else a BYTE 1, a WORD run count and per
// run DWORD length, WORD flags, WORD size, the face as a wide string, BYTE charset.
// Reading repairs malformed runs to one default run over the text; a read past the
// bytes throws WT::WireError.
#pragma once

#include "WireArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

enum StyleFlags : uint16_t {
    kStyleBold = 0x01,
    kStyleItalic = 0x02,
    kStyleUnderline = 0x04,
    kStyleSmallCaps = 0x08,
    kStyleSuperscript = 0x20,
    kStyleSubscript = 0x40,
};

struct CWideStyleRun {
    static constexpr size_t kFaceChars = 64;     // the field, NUL included
    static constexpr size_t kFontFaceChars = 31; // the most a font's face name holds

    int32_t length = 0;
    uint16_t flags = 0;
    uint16_t size = 0; // points; 0 the renderer's default
    char16_t face[kFaceChars] = {};
    uint8_t charset = 0;

    // Sets the face, cut to `limit` characters (at most the field minus its NUL).
    void SetFace(std::u16string_view name, size_t limit = kFaceChars - 1);
    std::u16string Face() const;
    bool IsDefault() const;
    // Flags, size, charset and face (case-sensitive) equal; the length is not compared.
    bool SameStyle(const CWideStyleRun &other) const;
};

class CWideStyleRunArray {
public:
    size_t GetSize() const { return m_runs.size(); }
    bool IsEmpty() const { return m_runs.empty(); }
    CWideStyleRun &operator[](size_t i) { return m_runs[i]; }
    const CWideStyleRun &operator[](size_t i) const { return m_runs[i]; }
    const std::vector<CWideStyleRun> &Runs() const { return m_runs; }

    // New elements are zero-filled; a grow-by other than -1 replaces the stored step; 0
    // frees the array.
    void SetSize(size_t count, int growBy = -1);
    // Inserts count copies at index; an index past the end extends the array to
    // index + count, zero-filling the gap.
    void InsertAt(size_t index, const CWideStyleRun &run, size_t count = 1);
    void Add(const CWideStyleRun &run) { m_runs.push_back(run); }
    // Grows the last run when the styles match, else appends.
    void AppendMerged(const CWideStyleRun &run);
    void AppendRunsMerged(const CWideStyleRunArray &other);
    // The runs that cover characters [start, start + count).
    CWideStyleRunArray ExtractRange(int32_t start, int32_t count) const;
    void RemoveAll() { m_runs.clear(); }

private:
    std::vector<CWideStyleRun> m_runs;
    int m_growBy = 0;
};

class CStyledString {
public:
    CStyledString() = default;
    // Plain text: one default run over it (none when empty).
    CStyledString(std::u16string text);
    CStyledString &operator=(const std::u16string &text);

    const std::u16string &Text() const { return m_text; }
    const CWideStyleRunArray &Runs() const { return m_runs; }
    CWideStyleRunArray &Runs() { return m_runs; }
    size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

    // Appends text in the style of the last run (a default run when there is none).
    CStyledString &operator+=(char16_t c);
    CStyledString &operator+=(std::u16string_view text);
    // Appends length characters with the run's style (merged with an equal last run);
    // nothing when length <= 0.
    void AppendStyled(std::u16string_view text, int32_t length, CWideStyleRun run);
    CStyledString Left(size_t n) const;

    // The runs partition the text, each at least one long and below 256 points.
    bool HasValidRuns() const;
    // Keeps valid runs, else one default run over the text (none for an empty text).
    void NormalizeRuns();

    bool operator==(const CStyledString &other) const;

    void Store(WT::WireWriter &w) const;
    void Load(WT::WireReader &r);

    // Run text slices, in order: what each run covers (the XML and RTF writers walk these).
    template <class F> void ForEachRun(F &&f) const {
        size_t pos = 0;
        for (const CWideStyleRun &run : m_runs.Runs()) {
            if (pos >= m_text.size() || run.length <= 0)
                break;
            const size_t n = std::min(static_cast<size_t>(run.length), m_text.size() - pos);
            f(run, std::u16string_view(m_text).substr(pos, n));
            pos += n;
        }
    }

private:
    std::u16string m_text;
    CWideStyleRunArray m_runs;
};

// The archived vector of styled strings: a DWORD count, then each string.
void StoreStyledVector(WT::WireWriter &w, const std::vector<CStyledString> &v);
void LoadStyledVector(WT::WireReader &r, std::vector<CStyledString> &v);

} // namespace penroost
