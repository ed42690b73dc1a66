// Reading journal formats and converting them into output styles. Every length and
// count is checked against what remains of the file; a file that ends inside a record
// is refused, never converted half-read.
#include "JournalFormat.h"

#include <algorithm>
#include <cstring>

#include "COutputStyleDoc.h"
#include "VlNameTable.h"
#include "StyleCodes.h"
#include "VlFiles.h"

namespace {

// Thrown from Reader::Need and ReadBytes while parsing and caught in ReadBytes, which turns them
// into kStyleDamaged and kStyleBadJournalType.
struct Truncated {};
struct BadType {};

// A forward-only cursor over the file's bytes. It holds a reference, so the string must outlive
// it. Each read goes through Need before it touches the data, so the parsing functions need no
// length checks of their own.
class Reader {
public:
    explicit Reader(const std::string &data) : m_data(data) {}
    bool AtEnd() const { return m_pos >= m_data.size(); }
    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(m_data[m_pos++]);
    }
    uint16_t Word() {
        // Words are stored low byte first: bytes 08 04 give 0x0408. The low byte is read in its
        // own statement because C++ does not fix the order in which the two operands of | are
        // evaluated.
        uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | (Byte() << 8));
    }
    // One length byte L, then max(L, minWidth) bytes of which L are the text.
    std::string Text(size_t minWidth = 0) {
        size_t length = Byte();
        // The minimum width serves fixed-size text slots: with minWidth 5 and a length byte of 3,
        // three characters are returned but the position moves past five.
        size_t width = std::max(length, minWidth);
        Need(width);
        std::string text = m_data.substr(m_pos, length);
        m_pos += width;
        return text;
    }
    JFMStyledText StyledText() {
        JFMStyledText t;
        t.text = Text();
        t.style = Word();
        return t;
    }
    void Skip(size_t n) {
        Need(n);
        m_pos += n;
    }

private:
    void Need(size_t n) const {
        // m_pos never passes the end, so the subtraction cannot wrap; comparing this way also
        // avoids an overflow that m_pos + n could have.
        if (n > m_data.size() - m_pos)
            throw Truncated();
    }
    const std::string &m_data;
    size_t m_pos = 0;
};

void ReadCommon(Reader &r, JFMFieldInFormat &e) {
    e.enabled = r.Byte();
    e.dataStyle = r.Word();
    e.prefix = r.StyledText();
    e.suffix = r.StyledText();
}

// The other entry head, for kinds 1, 2 and 6: four styled texts in place of one prefix and suffix.
// For names they are before and after a single author, then before and after several.
void ReadPairs(Reader &r, JFMFieldInFormat &e) {
    e.enabled = r.Byte();
    e.dataStyle = r.Word();
    for (JFMStyledText &p : e.pairs)
        p = r.StyledText();
}

JFMSnglName ReadName(Reader &r) {
    JFMSnglName n;
    n.kind = r.Byte();
    n.flag1 = r.Byte();
    n.flag2 = r.Byte();
    n.flag3 = r.Byte();
    for (std::string &t : n.texts)
        t = r.Text();
    return n;
}

// The kinds whose entries begin with the common part (enabled, data style, prefix, suffix).
bool HasCommonPart(int kind) {
    return kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 9;
}

