/*
 * Keeps text together with the style runs that cover it, and moves both to and from the archive.
 * CWideStyleRun holds one style and a length, CWideStyleRunArray edits the list of runs, and
 * CStyledString joins the list to its text. The rule behind the string methods is that the run
 * lengths add up to the text length and that an empty text has no runs. Runs() lets callers change
 * the list directly, so NormalizeRuns has to follow such edits; Load calls it for whatever an
 * archive delivers.
 */
#include "WideStyledString.h"

#include <algorithm>
#include <cstring>

namespace penroost {

void CWideStyleRun::SetFace(std::u16string_view name, size_t limit) {
    const size_t n = std::min({name.size(), limit, kFaceChars - 1});
    // Clearing the whole field first ends the name with a zero and removes the old one: "Arial"
    // copied over "Times New Roman" would otherwise read "Arial New Roman".
    std::fill(std::begin(face), std::end(face), u'\0');
    std::copy_n(name.begin(), n, face);
}

std::u16string CWideStyleRun::Face() const {
    size_t n = 0;
    // The bound comes first, so a field filled to its last unit without a zero is not read past
    // its end.
    while (n < kFaceChars && face[n] != u'\0')
        ++n;
    return std::u16string(face, n);
}

bool CWideStyleRun::IsDefault() const {
    return flags == 0 && size == 0 && charset == 0 && face[0] == u'\0';
}

// Length is left out on purpose, since merging compares runs of different lengths. Faces are
// compared as names, so units behind the first zero do not matter.
bool CWideStyleRun::SameStyle(const CWideStyleRun &other) const {
    return flags == other.flags && size == other.size && charset == other.charset && Face() == other.Face();
}

// A growBy of -1 keeps the present step. Size 0 swaps the storage away, which clear() would not
// do. Otherwise a full, non-empty array grows by at least the step: capacity 4, step 8 and count 5
// reserve 12.
void CWideStyleRunArray::SetSize(size_t count, int growBy) {
    if (growBy != -1)
        m_growBy = growBy;
    if (count == 0) {
        std::vector<CWideStyleRun>().swap(m_runs);
        return;
    }
    if (count > m_runs.capacity() && !m_runs.empty())
        m_runs.reserve(std::max(count, m_runs.capacity() + static_cast<size_t>(std::max(m_growBy, 0))));
    m_runs.resize(count); // new elements value-initialised: all zero
}

void CWideStyleRunArray::InsertAt(size_t index, const CWideStyleRun &run, size_t count) {
    if (count == 0)
        return;
    // Inserting past the end leaves a gap of zeroed runs: size 2, index 4 and count 1 give five
    // runs, of which 2 and 3 are zero. Their length of 0 would fail HasValidRuns.
    if (index >= m_runs.size()) {
        SetSize(index + count);
        std::fill(m_runs.begin() + static_cast<std::ptrdiff_t>(index), m_runs.end(), run);
        return;
    }
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(index), count, run);
}

void CWideStyleRunArray::AppendMerged(const CWideStyleRun &run) {
    if (!m_runs.empty() && m_runs.back().SameStyle(run))
        m_runs.back().length += run.length;
    else
        m_runs.push_back(run);
}

// Only the seam can merge; the rest of the other list is copied as it stands. The other array must
// not be this one, because vector::insert does not accept a range from its own vector.
void CWideStyleRunArray::AppendRunsMerged(const CWideStyleRunArray &other) {
    if (other.IsEmpty())
        return;
    size_t first = 0;
    if (!m_runs.empty() && m_runs.back().SameStyle(other[0])) {
        m_runs.back().length += other[0].length;
        first = 1;
    }
    m_runs.insert(m_runs.end(), other.m_runs.begin() + static_cast<std::ptrdiff_t>(first),
                  other.m_runs.end());
}

// From runs of 3, 4 and 3, start 2 and count 4 give pieces of 1 and 3. Positions are summed in 64
// bits, and a range reaching past the runs yields only what they cover.
CWideStyleRunArray CWideStyleRunArray::ExtractRange(int32_t start, int32_t count) const {
    CWideStyleRunArray out;
    if (count <= 0)
        return out;
    int64_t runStart = 0;
    int64_t left = count;
    for (const CWideStyleRun &run : m_runs) {
        const int64_t runEnd = runStart + run.length;
        if (runEnd > start) {
            const int64_t from = std::max<int64_t>(start, runStart);
            CWideStyleRun piece = run;
            piece.length = static_cast<int32_t>(std::min(runEnd - from, left));
            out.m_runs.push_back(piece);
            left -= piece.length;
            if (left <= 0)
                break;
        }
        runStart = runEnd;
    }
    return out;
}

namespace {

CWideStyleRun DefaultRun(size_t length) {
    CWideStyleRun run;
    run.length = static_cast<int32_t>(length);
    return run;
}

// The class library keeps string lengths in 30 bits; longer texts are not appended.
constexpr size_t kLengthLimit = 0x40000000;

} // namespace

CStyledString::CStyledString(std::u16string text) : m_text(std::move(text)) {
    if (!m_text.empty())
        m_runs.Add(DefaultRun(m_text.size()));
}

CStyledString &CStyledString::operator=(const std::u16string &text) {
    *this = CStyledString(text);
    return *this;
}

