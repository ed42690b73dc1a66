/*
 * Turns a template into a list of items and lets those items write one record. Compiling resolves
 * field codes against the record, gives each item its prefix, suffix and character format, and
 * picks the item kind by field. While writing, items share the formatter context: opening group
 * texts wait there until something inside the group prints, and an empty author can have a later
 * title item stand in for it. A compiled list belongs to the record it was built for, because the
 * same template can resolve to other fields for another one. Prefixes and suffixes are written
 * with their field, so an empty field leaves no stray punctuation.
 */
#include "FormatItems.h"

#include <cstring>

#include "COutputStyleDoc.h"
#include "CPageRange.h"
#include "CRefFormatter.h"
#include "CharClass.h"
#include "StyleTemplates.h"
#include "database/model/VLDBRecord.h"

// ---- field sets ------------------------------------------------------------

CBitSet256::CBitSet256(int n) {
    // -1 means every field. Another value outside 0 to 255 leaves the set empty, since Set ignores
    // it.
    if (n == -1)
        m_bytes.fill(0xFF);
    else
        Set(n);
}
CBitSet256::CBitSet256(int a, int b) {
    Set(a);
    Set(b);
}
CBitSet256::CBitSet256(int a, int b, int c) {
    Set(a);
    Set(b);
    Set(c);
}

void CBitSet256::Set(int n, bool on) {
    if (n < 0 || n > 255)
        return;
    // Eight fields share a byte: field 25 is bit 1 of byte 3.
    uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    if (on)
        m_bytes[static_cast<size_t>(n / 8)] |= bit;
    else
        m_bytes[static_cast<size_t>(n / 8)] &= static_cast<uint8_t>(~bit);
}

bool CBitSet256::Test(int n) const {
    return n >= 0 && n <= 255 && (m_bytes[static_cast<size_t>(n / 8)] >> (n % 8) & 1) != 0;
}

// Either argument may be this set itself, since each byte is read before it is written.
void CBitSet256::Intersect(const CBitSet256 &a, const CBitSet256 &b) {
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = a.m_bytes[i] & b.m_bytes[i];
}

void CBitSet256::Union(const CBitSet256 &a, const CBitSet256 &b) {
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = a.m_bytes[i] | b.m_bytes[i];
}

const CBitSet256 &AuthorFieldSet() {
    // The order 4, 14, 24 is also the order in which Compile picks the author formats, so a change
    // here has to be made there and in SubstituteTitleField as well.
    static const CBitSet256 set(4, 14, 24);
    return set;
}
const CBitSet256 &TitleFieldSet() {
    static const CBitSet256 set(3, 13, 23);
    return set;
}
const CBitSet256 &DateFieldSet() {
    static const CBitSet256 set(5, 28);
    return set;
}
const CBitSet256 &KeywordFieldSet() {
    static const CBitSet256 set(7);
    return set;
}

// ---- context ---------------------------------------------------------------

void CFormatterCore::ResetEntryState(bool restart) {
    // Without restart the numbering runs on, and just the author history and the empty mark are
    // reset.
    if (restart)
        m_currentNumber = m_firstNumber;
    m_previousAuthors.reset();
    m_entryEmpty = 1;
}

// Called by an item just before it prints. The texts go out oldest first, so nested groups open
// from the outside in, and the list is emptied so that each is written once.
void CFormatterCore::WritePendingGroups() {
    for (const CStyledString &text : m_pendingGroups)
        m_writer->Append(text);
    m_pendingGroups.clear();
}

// The result points into the map and is null when there is no map, no current record or no entry
// under the record's number.
CAmbiguityState *CFormatterCore::FindAmbiguity() const {
    if (!m_ambiguity || !m_record)
        return nullptr;
    auto it = m_ambiguity->find(m_record->GetRecNum());
    return it == m_ambiguity->end() ? nullptr : &it->second;
}

// ---- text helpers ----------------------------------------------------------

