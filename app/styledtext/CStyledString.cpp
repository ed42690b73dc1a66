// Styled strings: run arithmetic (append with merging, extract, replace) and
// the two stored forms. Style merging is the heart of every append: a piece
// joins the last run when the styles match and the run stays within 0x7FFF.
#include "CStyledString.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// ---- CStyleRun ----

void CStyleRun::Set(uint16_t f, int16_t s, const char *faceName, int16_t len) {
    flags = f;
    size = s;
    // A null face name becomes the empty face, meaning the default font. The name is first copied
    // into a temporary string, so passing this run's own face data still works although SetFace
    // clears it.
    SetFace(faceName ? faceName : "");
    length = len;
}

std::string CStyleRun::GetFace() const {
    size_t n = 0;
    // The bound matters because Load fills all 32 bytes straight from the stream, so a loaded face
    // may have no NUL.
    while (n < kFaceBytes && face[n] != 0)
        ++n;
    return std::string(face.data(), n);
}

void CStyleRun::SetFace(const std::string &name) {
    // Clearing first leaves no tail of a longer earlier name, which Store would otherwise write
    // out with the rest of the 32 bytes. The copy stops at 31 bytes, so the last byte stays NUL.
    face.fill(0);
    size_t n = std::min(name.size(), kFaceBytes - 1);
    std::memcpy(face.data(), name.data(), n);
}

bool CStyleRun::SameStyle(const CStyleRun &o) const {
    // strncmp stops at the first NUL, so leftover bytes behind it do not make two faces differ.
    return flags == o.flags && size == o.size && std::strncmp(face.data(), o.face.data(), kFaceBytes) == 0;
}

void CStyleRun::Store(VLArchive &ar) const {
    ar.WriteWord(static_cast<uint16_t>(length));
    ar.WriteWord(flags);
    ar.WriteWord(static_cast<uint16_t>(size));
    ar.WriteBytes(face.data(), kFaceBytes);
}

// Must read the fields in the order Store writes them. Nothing is checked here; the reader of a
// whole styled string checks the runs once all are loaded.
void CStyleRun::Load(VLArchive &ar) {
    length = static_cast<int16_t>(ar.ReadWord());
    flags = ar.ReadWord();
    size = static_cast<int16_t>(ar.ReadWord());
    ar.ReadBytes(face.data(), kFaceBytes);
}

// ---- CStyleRunArray ----

void CStyleRunArray::SetSize(int size, int growBy) {
    if (growBy >= 0)
        fGrowBy = growBy;
    if (size <= 0) {
        fRuns.clear();
        fRuns.shrink_to_fit();
        return;
    }
    // New runs have length 0, so growing leaves the sum of lengths unchanged. Shrinking drops
    // covered characters, and the caller must bring the text back in step.
    fRuns.resize(static_cast<size_t>(size));
}

void CStyleRunArray::Copy(const CStyleRunArray &other) {
    if (&other != this)
        fRuns = other.fRuns;
}

void CStyleRunArray::AppendRun(const CStyleRun &run) {
    if (!fRuns.empty()) {
        CStyleRun &last = fRuns.back();
        // The 16-bit lengths are added as int, so the sum cannot wrap before the comparison.
        // Merging is all or nothing: 32760 + 10 exceeds 32767, so the new run is added whole and
        // the last one stays at 32760.
        if (last.SameStyle(run) && last.length + run.length <= CStyleRun::kMaxLength) {
            last.length = static_cast<int16_t>(last.length + run.length);
            return;
        }
    }
    fRuns.push_back(run);
}

void CStyleRunArray::Append(const CStyleRunArray &other) {
    if (other.fRuns.empty())
        return;
    std::vector<CStyleRun> copy = other.fRuns; // other may be this array
    AppendRun(copy.front());
    // Only the seam between the two arrays can merge; the remaining runs keep their own partition.
    fRuns.insert(fRuns.end(), copy.begin() + 1, copy.end());
}

void CStyleRunArray::InsertRuns(int index, const CStyleRunArray &other) {
    if (index < 0 || index > GetSize())
        throw std::out_of_range("run index");
    // The copy lets `other` be this array, since inserting a vector's own range into itself is not
    // allowed. Runs are not merged with their new neighbours.
    std::vector<CStyleRun> copy = other.fRuns;
    fRuns.insert(fRuns.begin() + index, copy.begin(), copy.end());
}