// Reads one entry's body by its kind. The kinds listed here are parsed by their own layout and
// ignore length; only an unknown kind uses it, to step over the body. Bytes that are read and
// dropped still have to be consumed, or the next entry would start at the wrong place.
void ReadBody(Reader &r, JFMFieldInFormat &e, uint16_t length, bool aug92) {
    if (HasCommonPart(e.kind))
        ReadCommon(r, e);
    switch (e.kind) {
    case 9:
        break;
    case 4:
        r.Skip(1);
        break;
    case 7:
        e.pageFlag1 = r.Byte();
        e.pageFlag2 = r.Byte();
        break;
    case 8:
        r.Skip(2);
        break;
    case 5:
        e.choice1 = r.Byte();
        e.choice2 = r.Byte();
        r.Word();
        e.periodText = r.Text();
        r.Text();
        break;
    case 3:
        if (aug92) {
            // The older files had no year settings: these are the fixed ones.
            r.Byte();
            // With flagY set and valueD 4, ConvertYear shows the year alone, in four digits, and
            // does not look at values or the later texts.
            e.flagY = 1;
            e.valueD = 4;
            e.yearS = "-";
            e.yearFlags[0] = e.yearFlags[1] = e.yearFlags[2] = 1;
            const int v[6] = {1, 3, 3, 2, 2, 1};
            std::copy(v, v + 6, e.values);
            e.yearS2 = ", ";
            e.yearS3 = " ";
            e.yearS4 = ", ";
            e.yearS5 = " ";
        } else {
            e.flagY = r.Byte();
            e.valueD = r.Byte();
            e.yearS = r.Text();
            for (int &f : e.yearFlags)
                f = r.Byte();
            for (int i = 0; i < 5; ++i)
                e.values[i] = r.Byte();
            e.yearS2 = r.Text();
            e.yearS3 = r.Text();
            e.yearS4 = r.Text();
            // The sixth value lies between two texts in the file, so it cannot join the loop
            // above.
            e.values[5] = r.Byte();
            e.yearS5 = r.Text();
        }
        break;
    case 10:
        e.enabled = r.Byte();
        e.staticText.text = r.Text();
        e.staticText.style = r.Word();
        break;
    case 1:
        ReadPairs(r, e);
        e.nameKind1 = r.Byte();
        e.block1 = ReadName(r);
        e.secondKind = r.Byte();
        e.nameKind2 = r.Byte();
        e.block2 = ReadName(r);
        e.t1 = r.StyledText();
        e.count1 = r.Word();
        e.count2 = r.Word();
        e.t2 = r.StyledText();
        r.Byte();
        e.t3 = r.Text();
        e.t4 = r.Text();
        e.t5 = r.Text();
        break;
    case 2:
        ReadPairs(r, e);
        e.keywordText = r.Text();
        r.Text();
        break;
    case 6:
        ReadPairs(r, e);
        break;
    default:
        r.Skip(length);
        break;
    }
}

// Reads entries until the end marker. Every entry, the marker included, starts with the same
// six-byte head; a 3 in the last of these bytes ends the list, and the rest of that head is
// ignored. A list without a marker runs into the end of the data and throws Truncated.
void ReadList(Reader &r, std::vector<JFMFieldInFormat> &list, bool aug92) {
    for (;;) {
        JFMFieldInFormat e;
        e.field = r.Byte();
        e.position = r.Byte();
        e.kind = r.Byte();
        uint16_t length = r.Word();
        if (r.Byte() == 3)
            return;
        // The body is read before the field is tested, because a dropped entry must still move the
        // reader to the next one.
        ReadBody(r, e, length, aug92);
        // These fields come from the fixed tail of every converted template.
        if (e.field == 2 || e.field == 6 || e.field == 7 || e.field == 8 || e.field == 25)
            continue;
        list.push_back(std::move(e));
    }
}

} // namespace

CStyledString JournalStyled(const std::string &text, uint16_t style) {
    // The journal file's style bits and the styles they stand for.
    static constexpr vl::os::CodeRow<uint16_t> kJournalStyles[] = {{0x0008, kStyleBold},
                                                               {0x0010, kStyleUnderline},
                                                               {0x0040, kStyleItalic},
                                                               {0x0200, kStyleSuperscript},
                                                               {0x0400, kStyleSubscript}};
    // Bits outside the table add no style. The 0x0180 bits, for instance, are handled in
    // ConvertNames as uppercasing.
    const uint16_t flags = vl::os::MapFlags(kJournalStyles, style);
    CStyledString s;
    CStyleRun run;
    run.flags = flags;
    s.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    return s;
}

int CJournalFormat::Read(const std::string &path) {
    std::string bytes;
    if (!vl::os::IsRegularFile(path) || !vl::os::ReadWholeFile(path, bytes))
        return kStyleCannotOpen;
    return ReadBytes(bytes);
}