CStyledString PrepareFieldText(const CStyledString &text) {
    CStyledString out = text;
    // '\r' is what closes an entry in the stream, so one inside a field is turned into '\n' before
    // it can be written.
    if (out.GetText().find('\r') != std::string::npos)
        out.ReplaceAll("\r", "\n");
    return out;
}

// Drops a backslash that stands before another backslash or before byte 0xAB or 0xBB; before other
// characters it stays. After a removal i moves past the character that was kept, so that character
// cannot act as an escape in turn: four backslashes become two.
void ResolveEscapes(CStyledString &text) {
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        unsigned char next = static_cast<unsigned char>(text.GetText()[static_cast<size_t>(i) + 1]);
        if (text.GetText()[static_cast<size_t>(i)] == '\\' && (next == '\\' || next == 0xAB || next == 0xBB))
            text = text.Left(i) + text.Mid(i + 1);
    }
}

static bool InStopList(const std::string &word) {
    static const char *const kStop = " a an at the in to of and or but nor for on by into ";
    // The blanks around the word make the search match whole words: "an" is found, but "th" is not
    // found inside "the".
    std::string key = " " + word + " ";
    CharLowerBuffA(key);
    return std::strstr(kStop, key.c_str()) != nullptr;
}

// Mode 1 is upper case, 2 lower case, 3 raises the first letter of words, 4 raises the start of
// the text and of what follows a colon, and other modes change nothing.
CStyledString ApplyTextCase(const CStyledString &text, int mode) {
    // A leading '=' asks for the text as it was typed: the sign is taken off and no mode is
    // applied.
    if (!text.IsEmpty() && text.GetText()[0] == '=')
        return text.Mid(1);
    CStyledString out = text;
    std::string s = out.GetText();
    const int n = static_cast<int>(s.size());
    auto alnum = [&](int i) {
        return IsCharAlphaNumericA(static_cast<unsigned char>(s[static_cast<size_t>(i)]));
    };
    auto raise = [&](int i) {
        s[static_cast<size_t>(i)] =
            static_cast<char>(CharUpperA(static_cast<unsigned char>(s[static_cast<size_t>(i)])));
    };
    switch (mode) {
    case 1:
        CharUpperBuffA(s);
        break;
    case 2:
        CharLowerBuffA(s);
        break;
    case 3:
        // Just first letters are raised; the rest of a word keeps its case. Stop words are left as
        // they are, even at the start: "the origin of species" becomes "the Origin of Species".
        for (int i = 0; i < n;) {
            if (!alnum(i)) {
                ++i;
                continue;
            }
            int end = i;
            while (end < n && alnum(end))
                ++end;
            // A single character is raised just when it begins the text or follows a blank, and
            // something other than a blank comes after it. So the x of "x-ray" is raised, while
            // the s of "Darwin's" is not.
            if (end - i == 1) {
                bool startOk = i == 0 || s[static_cast<size_t>(i) - 1] == ' ';
                bool followOk = end < n && s[static_cast<size_t>(end)] != ' ';
                if (startOk && followOk && !InStopList(s.substr(static_cast<size_t>(i), 1)))
                    raise(i);
            } else if (!InStopList(s.substr(static_cast<size_t>(i), static_cast<size_t>(end - i)))) {
                raise(i);
            }
            i = end;
        }
        break;
    case 4: {
        // Leading brackets or quotes are passed over to reach the first letter or digit. Other
        // letters are not lowered: "origin: a study" becomes "Origin: A study".
        int i = 0;
        while (i < n && !alnum(i))
            ++i;
        if (i < n)
            raise(i);
        // Just the first colon counts; a later one has no effect.
        size_t colon = s.find(':');
        if (colon != std::string::npos) {
            int j = static_cast<int>(colon) + 1;
            while (j < n && !alnum(j))
                ++j;
            if (j < n)
                raise(j);
        }
        break;
    }
    default:
        break;
    }
    out.SetText(s);
    return out;
}