CStyleRunArray CStyleRunArray::Extract(int start, int count) const {
    CStyleRunArray out;
    if (count <= 0)
        return out;
    size_t i = 0;
    // Skips the runs that end at or before `start` and leaves `start` as an offset into run i.
    // With runs 5, 5, 5 and the range start 7, count 5, it stops at i = 1 with start = 2; the loop
    // below then takes 3 and 2 characters.
    while (i < fRuns.size() && start >= fRuns[i].length) {
        start -= fRuns[i].length;
        ++i;
    }
    int remaining = count;
    bool first = true;
    for (; i < fRuns.size() && remaining > 0; ++i) {
        CStyleRun r = fRuns[i];
        // Only the first run taken is entered part way; later ones count from their beginning.
        int avail = first ? r.length - start : r.length;
        first = false;
        int take = std::min(avail, remaining);
        r.length = static_cast<int16_t>(take);
        out.fRuns.push_back(r);
        remaining -= take;
    }
    return out;
}

long CStyleRunArray::TotalLength() const {
    long sum = 0;
    for (const CStyleRun &r : fRuns)
        sum += r.length;
    return sum;
}

// Compares the partition as well as the styles: runs of 3 and 2 characters differ from one run of
// 5 in the same style.
bool CStyleRunArray::operator==(const CStyleRunArray &o) const {
    if (fRuns.size() != o.fRuns.size())
        return false;
    for (size_t i = 0; i < fRuns.size(); ++i)
        if (fRuns[i].length != o.fRuns[i].length || !fRuns[i].SameStyle(o.fRuns[i]))
            return false;
    return true;
}

// ---- CStyledString ----

CStyledString::CStyledString(const std::string &text) : fText(text) {
    AppendPlainRuns(GetLength());
}

CStyledString::CStyledString(const char *text) : fText(text ? text : "") {
    AppendPlainRuns(GetLength());
}

CStyledString &CStyledString::operator=(const char *text) {
    fText = text ? text : "";
    fRuns.RemoveAll();
    AppendPlainRuns(GetLength());
    return *this;
}

// Splits the length into plain runs of at most 0x7FFF: 70000 characters give 32767, 32767 and
// 4466. Length 0 adds no run, so an empty string has none.
void CStyledString::AppendPlainRuns(int length) {
    while (length > 0) {
        CStyleRun r;
        r.length = static_cast<int16_t>(std::min(length, CStyleRun::kMaxLength));
        fRuns.Add(r);
        length -= r.length;
    }
}

void CStyledString::Empty() {
    fText.clear();
    fRuns.RemoveAll();
}

CStyledString &CStyledString::operator+=(const CStyledString &other) {
    if (&other == this) {
        CStyledString copy(other);
        return *this += copy;
    }
    fText += other.fText;
    fRuns.Append(other.fRuns);
    return *this;
}

CStyledString &CStyledString::operator+=(const char *text) {
    int length = text ? static_cast<int>(std::strlen(text)) : 0;
    if (length < 1)
        return *this;
    fText.append(text, static_cast<size_t>(length));
    CStyleRun style;
    if (!fRuns.IsEmpty()) {
        CStyleRun &last = fRuns[fRuns.GetSize() - 1];
        style = last;
        // Fills the last run up to the limit before starting new ones: a run of 32760 given 10
        // more characters takes 7, and a new run of the same style takes 3. `last` is not used
        // after this block, because Add may move the runs in memory.
        int grow = std::min(length, CStyleRun::kMaxLength - last.length);
        last.length = static_cast<int16_t>(last.length + grow);
        length -= grow;
    }
    while (length > 0) {
        style.length = static_cast<int16_t>(std::min(length, CStyleRun::kMaxLength));
        fRuns.Add(style);
        length -= style.length;
    }
    return *this;
}

CStyledString &CStyledString::operator+=(char c) {
    char text[2] = {c, 0};
    if (c == 0) {
        // A NUL character cannot travel as a C string; append it directly.
        fText.push_back(c);
        // The NUL takes the style of the last run, so AppendRun merges it unless that run is
        // already full.
        CStyleRun style = fRuns.IsEmpty() ? CStyleRun{} : fRuns[fRuns.GetSize() - 1];
        style.length = 1;
        fRuns.AppendRun(style);
        return *this;
    }
    return *this += text;
}

void CStyledString::AppendStyled(const char *data, int length, const CStyleRun &run) {
    if (length < 1 || !data)
        return;
    fText.append(data, static_cast<size_t>(length));
    CStyleRun piece = run;
    while (length > 0) {
        piece.length = static_cast<int16_t>(std::min(length, CStyleRun::kMaxLength));
        // Going through AppendRun joins text of equal style into one run, even when it arrives in
        // many small calls.
        fRuns.AppendRun(piece);
        length -= piece.length;
    }
}