// Starts from an empty object and goes back to one when the data is cut short or names a bad type,
// so the caller never sees half-read types. A file with a valid header and no type blocks is
// accepted.
int CJournalFormat::ReadBytes(const std::string &bytes) {
    *this = CJournalFormat();
    Reader r(bytes);
    try {
        // Each tag takes six bytes whatever its length byte says, up to five characters: the
        // length, then a five-byte slot.
        m_versionTag = r.Text(5);
        m_formatTag = r.Text(5);
        if ((m_versionTag != "Aug92" && m_versionTag != "Sep93") || m_formatTag != "Ver60")
            return kStyleBadJournalTags;
        const bool aug92 = m_versionTag == "Aug92";
        r.Word();
        m_info.title = r.Text();
        m_info.secondTitle = r.Text();
        m_info.flagA = r.Byte();
        m_info.numbered = r.Byte();
        m_info.rangeSeparator = r.StyledText();
        m_info.leftDelimiter = r.StyledText();
        m_info.rightDelimiter = r.StyledText();
        r.Byte();
        r.Word();
        while (!r.AtEnd()) {
            int index = r.Byte();
            if (index >= kTypes)
                throw BadType();
            // A type index that occurs twice does not replace the earlier block: its entries are
            // appended to the same lists.
            JFMReferenceType &type = m_types[static_cast<size_t>(index)];
            type.present = true;
            // Both presence words come before the first list, so they are read together; a zero
            // word means that no list and no end marker follow for it.
            uint16_t hasA = r.Word();
            uint16_t hasB = r.Word();
            if (hasA)
                ReadList(r, type.listA, aug92);
            if (hasB)
                ReadList(r, type.listB, aug92);
        }
    } catch (const Truncated &) {
        *this = CJournalFormat();
        return kStyleDamaged;
    } catch (const BadType &) {
        *this = CJournalFormat();
        return kStyleBadJournalType;
    }
    return kStyleOk;
}

// ---- conversion ----

