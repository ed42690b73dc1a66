/*
 * Turns a record into one string whose byte order is the wanted list order. MakeSortKeyText finds
 * the layout of the sort type, joins its parts and ends with the input position; MakeSortKey
 * passes that text and its font runs through the language sort. SortRecordIndexes then orders
 * indexes by the finished keys and leaves the keys where they are. The language sort is shared
 * state, so keys that are to be compared must be made under the same one.
 */
#include "RecordSortKeys.h"

#include <cstdio>
#include <iterator>

#include "CAuthor.h"
#include "CLanguageSort.h"
#include "COutputStyleDoc.h"
#include "CPubDate.h"
#include "VlNameTable.h"
#include "database/model/VLDBRecord.h"

static constexpr char kSep = '\x01';

// Ascending, 1976 gives "1976" and 44 B.C. gives " 9955", so that an earlier B.C. year has the
// lower digits; descending, 1976 gives "8023" and 1977 the lower "8022".
std::string GetYearSortText(const VLDBRecord &record, bool ascending, char yearSuffix) {
    CPubDate date;
    date.Set(record.GetField(5).GetText());
    // Without a year the part is empty, and the suffix is dropped with it.
    if (date.m_year == 0)
        return {};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.4d", date.m_year);
    bool bc = date.m_era == CPubDate::kEraBC;
    // True for B.C. years ascending and for other years descending, the two cases where a larger
    // year number must sort first.
    if (bc == ascending)
        for (char *p = digits; *p; ++p)
            *p = static_cast<char>('9' - (*p - '0'));
    std::string out = bc ? std::string(" ") + digits : std::string(digits);
    if (yearSuffix) {
        out += kSep;
        out += yearSuffix;
    }
    return out;
}

static CStyledString AuthorPart(const VLDBRecord &record, int threshold, int count) {
    CAuthorList list;
    list.Parse(record.GetField(4));
    return GetAuthorListSortText(list, threshold, count);
}

// Padded to three digits because the keys compare as text: 2 becomes "002" and stays before "010".
static std::string AuthorCount(const VLDBRecord &record) {
    CAuthorList list;
    list.Parse(record.GetField(4));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3d", list.GetEffectiveCount());
    return buf;
}

// The threshold and count of a style whose citations shorten author lists.
static void StyleAuthorLimits(const COutputStyleDoc *style, const VLDBRecord &record, int &threshold,
                              int &count) {
    // 255 is the value for both limits unless a style is given and its author list is abbreviated,
    // so both outputs are set on every path.
    threshold = count = 255;
    if (!style)
        return;
    CCitationStyle citation;
    // A type with no citation style of its own takes the style's default one.
    if (!style->GetCitationStyle(static_cast<uint16_t>(record.GetRefType()), true, citation))
        citation = style->GetDefaultCitationStyle();
    const auto &list = citation.m_authors[0].m_list;
    if (list.m_abbreviated) {
        threshold = list.m_ifMoreThan;
        count = list.m_listFirst;
    }
}

namespace {
// The parts of each sort key type, in order; kSep stands between them and before the
// record's position, which ends every key.
enum SortPart : uint8_t { kNoPart, kAuthors, kFirstAuthor, kAuthorCount, kYearUp, kYearDown, kTitle };
// Places a row leaves out are zero, which is kNoPart, and end the row; kNoPart must therefore stay
// the first enumerator.
struct SortKeyLayout {
    int type;
    SortPart parts[3];
};
constexpr SortKeyLayout kSortKeyLayouts[] = {
    {kSortKeyAuthorYearTitle, {kAuthors, kYearUp, kTitle}},
    {kSortKeyAuthorYearTitle2, {kAuthors, kYearUp, kTitle}},
    {kSortKeyStyleAuthors, {kAuthors, kYearUp, kTitle}}, // authors shortened as the style's citations are
    {kSortKeyYearAscending, {kYearUp}},
    {kSortKeyYearDescending, {kYearDown}},
    {kSortKeyAuthorTitle, {kAuthors, kTitle}},
    {kSortKeyAuthorTitleYear, {kAuthors, kTitle, kYearUp}},
    {kSortKeyFirstAuthorCountYear, {kFirstAuthor, kAuthorCount, kYearUp}},
    {kSortKeyFirstAuthorYearCount, {kFirstAuthor, kYearUp, kAuthorCount}},
};
} // namespace

