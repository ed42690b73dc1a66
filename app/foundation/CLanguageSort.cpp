// CLanguageSort: language selection, archiving, and the three-level sort key
// of text in lead-byte form; beside it the encoders that turn styled text and
// text with font codes into lead-byte form, and the word-prefix measure.
#include "CLanguageSort.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "CLanguageSortInternal.h"

namespace {

// One character of lead-byte text.
struct SortChar {
    const TSortEntry *fEntry; // null for a lead byte without a table
    uint8_t fLead;            // 0 for a character below 128
    uint8_t fCode;
    int fLength;
};

// Bytes below 128 stand alone and use table 0; a higher byte is a lead byte that picks the table
// its following code indexes. fLength tells the caller how far to advance.
SortChar ReadChar(const CLanguageSortLow &t, const uint8_t *s, int i) {
    uint8_t b = s[i];
    if (b < 128)
        return {t.fTables[0] ? &t.fTables[0][b] : nullptr, 0, b, 1};
    // Reporting length 1 leaves the caller's index on the terminator; length 2 would step past it.
    if (s[i + 1] == 0) // a lead byte cut off from its code
        return {nullptr, b, 0, 1};
    const TSortEntry *table = t.fTables[b];
    return {table ? &table[s[i + 1]] : nullptr, b, s[i + 1], 2};
}

// Writes bytes while the key is shorter than its limit.
struct KeyWriter {
    char *dest;
    // Stopping at n - 2 bytes means the terminator written after the key always fits in the
    // buffer.
    int limit; // n - 2
    int k = 0;
    void Put(uint8_t byte) {
        if (k < limit)
            dest[k++] = static_cast<char>(byte);
    }
    bool Full() const { return k >= limit; }
};

// The components of an expansion entry.
void Components(const CLanguageSortLow &t, const TSortEntry &e, const TSortEntry *out[2]) {
    // In an expansion entry the fields change meaning: fPrefix is the index of a table, and
    // fPrimary and fSecondary are the codes of the two components in it. Without that table both
    // results are null, so callers test them.
    const TSortEntry *table = t.fTables[e.fPrefix];
    out[0] = table ? &table[e.fPrimary] : nullptr;
    out[1] = table ? &table[e.fSecondary] : nullptr;
}

// Secondary (level 2) or tertiary (level 3) weights of the whole text.
void WriteLevel(const CLanguageSortLow &t, const uint8_t *s, KeyWriter &w, int level) {
    // The byte 1 separates this level from the one before. The text is read again from its start
    // one character at a time, so the letters of a contraction contribute their own weights here.
    w.Put(1);
    const int start = w.k;
    auto weight = [level](const TSortEntry &e) { return level == 2 ? e.fSecondary : e.fTertiary; };
    for (int i = 0; s[i] && !w.Full();) {
        SortChar c = ReadChar(t, s, i);
        i += c.fLength;
        if (!c.fEntry) {
            // 2 is the plain weight, so a character without an entry does not keep the level from
            // being dropped below.
            w.Put(2);
        } else if (c.fEntry->fTertiary == 0x81) {
            const TSortEntry *parts[2];
            Components(t, *c.fEntry, parts);
            for (const TSortEntry *p : parts)
                w.Put(p ? weight(*p) : 2);
        } else {
            w.Put(weight(*c.fEntry));
        }
    }
    bool allPlain = true;
    for (int k = start; k < w.k; ++k)
        allPlain = allPlain && static_cast<uint8_t>(w.dest[k]) == 2;
    // A level of nothing but 2s carries no distinction and is cut back to its separator. With
    // plain secondary weights and tertiary weights 2 3, the key continues 1 1 2 3, so the tertiary
    // level keeps its place.
    if (allPlain)
        w.k = start; // the separator stays
    else if (level == 2 && t.fReverseSecondary)
        std::reverse(w.dest + start, w.dest + w.k);
}

bool EqualsNoCase(const char *a, const char *b) {
    return strcasecmp(a, b) == 0;
}

bool EndsWithNoCase(const std::string &s, const char *suffix) {
    size_t n = std::strlen(suffix);
    // The strict comparison requires something before the suffix, so a face named just " CE" does
    // not match.
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

} // namespace

CLanguageSort::CLanguageSort(int language) {
    SetLanguage(language);
    // Taken after SetLanguage, so it belongs to the table really selected, which is the plain-copy
    // one if the requested language was refused.
    fVersion = GetVersion();
}

int CLanguageSort::SetLanguage(int language) {
    const CLanguageSortLow *table = LanguageSortAccess::Find(language);
    // A registered table that reports itself unavailable is treated like an unknown number.
    if (table && table->IsAvailable()) {
        fLanguage = language;
        fTable = table;
        return 1;
    }
    fLanguage = kPlainCopy;
    fTable = LanguageSortAccess::Find(kPlainCopy);
    return 0;
}

uint16_t CLanguageSort::GetVersion() const {
    if (fLanguage == kLocaleSort)
        return 2;
    return fTable ? fTable->fVersion : 0;
}

// Archive layout: offset 0, 16-bit language number; offset 2, 16-bit version.
void CLanguageSort::Serialize(std::vector<uint8_t> &out) const {
    const uint16_t fields[2] = {static_cast<uint16_t>(fLanguage), GetVersion()};
    for (uint16_t v : fields) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}

bool CLanguageSort::Serialize(const uint8_t *in, size_t size) {
    if (!in || size < 4)
        return false;
    // The result is not checked: an unknown language falls back to kPlainCopy and loading still
    // succeeds. SetLanguage leaves fVersion alone, so the archived version set next can differ
    // from GetVersion().
    SetLanguage(in[0] | in[1] << 8);
    fVersion = static_cast<uint16_t>(in[2] | in[3] << 8);
    return true;
}

// The key is all primary weights, then the secondary and tertiary levels, so a later level decides
// only between texts whose earlier levels are equal. The buffers must not overlap, because source
// is read again for each level after dest has been written.
void CLanguageSort::MakeSortKey(char *dest, int n, const char *source, int flags) const {
    if (!dest || n <= 0)
        return;
    if (!source)
        source = "";
    if (fLanguage == kPlainCopy || !fTable) {
        size_t len = strnlen(source, static_cast<size_t>(n - 1));
        std::memcpy(dest, source, len);
        dest[len] = 0;
        return;
    }
    if (fLanguage == kLocaleSort) {
        MakeLocaleSortKey(dest, n, source, flags);
        return;
    }
    const CLanguageSortLow &t = *fTable;
    const auto *s = reinterpret_cast<const uint8_t *>(source);
    KeyWriter w{dest, n - 2};
    // Empty text, or a buffer of one or two bytes, gives an empty key.
    if (!*s || w.limit <= 0) {
        dest[0] = 0;
        return;
    }
    // Primary level, with the language's contractions.
    for (int i = 0; s[i] && !w.Full();) {
        if (s[i] < 128) {
            // Contractions are tried before single characters. GetContraction moves i past both
            // letters itself, so the loop must not advance it again.
            if (int weight = t.GetContraction(source, &i)) {
                w.Put(static_cast<uint8_t>(weight));
                continue;
            }
        }
        SortChar c = ReadChar(t, s, i);
        i += c.fLength;
        if (!c.fEntry) {
            // Without a table the raw bytes serve as the weight: lead byte and code for a pair,
            // the lead byte alone when it was cut off.
            w.Put(c.fLead);
            if (c.fLength == 2)
                w.Put(c.fCode);
        } else if (c.fEntry->fTertiary == 0x81) {
            const TSortEntry *parts[2];
            Components(t, *c.fEntry, parts);
            // An expansion sorts as its two components in sequence, each with its own prefix if it
            // has one.
            for (const TSortEntry *p : parts) {
                if (!p)
                    continue;
                if (p->fPrefix)
                    w.Put(p->fPrefix);
                w.Put(p->fPrimary);
            }
        } else {
            if (c.fLead && c.fEntry->fPrefix)
                w.Put(c.fEntry->fPrefix);
            w.Put(c.fEntry->fPrimary);
        }
    }
    if (!(flags & 1))
        WriteLevel(t, s, w, 2);
    if (!(flags & 2))
        WriteLevel(t, s, w, 3);
    int k = w.k;
    // Separators with nothing after them are removed: primaries p q with both later levels plain
    // give p q 1 1, stored as p q.
    while (k > 0 && dest[k - 1] == 1)
        --k;
    dest[k] = 0;
}

void EncodeFontCodesAsBytes(char *dest, int size, const char *source) {
    if (!dest || size <= 0)
        return;
    const int limit = size - 2;
    int k = 0;
    // The current set persists until the next font code. For example, A 5 1 a 6 b becomes A 0x83 a
    // b.
    uint8_t lead = 0x81;
    const auto *s = reinterpret_cast<const uint8_t *>(source ? source : "");
    for (int i = 0; s[i] && k < limit;) {
        uint8_t b = s[i];
        if (b == 5) {
            // A 5 without its selector ends the conversion, since skipping two bytes would pass
            // the terminator.
            if (!s[i + 1])
                break;
            lead = s[i + 1] == 1 ? 0x83 : 0x81;
            i += 2;
            continue;
        }
        if (b == 6) {
            lead = 0x81;
            ++i;
            continue;
        }
        // Outside Western text every character needs its lead byte, even below 128; Western text
        // needs it only above 127.
        bool withLead = lead != 0x81 || b > 127;
        // A lead byte is only written together with its code.
        if (withLead && k + 2 > limit)
            break;
        if (withLead)
            dest[k++] = static_cast<char>(lead);
        dest[k++] = static_cast<char>(b);
        ++i;
    }
    dest[std::max(k, 0)] = 0;
}

int GetFontCharset(const char *faceName) {
    if (!faceName || !*faceName)
        return 0;
    // Symbol faces must match the whole name, ignoring case; the script variants below match by
    // ending, so "Arial CE" gives 238.
    for (const char *symbolFace : {"Symbol", "Wingdings", "Webdings", "Marlett"})
        if (EqualsNoCase(faceName, symbolFace))
            return 2;
    // Script variants of the common faces are named by a suffix.
    static const struct {
        const char *suffix;
        int charset;
    } kSuffixes[] = {{" CE", 238},     {" CYR", 204},    {" Greek", 161},  {" TUR", 162},
                     {" Baltic", 186}, {" Hebrew", 177}, {" Arabic", 178}, {" Thai", 222}};
    std::string face(faceName);
    for (const auto &s : kSuffixes)
        if (EndsWithNoCase(face, s.suffix))
            return s.charset;
    return 0;
}

// Each number GetFontCharset can return has a case here; a number not listed yields 0xFF.
uint8_t LeadByteForCharset(int charset) {
    switch (charset) {
    case 0:
    case 1:
        return 0x81;
    case 2:
        return 0x83;
    case 128:
        return 0x90;
    case 129:
        return 0x91;
    case 134:
        return 0x92;
    case 136:
        return 0x93;
    case 161:
        return 0x94;
    case 162:
        return 0x95;
    case 177:
        return 0x96;
    case 178:
        return 0x97;
    case 186:
        return 0x98;
    case 204:
        return 0x99;
    case 222:
        return 0x9A;
    case 238:
        return 0x9B;
    default:
        return 0xFF;
    }
}

void EncodeFontRunsAsBytes(char *dest, int size, const std::string &text, const std::vector<TFontRun> &runs) {
    if (!dest || size <= 0)
        return;
    const int limit = size - 2;
    int k = 0;
    size_t at = 0;
    // Appends up to count characters, with at and k carrying over from run to run. It returns
    // false when the next character does not fit whole, so a lead byte is never written without
    // its code. A run longer than the remaining text simply stops at its end.
    auto emit = [&](uint8_t lead, bool symbol, size_t count) {
        for (size_t c = 0; c < count && at < text.size(); ++c, ++at) {
            uint8_t b = static_cast<uint8_t>(text[at]);
            bool withLead = symbol || b > 127;
            if (k + (withLead ? 2 : 1) > limit)
                return false;
            if (withLead)
                dest[k++] = static_cast<char>(lead);
            dest[k++] = static_cast<char>(b);
        }
        return true;
    };
    bool room = true;
    for (const TFontRun &run : runs) {
        // A name may fill all 32 bytes without a terminator, so the copy has one byte more.
        char face[33];
        std::memcpy(face, run.fFaceName, 32);
        face[32] = 0;
        bool symbol = EqualsNoCase(face, "Symbol");
        uint8_t lead = symbol ? 0x83 : LeadByteForCharset(GetFontCharset(face));
        if (!(room = emit(lead, symbol, run.fLength)))
            break;
    }
    // The full text size is only an upper bound, as emit stops at the end of the text. After a run
    // has run out of room nothing more may be added, or text would be missing in the middle.
    if (room)
        emit(0x81, false, text.size()); // text the runs do not cover is Western
    dest[std::max(k, 0)] = 0;
}

void MeasureSortablePrefix(const char *text, int *wordStart, int *wordEnd) {
    CLanguageSort::InitStaticSorts();
    const auto *s = reinterpret_cast<const uint8_t *>(text ? text : "");
    int i = 0;
    // Skip to the first word character.
    while (s[i]) {
        if (s[i] < 128) {
            if (gWordCharClasses[0][s[i]])
                break;
            ++i;
            continue;
        }
        const uint8_t *classes = gWordCharClasses[s[i]];
        // A word also starts at a cut-off lead byte, a character whose set has no class table, or
        // a no-break space (0x81 0xA0).
        if (!s[i + 1] || !classes || (s[i] == 0x81 && s[i + 1] == 0xA0) || classes[s[i + 1]])
            break;
        i += 2;
    }
    // Text without a word character leaves both offsets at its end.
    if (wordStart)
        *wordStart = i;
    // Then over the word: word characters, characters of sets without a class
    // table, and no-break spaces.
    while (s[i]) {
        if (s[i] < 128) {
            if (!gWordCharClasses[0][s[i]])
                break;
            ++i;
            continue;
        }
        // A cut-off lead byte ends the word without being counted, so a word starting at one has
        // equal start and end.
        if (!s[i + 1])
            break;
        const uint8_t *classes = gWordCharClasses[s[i]];
        if (classes && !(s[i] == 0x81 && s[i + 1] == 0xA0) && !classes[s[i + 1]])
            break;
        i += 2;
    }
    if (wordEnd)
        *wordEnd = i;
}