CStyledString CStyledString::Mid(int start, int count) const {
    CStyledString out;
    int len = GetLength();
    // A negative start moves to 0 without shortening the count, so Mid(-2, 3) of "abcde" is "abc".
    // `start` is limited before `count`, because the room left depends on it and substr throws
    // when the start lies beyond the end.
    if (start < 0)
        start = 0;
    if (count < 0)
        count = 0;
    if (start > len)
        start = len;
    if (count > len - start)
        count = len - start;
    out.fText = fText.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    out.fRuns = fRuns.Extract(start, count);
    return out;
}

CStyledString CStyledString::Left(int n) const {
    return Mid(0, std::clamp(n, 0, GetLength()));
}

CStyledString CStyledString::Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    return Mid(GetLength() - n, n);
}

void CStyledString::ReplaceRange(int pos, int end, const char *source, int length) {
    int len = GetLength();
    if (fRuns.IsEmpty() || pos < 0 || pos >= len)
        return;
    // An end before `pos` becomes `pos`, which makes the call a pure insertion. A null source or
    // negative length below makes it a pure deletion.
    end = std::clamp(end, pos, len);
    if (length < 0 || !source)
        length = 0;
    fText.replace(static_cast<size_t>(pos), static_cast<size_t>(end - pos), source ? source : "",
                  static_cast<size_t>(length));

    int acc = 0;
    int i = 0;
    // Finds the run holding `pos`. A position on a boundary belongs to the run that starts there,
    // and zero-length runs are passed over.
    while (i < fRuns.GetSize() && pos >= acc + fRuns[i].length) {
        acc += fRuns[i].length;
        ++i;
    }
    if (i >= fRuns.GetSize())
        return; // runs did not cover the text; nothing sound to adjust
    int offset = pos - acc;
    int toRemove = end - pos;
    // Run i gives up what it holds of the range and takes in the whole new text; later runs only
    // shrink. With runs 5, 5, 5, replacing [3, 12) by 4 bytes makes run i 5 - 2 + 4 = 7, removes
    // the second run and cuts the third to 3: 10 in all, as in the text.
    int inRun = std::min(toRemove, fRuns[i].length - offset);
    int newLength = fRuns[i].length - inRun + length;
    toRemove -= inRun;
    int j = i + 1;
    while (toRemove > 0 && j < fRuns.GetSize()) {
        if (fRuns[j].length <= toRemove) {
            toRemove -= fRuns[j].length;
            // `j` stays put, since the next run moves into this index.
            fRuns.RemoveAt(j);
        } else {
            fRuns[j].length = static_cast<int16_t>(fRuns[j].length - toRemove);
            toRemove = 0;
        }
    }
    // Keep every run within 0x7FFF: the overflow continues in runs of the same style.
    CStyleRun style = fRuns[i];
    // May become 0 when the whole run is deleted; the empty run is kept.
    fRuns[i].length = static_cast<int16_t>(std::min(newLength, CStyleRun::kMaxLength));
    newLength -= fRuns[i].length;
    CStyleRunArray extra;
    while (newLength > 0) {
        style.length = static_cast<int16_t>(std::min(newLength, CStyleRun::kMaxLength));
        extra.Add(style);
        newLength -= style.length;
    }
    if (!extra.IsEmpty())
        fRuns.InsertRuns(i + 1, extra);
}

void CStyledString::ReplaceAll(const char *find, const char *replacement) {
    if (!find || !*find)
        return;
    std::string f = find;
    std::string r = replacement ? replacement : "";
    // A replacement holding the searched text would be found again for ever;
    // then the search goes on after each replacement instead of from the start.
    bool restart = r.find(f) == std::string::npos;
    // Restarting also finds matches formed by a replacement: with "aa" replaced by "a", "aaa"
    // becomes "aa" and then "a".
    size_t from = 0;
    for (size_t at = fText.find(f, from); at != std::string::npos; at = fText.find(f, from)) {
        CStyledString result = Left(static_cast<int>(at));
        // Added as a styled string so that it stays plain; adding the bare characters would give
        // it the style of the text before it.
        result += CStyledString(r);
        result += Mid(static_cast<int>(at + f.size()));
        *this = std::move(result);
        from = restart ? 0 : at + r.size();
    }
}

void CStyledString::TrimRightChars(const char *set) {
    if (!set)
        return;
    int n = GetLength();
    // strchr also matches the NUL that ends `set`, so the second test is needed to keep a trailing
    // NUL character.
    while (n > 0 && std::strchr(set, fText[static_cast<size_t>(n - 1)]) &&
           fText[static_cast<size_t>(n - 1)] != 0)
        --n;
    if (n != GetLength())
        *this = Left(n);
}