std::string FormatRomanNumeral(int value) {
    static const char *const kUnits[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char *const kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char *const kHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    if (value < 0)
        value = -value;
    // Three thousands or fewer are written with M, so 1999 is "MCMXCIX". From four on, the
    // thousands digit is written as a plain digit: 4005 gives "4V". Zero gives an empty string.
    int thousands = value / 1000 % 10;
    std::string out;
    if (thousands >= 1 && thousands <= 3)
        out.assign(static_cast<size_t>(thousands), 'M');
    else if (thousands >= 4)
        out = std::to_string(thousands);
    out += kHundreds[value / 100 % 10];
    out += kTens[value / 10 % 10];
    out += kUnits[value % 10];
    return out;
}

// ---- literal and group items ----------------------------------------------

void PNCTextItem::Format(CFormatterCore &context) const {
    // The opening text of a group is held back until an item inside prints. If none does, the
    // closing item removes it and both ends vanish, so "(" and ")" around a missing date leave
    // nothing.
    switch (m_kind) {
    case kItemBeginGroup:
        context.m_pendingGroups.push_back(m_text);
        break;
    case kItemEndGroup:
        // An empty list means that the opening text has been written, so the closing text must
        // follow. Otherwise the last waiting text belongs to this group, because groups close from
        // the inside out.
        if (context.m_pendingGroups.empty())
            context.m_writer->Append(m_text);
        else
            context.m_pendingGroups.pop_back();
        break;
    default:
        // Literal text counts as content too, so it brings out the group openings that wait before
        // it.
        context.WritePendingGroups();
        context.m_writer->Append(m_text);
        break;
    }
}

// ---- generic field ----------------------------------------------------------

void StripTrailingComma(CStyledString &text) {
    // Just a comma followed by a blank at the very end is cut. Other endings, such as a lone comma
    // or a closing bracket, stay.
    const std::string &s = text.GetText();
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ", ") == 0)
        text = text.Left(text.GetLength() - 2);
}

void PNCFldGeneric::StripTrailingSeparator() {
    StripTrailingComma(m_suffix);
}

bool PNCFldGeneric::IsEmpty(VLDBRecord &record, const CFormatterCore &) const {
    // An item with field 0 is not bound to a record field, so it never counts as empty.
    return m_field != 0 && record.GetFieldByCode(m_field).IsEmpty();
}

// The one order for a field: waiting group openings, prefix, text, suffix. Empty text returns
// before all of them, so the openings go on waiting and the entry is not marked as having content.
void PNCFldGeneric::WriteField(CFormatterCore &context, const CStyledString &text) const {
    if (text.IsEmpty())
        return;
    context.WritePendingGroups();
    WritePrefix(*context.m_writer);
    context.m_writer->SetText(text, &m_format);
    WriteSuffix(*context.m_writer);
    context.m_entryEmpty = 0;
}

void PNCFldGeneric::AppendFieldText(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    // The abstract is cut to the run's limit; the ellipsis marks a cut only.
    if (m_field == kFieldAbstract && context.m_abstractLimit > 0 &&
        text.GetLength() > context.m_abstractLimit) {
        text = text.Left(context.m_abstractLimit);
        text += "\x85";
    }
    context.m_writer->SetText(text, &m_format);
}

void PNCFldGeneric::Format(CFormatterCore &context) const {
    // Tested here as well as in the item list, so that a direct call on an empty field writes no
    // prefix or suffix.
    if (context.m_record->GetFieldByCode(m_field).IsEmpty())
        return;
    context.WritePendingGroups();
    WritePrefix(*context.m_writer);
    AppendFieldText(context);
    WriteSuffix(*context.m_writer);
    context.m_entryEmpty = 0;
}

void PNCFldTitle::Format(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    if (!text.IsEmpty())
        WriteField(context, ApplyTextCase(text, m_caseMode));
}

// ---- periodical ---------------------------------------------------------------