// For kSortKeyYearAscending, a 1976 record with suffix a at position 7 gives 1976, 0x01, a, 0x01,
// 0000000007. The position decides between records alike in all other parts, which then keep their
// input order. A type with no row in the table gives just 0x01 and the position.
CStyledString MakeSortKeyText(int type, const VLDBRecord &record, long position, char yearSuffix,
                              const COutputStyleDoc *style) {
    char pos[24];
    std::snprintf(pos, sizeof pos, "%.10ld", position);
    if (type == kSortKeyInput)
        return CStyledString(pos);
    CStyledString key;
    // The loop does not stop at a match, so a type may have one row only; a second row would
    // append its parts as well.
    for (const SortKeyLayout &layout : kSortKeyLayouts) {
        if (layout.type != type)
            continue;
        int threshold = 255, count = 255;
        if (type == kSortKeyStyleAuthors)
            StyleAuthorLimits(style, record, threshold, count);
        for (size_t i = 0; i < std::size(layout.parts) && layout.parts[i] != kNoPart; ++i) {
            // The separator is written even when the part before it is empty, so a missing year
            // does not move the title into the year's place.
            if (i > 0)
                key += kSep;
            switch (layout.parts[i]) {
            case kAuthors:
                key += AuthorPart(record, threshold, count);
                break;
            case kFirstAuthor:
                // Limits of 1 and 1 replace the style's limits here.
                key += AuthorPart(record, 1, 1);
                break;
            case kAuthorCount:
                key += AuthorCount(record).c_str();
                break;
            case kYearUp:
                key += GetYearSortText(record, true, yearSuffix).c_str();
                break;
            case kYearDown:
                key += GetYearSortText(record, false, yearSuffix).c_str();
                break;
            case kTitle:
                key += record.GetField(3);
                break;
            case kNoPart:
                break;
            }
        }
    }
    key += kSep;
    key += pos;
    return key;
}

std::string MakeSortKey(int type, const VLDBRecord &record, long position, char yearSuffix,
                        const COutputStyleDoc *style) {
    CStyledString text = MakeSortKeyText(type, record, position, yearSuffix, style);
    const int length = text.GetLength();
    std::vector<TFontRun> runs;
    for (int i = 0; i < text.GetRunCount(); ++i) {
        const CStyleRun &r = text.GetRuns()[i];
        TFontRun f;
        f.fLength = static_cast<uint16_t>(r.length);
        f.fFlags = r.flags;
        f.fSize = static_cast<uint16_t>(r.size);
        std::copy(r.face.begin(), r.face.end(), f.fFaceName);
        runs.push_back(f);
    }
    // Both sizes follow from the text length: for 20 characters the flat buffer has 41 bytes and
    // the key buffer 85, which is two for each flat byte and three more.
    std::vector<char> flat(static_cast<size_t>(2 * length + 1));
    EncodeFontRunsAsBytes(flat.data(), static_cast<int>(flat.size()), text.GetText(), runs);
    std::vector<char> key(static_cast<size_t>(4 * length + 5));
    static const CLanguageSort plain;
    // Until a language sort is set, a default one, built once, takes its place.
    const CLanguageSort &sort = gLanguageSort ? *gLanguageSort : plain;
    sort.MakeSortKey(key.data(), static_cast<int>(key.size()), flat.data(), 0);
    // Copying from a char pointer stops at the first NUL, so the unused rest of the buffer stays
    // out of the key.
    std::string out(key.data());
    out += "\x01\x01";
    return out;
}

// An in-place quicksort; both bounds are inclusive, and a range of one or no index returns at
// once. Equal keys may change places, so input order survives only because the position is part of
// each key.
void SortRecordIndexes(std::vector<uint32_t> &order, const std::vector<std::string> &keys, int first,
                       int last) {
    while (first < last) {
        const std::string pivot = keys[order[static_cast<size_t>((first + last) / 2)]];
        int i = first, j = last;
        while (i <= j) {
            // Both scans stop at a key equal to the pivot, and the pivot comes from the range
            // itself, so neither needs a bounds check.
            while (keys[order[static_cast<size_t>(i)]] < pivot)
                ++i;
            while (pivot < keys[order[static_cast<size_t>(j)]])
                --j;
            if (i <= j) {
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part, loop over the larger: bounded stack.
        if (j - first < last - i) {
            // By now first to j holds keys not above the pivot and i to last keys not below it; an
            // index between the two is already in place.
            if (first < j)
                SortRecordIndexes(order, keys, first, j);
            first = i;
        } else {
            if (i < last)
                SortRecordIndexes(order, keys, i, last);
            last = j;
        }
    }
}

// The two author-date orders lead to different types, but their layouts are the same and both
// include the title. The first-author types and kSortKeyStyleAuthors have no row here.
int SortTypeOfStyleOrder(int order) {
    static constexpr vl::os::CodeRow<int> kSortTypes[] = {
        {kSortAuthorDate, kSortKeyAuthorYearTitle2}, {kSortAuthorDateTitle, kSortKeyAuthorYearTitle},
        {kSortAuthorTitle, kSortKeyAuthorTitle},     {kSortAuthorTitleDate, kSortKeyAuthorTitleYear},
        {kSortDateAscending, kSortKeyYearAscending}, {kSortDateDescending, kSortKeyYearDescending}};
    return vl::os::LookupCode(kSortTypes, order, kSortKeyInput);
}