namespace {

// Translates a journal name kind into the name order and initials codes of STYLDLG_AuthorNames.
// Kinds 0 to 7 and 9 have fixed results, such as 5 giving "Last First Middle" with initials form
// 3. For other kinds both codes are worked out from the name block.
void NameKindToForm(int kind, const JFMSnglName &block, int &order, int &form) {
    switch (kind) {
    case 0:
    case 1:
        order = 0;
        form = 3;
        return;
    case 2:
        order = 0;
        form = 5;
        return;
    case 3:
    case 9:
        order = 1;
        form = 3;
        return;
    case 4:
        order = 1;
        form = 5;
        return;
    case 5:
        order = 2;
        form = 3;
        return;
    case 6:
        order = 2;
        form = 5;
        return;
    case 7:
        order = 3;
        form = 0;
        return;
    default:
        break;
    }
    if (block.kind == 0)
        order = 0;
    else if (block.kind == 1)
        order = (!block.texts[1].empty() && block.texts[1][0] == ',') ? 2 : 1;
    else if (block.kind == 2)
        order = 3;
    else
        order = block.kind - 2;
    // The text's first characters choose the initials form. The longer match has to come first,
    // since ". " also starts with a period: ". " gives 2, "." gives 3, " " gives 4, and an empty
    // text gives 5.
    const std::string &t = block.texts[0];
    if (block.flag1)
        form = 0;
    else if (t.compare(0, 2, ". ") == 0)
        form = 2;
    else if (!t.empty() && t[0] == '.')
        form = 3;
    else if (!t.empty() && t[0] == ' ')
        form = 4;
    else
        form = 5;
}

void ConvertNames(const JFMFieldInFormat &e, STYLDLG_Author &a) {
    a.m_list.m_abbreviated = 1;
    // The file's count is one lower than the option: a count1 of 0 lists the first author, 2 lists
    // the first three. count2 is taken over unchanged.
    a.m_list.m_listFirst = e.count1 + 1;
    a.m_list.m_ifMoreThan = e.count2;
    std::string t2 = e.t2.text;
    const std::string &last = e.pairs[3].text;
    // The text after several authors becomes m_multipleAfter below, so it is cut from the end of
    // the abbreviation text to keep it from being held in both. With t2 " et al., " and last ", "
    // the result is " et al.". The size test keeps the subtraction from wrapping.
    if (!last.empty() && t2.size() >= last.size() &&
        t2.compare(t2.size() - last.size(), last.size(), last) == 0)
        t2.erase(t2.size() - last.size());
    a.m_list.m_abbreviationText = JournalStyled(t2, e.t2.style);
    a.m_list.m_ifEmpty = e.t1.text.empty() ? 0 : 2;
    a.m_list.m_substituteText = JournalStyled(e.t1.text, e.t1.style);
    a.m_list.m_replacementText = "-----";
    a.m_separators.m_betweenTwo = JournalStyled(e.t3, e.dataStyle);
    a.m_separators.m_betweenMany = JournalStyled(e.t4, e.dataStyle);
    a.m_separators.m_beforeLast = JournalStyled(e.t5, e.dataStyle);
    NameKindToForm(e.nameKind1, e.block1, a.m_names.m_firstOrder, a.m_names.m_firstInitials);
    if (e.secondKind)
        NameKindToForm(e.nameKind2, e.block2, a.m_names.m_otherOrder, a.m_names.m_otherInitials);
    else {
        // Without a separate setting for later authors they follow the first author's form.
        a.m_names.m_otherOrder = a.m_names.m_firstOrder;
        a.m_names.m_otherInitials = a.m_names.m_firstInitials;
    }
    // Either uppercase bit selects case 1, the last name only; the same case applies to first and
    // later authors.
    const int upper = (e.dataStyle & 0x0180) ? 1 : 0;
    a.m_names.m_firstCase = a.m_names.m_otherCase = upper;
    a.m_text.m_singleBefore = JournalStyled(e.pairs[0].text, e.pairs[0].style);
    a.m_text.m_singleAfter = JournalStyled(e.pairs[1].text, e.pairs[1].style);
    a.m_text.m_multipleBefore = JournalStyled(e.pairs[2].text, e.pairs[2].style);
    a.m_text.m_multipleAfter = JournalStyled(e.pairs[3].text, e.pairs[3].style);
}

void ConvertYear(const JFMFieldInFormat &e, STYLDLG_Date &d) {
    // Writes the component codes (0 month, 1 day, 2 year) in printing order: 2 gives day, month,
    // year; 3 gives year, month, day; any other value gives month, day, year.
    auto order = [](int v, int &o1, int &o2, int &o3) {
        if (v == 2) {
            o1 = 1;
            o2 = 0;
            o3 = 2;
        } else if (v == 3) {
            o1 = 2;
            o2 = 0;
            o3 = 1;
        } else {
            o1 = 0;
            o2 = 1;
            o3 = 2;
        }
    };
    d.m_enabled = 1;
    // flagY selects the numeric form, with one separator used twice. Otherwise the date is built
    // from values and two separate texts.
    if (e.flagY) {
        d.m_separator1 = d.m_separator2 = e.yearS;
        d.m_padZeros = (e.yearFlags[0] || e.yearFlags[1]) ? 1 : 0;
        if (e.valueD == 4) {
            // Code 3 means no component, so only the third place prints, and it is the year.
            d.m_first = 3;
            d.m_second = 3;
            d.m_third = 2;
        } else {
            order(e.valueD, d.m_first, d.m_second, d.m_third);
        }
        d.m_monthFormat = 3;
        d.m_dayFormat = 0;
        d.m_yearFormat = e.yearFlags[2] ? 0 : 1;
    } else {
        d.m_separator1 = e.yearS3;
        d.m_separator2 = e.yearS4;
        order(e.values[0], d.m_first, d.m_second, d.m_third);
        // The file's month codes 3 and 4 become three letters and the full name; all others become
        // numeric.
        d.m_monthFormat = e.values[2] == 3 ? 2 : e.values[2] == 4 ? 0 : 3;
        d.m_dayFormat = 0;
        d.m_padZeros = e.values[3] == 2 ? 1 : 0;
        d.m_yearFormat = e.values[4] == 2 ? 0 : 1;
    }
}

// Maps the three author fields to their index in m_authors. Other fields give -1, which the caller
// must test before using the result as an index.
int AuthorSlot(int field) {
    return field == 4 ? 0 : field == 14 ? 1 : field == 24 ? 2 : -1;
}

// Builds a template from one element list; false when it yields no text.
bool BuildTemplate(const std::vector<JFMFieldInFormat> &list, CWorkformStyle &style, COutputStyleDoc &doc,
                   bool withTail) {
    CStyledString &t = style.m_template;
    for (size_t i = 0; i < list.size(); ++i) {
        const JFMFieldInFormat &e = list[i];
        // Neighbours matter for page numbers, which the journal file splits into a start entry
        // (field 9) and an end entry (field 10). They are neighbours in the filtered list, so
        // fields dropped by ReadList do not come between them.
        const JFMFieldInFormat *next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        const JFMFieldInFormat *prev = i > 0 ? &list[i - 1] : nullptr;
        auto around = [&](const CStyledString &token) {
            t += JournalStyled(e.prefix.text, e.prefix.style);
            t += token;
            t += JournalStyled(e.suffix.text, e.suffix.style);
        };
        const CStyledString token = JournalStyled(FieldToken(e.field), e.dataStyle);
        switch (e.position) {
        case 0:
            // The bar opens a new template element. It is added before the field check, so a field
            // number outside 1 to 31 leaves just the bar.
            t += "|";
            if (e.field < 1 || e.field > 31)
                break;
            switch (e.kind) {
            case 10:
                t += JournalStyled(e.staticText.text, e.staticText.style);
                break;
            case 5:
                around(token);
                style.m_journal.m_firstValue = 1;
                style.m_journal.m_nameCase = 0;
                // The file counts the name forms from 1 and the options from 0, so a choice2 of 5
                // becomes 4, "None".
                style.m_journal.m_synonym = e.choice1 - 1;
                style.m_journal.m_secondChoice = e.choice2 - 1;
                // The two-character test comes first because ". " also begins with a period: ". "
                // gives 2, "." gives 1, anything else 0.
                style.m_journal.m_punctuation = e.periodText.compare(0, 2, ". ") == 0               ? 2
                                                : (!e.periodText.empty() && e.periodText[0] == '.') ? 1
                                                                                                    : 0;
                break;
            case 2:
                t += JournalStyled(e.pairs[2].text, e.pairs[2].style);
                t += token;
                t += JournalStyled(e.pairs[3].text, e.pairs[3].style);
                style.m_keyword.m_separator = e.keywordText;
                break;
            case 6:
                // A start page followed by field 10 adds no token here. It only fills the page
                // options, and the end-page entry then adds the single page-number token for both.
                // On its own it is printed as an ordinary field.
                if (next && next->field == 10) {
                    style.m_pages.m_singleBefore = JournalStyled(e.pairs[0].text, e.pairs[0].style);
                    style.m_pages.m_singleAfter = JournalStyled(e.pairs[1].text, e.pairs[1].style);
                    style.m_pages.m_rangeBefore = JournalStyled(e.pairs[2].text, e.pairs[2].style);
                } else {
                    t += JournalStyled(e.pairs[0].text, e.pairs[0].style);
                    t += token;
                    t += JournalStyled(e.pairs[1].text, e.pairs[1].style);
                }
                break;
            case 7:
                // Second half of the page pair: its suffix ends the range, and a set pageFlag1
                // gives full ranges, a clear one abbreviated ranges.
                if (prev && prev->field == 9) {
                    t += JournalStyled(FieldToken(kFieldPageNumbers), e.dataStyle);
                    style.m_pages.m_rangeAfter = JournalStyled(e.suffix.text, e.suffix.style);
                    style.m_pages.m_rangeFormat = e.pageFlag1 ? 0 : 1;
                } else {
                    around(token);
                }
                break;
            case 3:
                around(token);
                // Only these two fields have date options, in slots 0 and 1; other kind 3 entries
                // just print their token.
                if (e.field == 5 || e.field == 28)
                    ConvertYear(e, style.m_dates[e.field == 5 ? 0 : 1]);
                break;
            case 1:
                // The texts around the names go into the author options through ConvertNames, not
                // into the template, because they differ between one author and several.
                t += token;
                if (AuthorSlot(e.field) >= 0)
                    ConvertNames(e, style.m_authors[static_cast<size_t>(AuthorSlot(e.field))]);
                break;
            default:
                around(token);
                break;
            }
            break;
        case 1:
            t += "|\n";
            break;
        case 2:
            t += "|\t";
            break;
        case 3:
            t += "|";
            t += JournalStyled(e.staticText.text, e.staticText.style);
            break;
        case 4: {
            // This position adds no text to the template. It turns on numbering in the document's
            // reference list, even where the file header left it off, and the last such entry
            // converted sets the prefix and suffix.
            OSReferenceLayout &layout = doc.m_referenceListStyle;
            layout.m_numbering = 1;
            layout.m_numberPrefix = JournalStyled(e.prefix.text, e.prefix.style);
            layout.m_numberSuffix = JournalStyled(e.suffix.text, e.suffix.style);
            break;
        }
        default:
            break;
        }
    }
    // Trailing line breaks go before the tail and the closing bar are added, so "X|\n|\n" becomes
    // "X". A list of nothing but breaks ends up empty and is rejected below.
    while (t.GetLength() >= 2 && t.GetText().compare(t.GetLength() - 2, 2, "|\n") == 0)
        t = t.Left(t.GetLength() - 2);
    // Nothing but line breaks gives no template either.
    if (t.IsEmpty())
        return false;
    if (withTail) {
        // The same five fields that ReadList drops, so each appears once, on its own line with a
        // bold label and a plain token.
        const std::pair<int, const char *> tail[] = {
            {2, "Reference ID: "}, {8, "Reprint: "}, {7, "Keywords: "}, {6, "Notes: "}, {25, "Abstract: "}};
        CStyleRun bold;
        bold.flags = kStyleBold;
        for (const auto &[field, label] : tail) {
            t += "|\n";
            t.AppendStyled(label, static_cast<int>(std::strlen(label)), bold);
            CStyleRun plain;
            std::string token = FieldToken(field);
            t.AppendStyled(token.data(), static_cast<int>(token.size()), plain);
        }
    }
    // The bar that closes the last element. It must follow the empty test, or an empty list would
    // pass as a template.
    t += "|";
    return true;
}

} // namespace