static std::string PunctuateJournal(std::string s, int mode) {
    // Runs from the end, so an insertion or removal moves just the part already dealt with and the
    // indexes still to come stay right.
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i) {
        if (s[static_cast<size_t>(i)] != '.')
            continue;
        size_t at = static_cast<size_t>(i);
        bool blankAfter = at + 1 < s.size() && s[at + 1] == ' ';
        bool last = at + 1 == s.size();
        // Mode 0 removes periods: "J. Biol. Chem." becomes "J Biol Chem". A period and the blank
        // after it turn into one blank, and one without a blank turns into a blank too, so that
        // words do not run together.
        if (mode == 0) {
            if (last)
                s.erase(at, 1);
            else
                s.replace(at, blankAfter ? 2 : 1, " ");
        } else if (mode == 1) {
            if (blankAfter)
                s.erase(at + 1, 1);
        } else if (mode == 2) {
            if (!last && !blankAfter)
                s.insert(at + 1, " ");
        }
    }
    return s;
}

void PNCFldJournal::Format(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(kFieldPeriodical));
    if (text.IsEmpty())
        return;
    // A name that starts with '=' skips the punctuation step; ApplyTextCase then takes off the
    // sign and leaves the case alone.
    if (text.GetText()[0] != '=') {
        CStyledString punctuated;
        // Edits shift the character positions, so the name is rebuilt with the style of its first
        // run throughout.
        CStyleRun run = text.GetRunCount() ? text.GetRuns()[0] : CStyleRun();
        std::string s = PunctuateJournal(text.GetText(), m_punctuation);
        punctuated.AppendStyled(s.data(), static_cast<int>(s.size()), run);
        text = punctuated;
    }
    WriteField(context, ApplyTextCase(text, m_caseMode));
}

// ---- keywords ---------------------------------------------------------------

void PNCFldKeyword::Format(CFormatterCore &context) const {
    CStyledString rest = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    CStyledString result;
    bool first = true;
    while (!rest.IsEmpty()) {
        // The span is counted within rest. What lies between two keywords is not copied;
        // m_separator takes its place. Equal ends mean that no keyword is left, which also ends
        // the loop when just delimiters remain.
        auto [a, b] = FindNextKeywordSpan(rest.GetText());
        if (a == b)
            break;
        if (!first)
            result += m_separator;
        result += rest.Mid(a, b - a);
        first = false;
        rest = rest.Mid(b);
    }
    // If no keyword was found the result is empty, and WriteField then writes nothing.
    WriteField(context, result);
}

// ---- page numbers -----------------------------------------------------------

void PNCFldPageNum::SetPageFormat(const STYLDLG_PageNumber &format) {
    m_pages = format;
}

bool PNCFldPageNum::IsEmpty(VLDBRecord &record, const CFormatterCore &context) const {
    // In cited-pages mode, pages given with the citation are enough. If there are none, the
    // record's own pages serve instead, unless the layout asks for cited pages only.
    if (context.m_citedPagesMode) {
        if (!context.m_citedPages.IsEmpty())
            return false;
        if (context.m_style && context.m_style->m_citationLayout.m_citedPagesOnly)
            return true;
    }
    return record.GetFieldByCode(kFieldPages).IsEmpty();
}

static std::string ShortenLastPage(const std::string &f, const std::string &l, int format) {
    // The common start is counted just for page numbers of equal length, so going from 98 to 102
    // nothing is shared and the last page is written in full.
    size_t shared = 0;
    if (f.size() == l.size())
        while (shared < f.size() && f[shared] == l[shared])
            ++shared;
    // Cuts the shared start but leaves at least the given number of digits: 321 to 328 shares two
    // digits, and with keep 2 just one is cut, giving "28".
    auto keepAtLeast = [&](size_t keep) {
        size_t cut = std::min(shared, l.size() > keep ? l.size() - keep : 0);
        return l.substr(cut);
    };
    switch (format) {
    case 1:
        // Format 1 leaves just the digits that differ: 321 to 328 gives "8". Equal pages give an
        // empty string.
        return f.size() == l.size() ? l.substr(shared) : l;
    case 2:
        // Format 2 goes by the last two digits of the first page. 101 to 108 gives "8", 100 to 104
        // and 110 to 115 keep the last page whole, and 321 to 328 gives "28". Numbers of one or
        // two digits stay whole.
        if (f.size() == l.size() && f.size() > 2) {
            char a = f[f.size() - 2], b = f[f.size() - 1];
            if (a == '0' && b != '0')
                return l.substr(shared);
            if (a == '0' || b == '0')
                return l;
            return keepAtLeast(2);
        }
        return l;
    case 3:
        return f.size() == l.size() ? keepAtLeast(2) : l;
    // Format 4 shows the first page alone.
    case 4:
        return {};
    default:
        return l;
    }
}

