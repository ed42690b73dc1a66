// Compiled output-style templates: one item per piece of a template (literal text,
// group opening and closing texts, one field with its prefix, suffix and options),
// the item list that formats one record, the formatting context the items share,
// and the compilers that turn a reference or citation template into items.
//
// Contract: a compiled list lives for one record; items keep no state between
// records, the context (CFormatterCore) carries it. Everything written goes through
// the context's CSSFormat. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CAuthor.h"
#include "CSSFormat.h"
#include "CStyledString.h"
#include "FieldFormats.h"

class VLDBRecord;
class COutputStyleDoc;
class CWorkformStyle;
class CCitationStyle;
struct RecFmtOptions;

// 256 bits: field or reference-type numbers. Bit n is bit n % 8 of byte n / 8.
class CBitSet256 {
public:
    CBitSet256() = default;
    // -1 sets every bit, any other value that bit alone.
    explicit CBitSet256(int n);
    CBitSet256(int a, int b);
    CBitSet256(int a, int b, int c);

    void Clear() { m_bytes.fill(0); }
    void Set(int n, bool on = true);
    bool Test(int n) const;
    void Intersect(const CBitSet256 &a, const CBitSet256 &b);
    void Union(const CBitSet256 &a, const CBitSet256 &b);
    bool operator==(const CBitSet256 &) const = default;

private:
    std::array<uint8_t, 32> m_bytes{};
};

// The field sets used by the compiler.
const CBitSet256 &AuthorFieldSet();  // 4, 14, 24
const CBitSet256 &TitleFieldSet();   // 3, 13, 23
const CBitSet256 &DateFieldSet();    // 5, 28
const CBitSet256 &KeywordFieldSet(); // 7
inline constexpr int kFieldPeriodical = 11;
inline constexpr int kFieldPages = 43;
inline constexpr int kFieldAbstract = 25;
inline constexpr uint8_t kNoField = 255;

// How a citation is widened so that it differs from a look-alike one.
struct CAmbiguityState {
    int useInitials = 0;
    int firstInitials = 0;
    int otherInitials = 0;
    int widenList = 0;
    int minimumShown = 0;
    int allShown = 0; // set by the author list formatter
    int addTitle = 0;
    int letter = 0; // 1 'a', 2 'b', ...; 0 none
};
// By record number.
using CAmbiguityMap = std::map<int32_t, CAmbiguityState>;

class PNCItem;
struct CFormatterCore;

// The number label at the start of a reference-list entry.
class PNCCitationNum {
public:
    void SetFormat(int secondValue, int alignment, const CStyledString &prefix, const CStyledString &suffix);
    void WriteLabel(CFormatterCore &context, const RecFmtOptions &options) const;

    int m_alignment = 1; // 0 left, 1 right, 2 none
    int m_secondValue = 1;
    CStyledString m_prefix;
    CStyledString m_suffix;
};

// What the items of a run read and change.
struct CFormatterCore {
    CFormatterCore() = default;
    CFormatterCore(const CFormatterCore &) = delete;
    CFormatterCore &operator=(const CFormatterCore &) = delete;

    // Restart: the current number goes back to the first; the previous author
    // list is forgotten and the next entry starts empty.
    void ResetEntryState(bool restart);
    // Writes the opening texts of the groups still waiting, oldest first.
    void WritePendingGroups();
    CAmbiguityState *FindAmbiguity() const;

    int m_firstNumber = 1;
    int m_currentNumber = 1;
    PNCCitationNum m_numbering;
    CFormatStream *m_stream = nullptr;
    VLDBRecord *m_record = nullptr;
    const COutputStyleDoc *m_style = nullptr;
    std::unique_ptr<CSSFormat> m_writer;
    std::unique_ptr<CAuthorList> m_previousAuthors;
    int m_entryEmpty = 1;
    int m_citedPagesMode = 0;
    CStyledString m_citedPages;
    CAmbiguityMap *m_ambiguity = nullptr;
    std::vector<CStyledString> m_pendingGroups;
    int m_abstractLimit = 0;
    uint8_t m_skipField = kNoField;
    const PNCItem *m_titleSubstitute = nullptr;
    const PNCItem *m_periodicalSubstitute = nullptr;
};