// The character joins the last run and so takes the style of the text before it.
CStyledString &CStyledString::operator+=(char16_t c) {
    m_text.push_back(c);
    if (m_runs.IsEmpty())
        m_runs.Add(DefaultRun(1));
    else
        m_runs[m_runs.GetSize() - 1].length += 1;
    return *this;
}

CStyledString &CStyledString::operator+=(std::u16string_view text) {
    // A text that would bring the total to the limit is dropped whole, not cut. Below it, the
    // 32-bit run length cannot overflow.
    if (text.empty() || (text.size() & kLengthLimit) || m_text.size() + text.size() >= kLengthLimit)
        return *this;
    m_text.append(text);
    if (m_runs.IsEmpty())
        m_runs.Add(DefaultRun(text.size()));
    else
        m_runs[m_runs.GetSize() - 1].length += static_cast<int32_t>(text.size());
    return *this;
}

void CStyledString::AppendStyled(std::u16string_view text, int32_t length, CWideStyleRun run) {
    if (length <= 0)
        return;
    const size_t n = std::min(static_cast<size_t>(length), text.size());
    if (n == 0)
        return;
    m_text.append(text.substr(0, n));
    // The run's own length is replaced by the number of characters really appended, as the
    // caller's length may exceed the text.
    run.length = static_cast<int32_t>(n);
    m_runs.AppendMerged(run);
}

CStyledString CStyledString::Left(size_t n) const {
    CStyledString out;
    n = std::min(n, m_text.size());
    out.m_text = m_text.substr(0, n);
    out.m_runs = m_runs.ExtractRange(0, static_cast<int32_t>(n));
    return out;
}

bool CStyledString::HasValidRuns() const {
    if (m_runs.IsEmpty())
        return m_text.empty();
    // Summed in 64 bits, so that huge lengths from an archive cannot wrap round to the right
    // total.
    int64_t covered = 0;
    for (const CWideStyleRun &run : m_runs.Runs()) {
        if (run.length < 1 || run.size >= 256)
            return false;
        covered += run.length;
    }
    return covered == static_cast<int64_t>(m_text.size());
}

void CStyledString::NormalizeRuns() {
    if (HasValidRuns())
        return;
    // Nothing is repaired piecemeal: runs of 2 and 2 on five characters become one default run of
    // 5.
    m_runs.RemoveAll();
    if (!m_text.empty())
        m_runs.Add(DefaultRun(m_text.size()));
}

// The division into runs counts too: two runs of 1 with the same style differ from one run of 2.
bool CStyledString::operator==(const CStyledString &other) const {
    if (m_text != other.m_text || m_runs.GetSize() != other.m_runs.GetSize())
        return false;
    for (size_t i = 0; i < m_runs.GetSize(); ++i) {
        if (m_runs[i].length != other.m_runs[i].length || !m_runs[i].SameStyle(other.m_runs[i]))
            return false;
    }
    return true;
}

void CStyledString::Store(WT::WireWriter &w) const {
    w.WideString(m_text);
    // The short form, marker 0 and a length, is for exactly one default run. An empty text has no
    // runs and takes the long form with count 0.
    if (m_runs.GetSize() == 1 && m_runs[0].IsDefault()) {
        w.U8(0);
        w.I32(m_runs[0].length);
        return;
    }
    w.U8(1);
    // The count field has 16 bits, so runs beyond 65,535 are not written; Load then finds the text
    // not fully covered and gives it one default run.
    const size_t count = std::min<size_t>(m_runs.GetSize(), 0xFFFF);
    w.U16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const CWideStyleRun &run = m_runs[i];
        w.I32(run.length);
        w.U16(run.flags);
        w.U16(run.size);
        w.WideString(run.Face());
        w.U8(run.charset);
    }
}

void CStyledString::Load(WT::WireReader &r) {
    m_text = r.WideString();
    m_runs.RemoveAll();
    if (r.U8() == 0) {
        m_runs.Add(DefaultRun(static_cast<uint32_t>(r.I32())));
        // A length beyond int32 reads negative and is repaired below.
    } else {
        // The fields have to be read in the order Store writes them: length, flags, size, face,
        // character set.
        const uint16_t count = r.U16();
        for (uint16_t i = 0; i < count; ++i) {
            CWideStyleRun run;
            run.length = r.I32();
            run.flags = r.U16();
            run.size = r.U16();
            run.SetFace(r.WideString()); // a face longer than the field is cut
            run.charset = r.U8();
            m_runs.Add(run);
        }
    }
    NormalizeRuns();
}

void StoreStyledVector(WT::WireWriter &w, const std::vector<CStyledString> &v) {
    w.I32(static_cast<int32_t>(v.size()));
    for (const CStyledString &s : v)
        s.Store(w);
}

void LoadStyledVector(WT::WireReader &r, std::vector<CStyledString> &v) {
    // Read as unsigned, a negative count becomes a huge one and fails the check below. With 40
    // bytes left, at most 10 strings are accepted.
    const uint32_t n = static_cast<uint32_t>(r.I32());
    // Each string takes at least four bytes (an empty narrow text, its marker and count):
    // a count that the bytes cannot hold is refused before anything is allocated.
    if (n > r.Remaining() / 4)
        throw WT::WireError(WT::WireError::kBadCount,
                            "a count in the archive exceeds the bytes that follow it");
    v.clear();
    v.resize(n);
    for (CStyledString &s : v)
        s.Load(r);
}

} // namespace penroost