void PNCFldPageNum::Format(CFormatterCore &context) const {
    // Pages given with the citation take precedence over the record's. The list asks IsEmpty
    // first, which is where the cited-pages-only setting is applied.
    CStyledString source = context.m_citedPagesMode && !context.m_citedPages.IsEmpty()
                               ? context.m_citedPages
                               : context.m_record->GetFieldByCode(kFieldPages);
    source = PrepareFieldText(source);
    if (source.IsEmpty())
        return;
    CSSFormat &w = *context.m_writer;
    // A leading '=' means that the text is not read as page numbers. It is written as typed, with
    // the texts meant for a single page around it.
    if (source.GetText()[0] == '=') {
        context.WritePendingGroups();
        WritePrefix(w);
        w.Append(m_pages.m_singleBefore);
        w.SetText(source.Mid(1), &m_format);
        w.Append(m_pages.m_singleAfter);
        WriteSuffix(w);
        context.m_entryEmpty = 0;
        return;
    }
    CPageRangeList ranges;
    ranges.Parse(source);
    // Comes before the pending groups and prefix are written, so text without any range leaves no
    // trace.
    if (ranges.GetSize() == 0)
        return;
    context.WritePendingGroups();
    WritePrefix(w);
    // Several pieces, or a first piece that is a real range, take the range texts. "12" gets the
    // single form, while "12-15" and "12,20" get the range form.
    bool plural = ranges.GetSize() > 1 || ranges.GetAt(0).m_parsed;
    w.Append(plural ? m_pages.m_rangeBefore : m_pages.m_singleBefore);
    for (int i = 0; i < ranges.GetSize(); ++i) {
        const CPageRange &r = ranges.GetAt(i);
        CStyledString piece;
        if (r.m_parsed) {
            piece += r.m_prefix;
            piece += r.m_firstPage;
            std::string last =
                ShortenLastPage(r.m_firstPage.GetText(), r.m_lastPage.GetText(), m_pages.m_rangeFormat);
            // An empty last page also drops the hyphen, so equal first and last pages under format
            // 1 print as one page.
            if (m_pages.m_rangeFormat != 4 && !last.empty()) {
                piece += "-";
                piece += last.c_str();
            }
            piece += r.m_suffix;
        } else {
            // A piece that was not read as a range is carried whole in m_prefix.
            piece += r.m_prefix;
        }
        if (i + 1 < ranges.GetSize())
            piece += ",";
        w.SetText(piece, &m_format);
    }
    w.Append(plural ? m_pages.m_rangeAfter : m_pages.m_singleAfter);
    WriteSuffix(w);
    context.m_entryEmpty = 0;
}

// ---- citation number ----------------------------------------------------------

void PNCFldCiteNum::Format(CFormatterCore &context) const {
    // The number comes from the run's counter and not from a field. m_entryEmpty is left as it
    // was, unlike after the record fields.
    context.WritePendingGroups();
    WritePrefix(*context.m_writer);
    context.m_writer->SetText(CStyledString(std::to_string(context.m_currentNumber)), &m_format);
    WriteSuffix(*context.m_writer);
}

// ---- item list --------------------------------------------------------------

void PNCWFStyle::StripLastSeparator() {
    // Touches the last item alone. Compile calls it when the date is excluded, so that the
    // separator leading up to the date goes too.
    if (!m_items.empty())
        m_items.back()->StripTrailingSeparator();
}

// Pairs each author field with the title field of the same level; 0 means that nothing can stand
// in.
static int SubstituteTitleField(int authorField) {
    switch (authorField) {
    case 4:
        return 3;
    case 14:
        return 13;
    case 24:
        return 23;
    default:
        return 0;
    }
}