enum PNCKind : int {
    kItemStatic = 1,
    kItemBeginGroup = 2,
    kItemEndGroup = 3,
    kItemGeneric = 4,
    kItemAuthor = 5,
    kItemDate = 6,
    kItemJournal = 7,
    kItemKeyword = 8,
    kItemPageNum = 9,
    kItemTitle = 10,
    kItemCiteAuth = 11,
    kItemCiteNum = 12,
};

class PNCItem {
public:
    virtual ~PNCItem() = default;
    virtual int GetKind() const = 0;
    virtual int GetField() const { return kNoField; }
    virtual void StripTrailingSeparator() {}
    virtual void Format(CFormatterCore &context) const = 0;
    virtual bool IsEmpty(VLDBRecord &, const CFormatterCore &) const { return false; }
    virtual bool IsSelected(const CBitSet256 &) const { return true; }
};

// Literal text and the two group texts.
class PNCTextItem : public PNCItem {
public:
    PNCTextItem(int kind, CStyledString text) : m_kind(kind), m_text(std::move(text)) {}
    int GetKind() const override { return m_kind; }
    void Format(CFormatterCore &context) const override;

private:
    int m_kind;
    CStyledString m_text;
};

class PNCFldGeneric : public PNCItem {
public:
    int GetKind() const override { return kItemGeneric; }
    int GetField() const override { return m_field; }
    void StripTrailingSeparator() override;
    void Format(CFormatterCore &context) const override;
    bool IsEmpty(VLDBRecord &record, const CFormatterCore &context) const override;
    bool IsSelected(const CBitSet256 &set) const override { return set.Test(m_field); }
    void WritePrefix(CSSFormat &writer) const { writer.Append(m_prefix); }
    void WriteSuffix(CSSFormat &writer) const { writer.Append(m_suffix); }
    virtual void AppendFieldText(CFormatterCore &context) const;
    // Pending groups, prefix, `text` in the item's format, suffix; nothing when
    // the text is empty.
    void WriteField(CFormatterCore &context, const CStyledString &text) const;

    uint8_t m_field = 0;
    CStyledString m_prefix;
    CStyledString m_suffix;
    CStyleRun m_format;
};

class PNCFldTitle : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemTitle; }
    void Format(CFormatterCore &context) const override;
    int m_caseMode = 0;
};

class PNCFldJournal : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemJournal; }
    void Format(CFormatterCore &context) const override;
    int m_caseMode = 0;
    int m_punctuation = 1;
};

class PNCFldKeyword : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemKeyword; }
    void Format(CFormatterCore &context) const override;
    CStyledString m_separator;
};

class PNCFldPageNum : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemPageNum; }
    void Format(CFormatterCore &context) const override;
    bool IsEmpty(VLDBRecord &record, const CFormatterCore &context) const override;
    void SetPageFormat(const STYLDLG_PageNumber &format);
    STYLDLG_PageNumber m_pages;
};

class PNCFldDate : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemDate; }
    void Format(CFormatterCore &context) const override;
    void SetDateFormat(const STYLDLG_Date &format) { m_date = format; }
    STYLDLG_Date m_date;

private:
    void WriteDateText(const CStyledString &text, CFormatterCore &context) const;
};

class PNCFldCiteNum : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemCiteNum; }
    void Format(CFormatterCore &context) const override;
    bool IsEmpty(VLDBRecord &, const CFormatterCore &) const override { return false; }
    bool IsSelected(const CBitSet256 &) const override { return true; }
};

// The options of an author list, from either author format.
struct CAuthorFormat {
    int listAll = 1;
    int thresholdN = 4;
    int shownM = 1;
    CStyledString etAl;
    CStyledString singleBefore, singleAfter, multipleBefore, multipleAfter;
    CStyledString twoSeparator, separator, lastSeparator;
    int firstOrder = 1, firstInitials = 0, firstCase = 0;
    int otherOrder = 1, otherInitials = 0, otherCase = 0;
    int repeatMode = 0;
    CStyledString repeatText;
    int emptyMode = 0;
    CStyledString emptyText;
};