// `b` continues the style of the last run of `a`, while the overload below keeps the styles `b`
// brings with it.
CStyledString operator+(const CStyledString &a, const char *b) {
    CStyledString r(a);
    r += b;
    return r;
}

CStyledString operator+(const CStyledString &a, const CStyledString &b) {
    CStyledString r(a);
    r += b;
    return r;
}

// ---- stored forms ----

VLArchive &operator<<(VLArchive &ar, const CStyledString &s) {
    ar.WriteString(s.GetText());
    const CStyleRunArray &runs = s.GetRuns();
    // The short form spends 3 bytes after the text, where a list of one run takes 41. An empty
    // string without runs goes the other way, as a list with count 0.
    if (runs.GetSize() == 1 && runs[0].IsPlain()) {
        ar.WriteByte(0);
        ar.WriteWord(static_cast<uint16_t>(runs[0].length));
        return ar;
    }
    ar.WriteByte(1);
    ar.WriteWord(static_cast<uint16_t>(runs.GetSize()));
    for (int i = 0; i < runs.GetSize(); ++i)
        runs[i].Store(ar);
    return ar;
}

VLArchive &operator>>(VLArchive &ar, CStyledString &s) {
    std::string text = ar.ReadString();
    CStyleRunArray &runs = s.GetRuns();
    runs.RemoveAll();
    uint8_t marker = ar.ReadByte();
    if (marker == 0) {
        CStyleRun r;
        // A word above 0x7FFF turns negative here, and the length check below then rejects it.
        r.length = static_cast<int16_t>(ar.ReadWord());
        runs.Add(r);
    } else {
        uint16_t count = ar.ReadWord();
        for (uint16_t i = 0; i < count; ++i) {
            CStyleRun r;
            r.Load(ar);
            runs.Add(r);
        }
    }
    // The text is cut before the check, so runs that also count the cut characters no longer add
    // up and the string becomes plain.
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    s.SetText(text);

    // The runs must add up to the text and each must have known flags, a size of 0 to 255 and no
    // negative length. One bad run costs the string all its formatting, but the text is kept.
    bool valid = runs.TotalLength() == static_cast<long>(text.size());
    for (int i = 0; valid && i < runs.GetSize(); ++i) {
        const CStyleRun &r = runs[i];
        if ((r.flags & ~kStyleValidMask) != 0 || r.size < 0 || r.size > 255 || r.length < 0)
            valid = false;
    }
    if (!valid)
        s = CStyledString(text);
    return ar;
}

VLArchive &operator<<(VLArchive &ar, const CStyledStringArray &a) {
    ar.WriteCount(static_cast<uint32_t>(a.size()));
    for (const CStyledString &s : a)
        ar << s;
    return ar;
}

VLArchive &operator>>(VLArchive &ar, CStyledStringArray &a) {
    uint32_t n = ar.ReadCount();
    // Cleared only after the count has been read. If the stream ends inside an element, the array
    // holds the elements completed before it.
    a.clear();
    for (uint32_t i = 0; i < n; ++i) {
        CStyledString s;
        ar >> s;
        a.push_back(std::move(s));
    }
    return ar;
}

VLArchive &operator<<(VLArchive &ar, const CStyleRun &run) {
    int length = run.length;
    if (length < 0x7FFF) {
        ar.WriteWord(static_cast<uint16_t>(length));
    } else {
        // A 16-bit length reaches this branch only as 0x7FFF, written as the words 0x8000 and
        // 0x7FFF.
        ar.WriteWord(static_cast<uint16_t>(0x8000 | ((static_cast<unsigned>(length) >> 16) & 0x7FFF)));
        ar.WriteWord(static_cast<uint16_t>(length & 0xFFFF));
    }
    ar.WriteWord(run.flags);
    ar.WriteWord(static_cast<uint16_t>(run.size));
    ar.WriteBytes(run.face.data(), CStyleRun::kFaceBytes);
    return ar;
}

VLArchive &operator>>(VLArchive &ar, CStyleRun &run) {
    uint16_t w = ar.ReadWord();
    // Bit 15 announces a second word, which alone supplies the length.
    if (w & 0x8000)
        w = ar.ReadWord();
    run.length = static_cast<int16_t>(w);
    // Unknown bits are dropped and the rest kept, so 0x00F becomes 0x007; in a whole styled string
    // they would make all of it plain.
    run.flags = static_cast<uint16_t>(ar.ReadWord() & kStyleValidMask);
    run.size = static_cast<int16_t>(ar.ReadWord());
    ar.ReadBytes(run.face.data(), CStyleRun::kFaceBytes);
    return ar;
}