// Writes the label and then the items in template order, leaving out fields that are switched off
// or empty. The context must hold the record and the writer.
void PNCWFStyle::FormatRecord(CFormatterCore &context, const RecFmtOptions &options) const {
    context.m_numbering.WriteLabel(context, options);
    VLDBRecord &record = *context.m_record;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PNCItem &item = *m_items[i];
        if (!item.IsSelected(options.m_fields) || item.IsEmpty(record, context))
            continue;
        if (item.GetKind() == kItemAuthor) {
            // Each author item starts afresh, so a substitution found for an earlier author does
            // not carry over to this one.
            context.m_skipField = kNoField;
            context.m_titleSubstitute = context.m_periodicalSubstitute = nullptr;
            int field = item.GetField();
            int title = SubstituteTitleField(field);
            if (title && record.GetFieldByCode(field).IsEmpty()) {
                // Looks for the first later title or journal item that holds the matching title
                // field. It is passed to the author item through the context, and its field is
                // noted so that its own place in the list is passed over.
                for (size_t j = i + 1; j < m_items.size(); ++j) {
                    const PNCItem &later = *m_items[j];
                    if (later.GetField() != title)
                        continue;
                    if (later.GetKind() == kItemTitle) {
                        context.m_titleSubstitute = &later;
                    } else if (later.GetKind() == kItemJournal) {
                        context.m_periodicalSubstitute = &later;
                    } else {
                        continue;
                    }
                    context.m_skipField = static_cast<uint8_t>(title);
                    break;
                }
            }
            item.Format(context);
        } else if (context.m_skipField == kNoField) {
            item.Format(context);
        } else if (item.GetField() == context.m_skipField) {
            // The substituted field is passed over once. Clearing the mark lets a second use of
            // the same field in the template print normally.
            context.m_skipField = kNoField;
        } else {
            item.Format(context);
        }
    }
    context.m_writer->Flush();
    // The substitutes point at items of this list, which the caller may destroy after this call,
    // so they must not stay in the context.
    context.m_skipField = kNoField;
    context.m_titleSubstitute = context.m_periodicalSubstitute = nullptr;
}

// ---- compilers --------------------------------------------------------------

static CStyleRun RunAt(const CStyledString &text, int pos) {
    const CStyleRunArray &runs = text.GetRuns();
    int at = 0;
    for (int i = 0; i < runs.GetSize(); ++i) {
        // Each run covers the next stretch of characters: with lengths 5 and 3, position 5 is in
        // the second run. A position past the end takes the last run, and text without runs takes
        // a default one.
        if (pos < at + runs[i].length)
            return runs[i];
        at += runs[i].length;
    }
    return runs.GetSize() ? runs[runs.GetSize() - 1] : CStyleRun();
}

static CStyledString Cut(const CStyledString &text, int from, int to) {
    // Takes the characters from `from` up to but not including `to`. Escapes are resolved after
    // the cut, since the segment positions count the characters of the template with its
    // backslashes.
    CStyledString out = to > from ? text.Mid(from, to - from) : CStyledString();
    ResolveEscapes(out);
    return out;
}

static const CFieldNameTable &Tokens() {
    // The field name table is built on first use and then shared by all later compilations.
    static const CFieldNameTable table = [] {
        CFieldNameTable t;
        BuildFieldTokens(t);
        return t;
    }();
    return table;
}

static int IndexIn(const CBitSet256 &set, int field, int a, int b, int c) {
    (void)set;
    // Gives the position of a code among the three of its set, so 14 gives 1 for authors. Compile
    // tests the set first, so the final 0 is not reached from there.
    return field == a ? 0 : field == b ? 1 : field == c ? 2 : 0;
}