bool CJournalFormat::Convert(COutputStyleDoc &doc) const {
    doc.GetSummaryTitle() = m_info.title;
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_sortOrder = m_info.flagA ? kSortCitationOrder : kSortAuthorDate;
    list.m_numbering = m_info.numbered ? 1 : 0;
    OSCitationLayout &cite = doc.m_citationLayout;
    cite.m_leftDelimiter = JournalStyled(m_info.leftDelimiter.text, m_info.leftDelimiter.style);
    cite.m_rightDelimiter = JournalStyled(m_info.rightDelimiter.text, m_info.rightDelimiter.style);
    // Citation numbers are parted by a bare comma, author-date citations by a semicolon and a
    // space; both take the range separator's style.
    cite.m_citationSeparator = JournalStyled(m_info.numbered ? "," : "; ", m_info.rangeSeparator.style);
    cite.m_numberRanges = 1;
    cite.m_rangeSeparator = JournalStyled(m_info.rangeSeparator.text, m_info.rangeSeparator.style);
    CCitationStyle generic;
    // A numbered style cites by the citation number alone. This entry is stored first and stays
    // unless an author-date list B below yields a template to replace it.
    if (m_info.numbered)
        generic.m_template = JournalStyled(FieldToken(kFieldCitationNumber), m_info.rangeSeparator.style);
    doc.SetPrimaryCitationStyle(kGenericRefType, generic);

    int lowest = -1;
    for (int i = 0; i < kTypes; ++i) {
        const JFMReferenceType &type = m_types[static_cast<size_t>(i)];
        if (!type.present)
            continue;
        if (lowest < 0)
            lowest = i;
        CWorkformStyle style;
        // The last journal type is stored as the generic type, the others under their own index. A
        // list that yields no text leaves the type without an entry.
        if (BuildTemplate(type.listA, style, doc, true))
            doc.SetWorkformStyle(i == kTypes - 1 ? kGenericRefType : static_cast<uint16_t>(i), style);
    }
    // If the file has no generic type, the lowest present type stands in: with only types 3 and 7
    // present, the list of type 3 is stored under 3 and again as the generic template.
    int genericIndex = m_types[kTypes - 1].present ? kTypes - 1 : lowest;
    // No types at all is not a failure: the document then holds the title, the layouts and the
    // generic citation set above.
    if (genericIndex < 0)
        return true;
    if (genericIndex != kTypes - 1) {
        CWorkformStyle style;
        if (BuildTemplate(m_types[static_cast<size_t>(genericIndex)].listA, style, doc, true))
            doc.SetWorkformStyle(kGenericRefType, style);
    }
    const JFMReferenceType &g = m_types[static_cast<size_t>(genericIndex)];
    // List B of the generic type supplies the citation text, without the bibliography tail. Only
    // the template is copied; the field options gathered in built are not carried into the
    // citation.
    if (!m_info.numbered && !g.listB.empty()) {
        CWorkformStyle built;
        if (BuildTemplate(g.listB, built, doc, false)) {
            CCitationStyle citation;
            citation.m_template = built.m_template;
            doc.SetPrimaryCitationStyle(kGenericRefType, citation);
        }
    }
    doc.UpdateNumericCitation();
    return true;
}

// Returns the status of the first step that fails, and nothing is written unless the journal file
// was read completely.
int ConvertJournalFormat(const std::string &jftPath, const std::string &stylePath) {
    CJournalFormat jft;
    int rc = jft.Read(jftPath);
    if (rc != kStyleOk)
        return rc;
    COutputStyleDoc doc;
    // The document is a local object, so it must not delete itself when it is closed.
    doc.m_bAutoDelete = FALSE;
    // The new contents have to be set up before the conversion, which fills in and overrides their
    // settings.
    doc.OnNewDocument();
    jft.Convert(doc);
    // A failed save without a status of its own is reported as kStyleWriteFailed, so failure never
    // comes back as kStyleOk.
    if (!doc.OnSaveDocument(stylePath))
        return doc.LastStatus() != kStyleOk ? doc.LastStatus() : kStyleWriteFailed;
    return kStyleOk;
}