class PNCFldAuthor : public PNCFldGeneric {
public:
    int GetKind() const override { return kItemAuthor; }
    void StripTrailingSeparator() override;
    void Format(CFormatterCore &context) const override;
    bool IsEmpty(VLDBRecord &record, const CFormatterCore &context) const override;
    void SetAuthorFormat(const STYLDLG_Author &format);
    // The joined names of the first entries of `list`.
    void FormatAuthorList(CStyledString &out, const CAuthorList &list, bool showAll, int shown,
                          const CStyledString &between, const CStyledString &etAl,
                          CAmbiguityState *state) const;

    CAuthorFormat m_authors;

protected:
    void FormatOneAuthor(CStyledString &out, const CAuthor &author, bool first,
                         const CAmbiguityState *state) const;
    bool WriteSubstitute(CFormatterCore &context) const;
};

class PNCFldCiteAuth : public PNCFldAuthor {
public:
    int GetKind() const override { return kItemCiteAuth; }
    void Format(CFormatterCore &context) const override;
    bool IsEmpty(VLDBRecord &record, const CFormatterCore &context) const override;
    void SetCiteAuthFormat(const STYLDLG_Author_Manuscript &format);
    void AppendTitleForAmbiguity(CFormatterCore &context, CStyledString &text) const;
};

// The compiled items of one template, owned.
class PNCWFStyle {
public:
    void Add(std::unique_ptr<PNCItem> item) { m_items.push_back(std::move(item)); }
    void StripLastSeparator();
    int GetSize() const { return static_cast<int>(m_items.size()); }
    const PNCItem &GetAt(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    void FormatRecord(CFormatterCore &context, const RecFmtOptions &options) const;

private:
    std::vector<std::unique_ptr<PNCItem>> m_items;
};

// What a citation asks of its template (the citation's own texts and flags), and what its
// typed text named: the words that find its reference and which of them is the Ref ID.
struct CCitationSpecifier {
    CStyledString prefix;
    CStyledString suffix;
    CStyledString citedPages;
    int excludeAuthor = 0; // "/d": the date only
    int excludeDate = 0;   // "/a": the author only
    int hidden = 0;        // "/h": neither is shown
    std::string note;      // a note citation's text; it names no reference
    std::vector<std::string> words;
    int idWord = -1; // index in words of the Ref ID, -1 none
};

// The reference template of `type` (0xFFFF generic); false when the style has none
// for it. Flag A and not flag B with grouped references drop the "|.|" items.
bool GetReferenceTemplate(const COutputStyleDoc &style, uint16_t type, bool flagA, bool flagB,
                          CWorkformStyle &templ);
std::unique_ptr<PNCWFStyle> BuildWorkformStyle(const CWorkformStyle &templ, VLDBRecord &record);
// Compiles an in-text citation template; null when its text is empty.
std::unique_ptr<PNCWFStyle> BuildCitationTemplateStyle(const CCitationStyle &templ, VLDBRecord &record,
                                                       const CCitationSpecifier *specifier);

// Shared text helpers of the items.
CStyledString PrepareFieldText(const CStyledString &text);
// Case modes: 0 unchanged, 1 upper, 2 lower, 3 headline, 4 sentence start and
// subtitle start; a text starting with "=" is written as it stands.
CStyledString ApplyTextCase(const CStyledString &text, int mode);
std::string FormatRomanNumeral(int value);
// Resolves "\\", "\«" and "\»" to the second character.
void ResolveEscapes(CStyledString &text);
// Drops a trailing ", " (what a field's suffix ends with before a removed separator).
void StripTrailingComma(CStyledString &text);
// Initials of one given name ("Jean-Pierre" gives "J.-P" with periods).
std::string FormatInitials(const std::string &name, bool periods);