// Resolves the special codes for one record.
static int ResolveCode(int code, VLDBRecord &record) {
    if (code == 249)
        return kFieldPages;
    // These codes stand for a field that depends on the record, which is why a template is
    // compiled anew for each record.
    if (code == VLDBRecord::kCodeAnyAuthorTitle || code == VLDBRecord::kCodeAnyDate ||
        code == VLDBRecord::kCodeAnyTitle || code == VLDBRecord::kCodeAnyAuthor)
        return record.ResolveFieldCode(code);
    return code;
}

// The text without the punctuation and blanks that join it to an item before it; an
// opening bracket stays.
static CStyledString WithoutLeadingSeparator(const CStyledString &text) {
    const std::string &s = text.GetText();
    // ", (" becomes "(". Text made up of nothing but separators becomes empty.
    const size_t n = s.find_first_not_of(" ,;:.");
    return n == std::string::npos ? CStyledString() : text.Mid(static_cast<int>(n));
}

// Shared by reference lists and citations, whose template types hold different author formats;
// makeAuthor builds the author item that fits. `cited` may be null, and nothing is then excluded.
template <class Templ, class MakeAuthor>
static std::unique_ptr<PNCWFStyle> Compile(const Templ &templ, VLDBRecord &record, const CStyledString &text,
                                           MakeAuthor makeAuthor, const CCitationSpecifier *cited,
                                           bool citation) {
    auto list = std::make_unique<PNCWFStyle>();
    // An excluded author that leads the citation takes the separator after it along:
    // "(1999)", not "(, 1999)".
    bool fieldAdded = false, dropSeparator = false;
    CTemplateSegmentList segments;
    ParseTemplateSegments(Tokens(), text.GetText(), segments);
    const std::vector<CTemplateSegment> &segs = segments.segments;
    for (const CTemplateSegment &seg : segs) {
        switch (seg.kind) {
        case kSegField: {
            int code = ResolveCode(seg.code, record);
            std::unique_ptr<PNCFldGeneric> item;
            if (AuthorFieldSet().Test(code)) {
                if (cited && cited->excludeAuthor) {
                    // Just an author with no field before it sets the mark. After another field,
                    // the separator is still needed to join what follows. The continue moves on to
                    // the next segment, so the author's prefix and suffix are dropped with it.
                    dropSeparator = dropSeparator || !fieldAdded;
                    continue;
                }
                item = makeAuthor(
                    templ.m_authors[static_cast<size_t>(IndexIn(AuthorFieldSet(), code, 4, 14, 24))]);
            } else if (code == kFieldPeriodical) {
                // With m_firstValue set, the name gets the journal punctuation and case; otherwise
                // it is treated as a title and just the case is applied.
                if (templ.m_journal.m_firstValue) {
                    auto j = std::make_unique<PNCFldJournal>();
                    j->m_caseMode = templ.m_journal.m_nameCase;
                    j->m_punctuation = templ.m_journal.m_punctuation;
                    item = std::move(j);
                } else {
                    auto t = std::make_unique<PNCFldTitle>();
                    t->m_caseMode = templ.m_journal.m_nameCase;
                    item = std::move(t);
                }
            } else if (TitleFieldSet().Test(code)) {
                auto t = std::make_unique<PNCFldTitle>();
                t->m_caseMode = templ.m_titles[static_cast<size_t>(IndexIn(TitleFieldSet(), code, 3, 13, 23))]
                                    .m_titleCase;
                item = std::move(t);
            } else if (DateFieldSet().Test(code)) {
                if (cited && cited->excludeDate) {
                    // The item before the date loses a trailing ", ", so a citation such as
                    // "Smith, 1999" without its date reads "Smith" and not "Smith, ".
                    list->StripLastSeparator();
                    continue;
                }
                auto d = std::make_unique<PNCFldDate>();
                // Field 5 uses the first date format, and the other date field, 28, uses the
                // second.
                d->SetDateFormat(templ.m_dates[code == 5 ? 0 : 1]);
                item = std::move(d);
            } else if (code == kFieldPages) {
                auto p = std::make_unique<PNCFldPageNum>();
                p->SetPageFormat(templ.m_pages);
                item = std::move(p);
            } else if (KeywordFieldSet().Test(code)) {
                auto k = std::make_unique<PNCFldKeyword>();
                k->m_separator = templ.m_keyword.m_separator;
                item = std::move(k);
            } else if (citation && code == VLDBRecord::kCodeCitationNumber) {
                item = std::make_unique<PNCFldCiteNum>();
            } else {
                item = std::make_unique<PNCFldGeneric>();
            }
            item->m_field = static_cast<uint8_t>(code);
            // The character at p2, right after the prefix, decides the format, so styling put on
            // the field in the template applies to its value.
            item->m_format = RunAt(text, seg.p2);
            item->m_prefix = Cut(text, seg.p1, seg.p2);
            item->m_suffix = Cut(text, seg.p3, seg.p4);
            // Applies to the first item kept after a dropped author. The mark is then cleared, so
            // later separators stay.
            if (dropSeparator)
                item->m_prefix = WithoutLeadingSeparator(item->m_prefix);
            dropSeparator = false;
            fieldAdded = true;
            list->Add(std::move(item));
            break;
        }
        case kSegBeginGroup:
            // The opening text is joined from the parts before and after position p2 - 1, which
            // leaves out the one character there.
            list->Add(std::make_unique<PNCTextItem>(kItemBeginGroup, Cut(text, seg.p1, seg.p2 - 1) +
                                                                         Cut(text, seg.p2, seg.p3)));
            break;
        case kSegEndGroup:
            list->Add(std::make_unique<PNCTextItem>(kItemEndGroup, Cut(text, seg.p1, seg.p2)));
            break;
        case kSegLiteral: {
            CStyledString literal = Cut(text, seg.p1, seg.p2);
            if (dropSeparator)
                literal = WithoutLeadingSeparator(literal);
            // A literal that was nothing but separators disappears, and the mark stays set so that
            // the next segment is trimmed as well.
            if (!literal.IsEmpty()) {
                dropSeparator = false;
                list->Add(std::make_unique<PNCTextItem>(kItemStatic, literal));
            }
            break;
        }
        default:
            break;
        }
    }
    return list;
}

std::unique_ptr<PNCWFStyle> BuildWorkformStyle(const CWorkformStyle &templ, VLDBRecord &record) {
    // No specifier is passed, so nothing is excluded. A template without text gives an empty list,
    // which makes CRefFormatter::FormatRecord turn to the generic type.
    return Compile(
        templ, record, templ.m_template,
        [](const STYLDLG_Author &format) -> std::unique_ptr<PNCFldGeneric> {
            auto a = std::make_unique<PNCFldAuthor>();
            a->SetAuthorFormat(format);
            return a;
        },
        nullptr, false);
}

bool GetReferenceTemplate(const COutputStyleDoc &style, uint16_t type, bool flagA, bool flagB,
                          CWorkformStyle &templ) {
    // templ is the caller's copy, so the replacement below does not change the style. On false
    // there is no template for the type and the caller should not use templ.
    if (!style.GetWorkformStyle(type, templ))
        return false;
    // Takes out a period that stands alone between two bars, for entries that EndEntry closes with
    // the grouped separator. The condition has to match the one there.
    if (style.m_citationLayoutEx.m_groupedCitations && flagA && !flagB)
        templ.m_template.ReplaceAll("|.|", "|");
    return true;
}

std::unique_ptr<PNCWFStyle> BuildCitationTemplateStyle(const CCitationStyle &templ, VLDBRecord &record,
                                                       const CCitationSpecifier *specifier) {
    // Null means that the style has no template for this case, so callers have to test the result
    // before using it.
    if (templ.m_template.IsEmpty())
        return nullptr;
    // The specifier may be null. When given, its excludeAuthor and excludeDate leave those fields
    // out while compiling, before anything is written.
    return Compile(
        templ, record, templ.m_template,
        [](const STYLDLG_Author_Manuscript &format) -> std::unique_ptr<PNCFldGeneric> {
            auto a = std::make_unique<PNCFldCiteAuth>();
            a->SetCiteAuthFormat(format);
            return a;
        },
        specifier, true);
}
