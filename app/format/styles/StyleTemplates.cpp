// Template objects, name tables and the template tokenizer.
#include "StyleTemplates.h"

#include <cstring>
#include <memory>

#include "CFileBasedDocument.h"
#include "database/model/VLDBRecord.h"
#include "database/native/TZorlDBMDbDef.h"

namespace {

// Table index 38 to 43: special field code, marker byte, display name.
struct SpecialField {
    int code;
    uint8_t marker;
    const char *name;
};
// The array position is the table index minus 38, so citation number, at position 3, is index 41.
// Reordering the rows would shift the indexes that FieldCodeOfIndex, IndexOfFieldCode and both
// name tables share.
constexpr SpecialField kSpecials[6] = {
    {kFieldAnyAuthor, 0xFE, "Any Author"}, {kFieldAnyAuthorTitle, 0xFD, "Any Author-Title"},
    {kFieldAnyTitle, 0xFC, "Any Title"},   {kFieldCitationNumber, 0xFB, "Citation Number"},
    {kFieldAnyDate, 0xFA, "Any Date"},     {kFieldPageNumbers, 0xF9, "Page Numbers"},
};

// Independent of the locale: bytes outside A to Z, including those above 0x7F, come back
// unchanged.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Captions of the field formats: the field names of the generic workform.
std::string FieldCaption(int field) {
    std::string label;
    StyleWorkforms().GetDefaultWorkform()->GetFieldLabel(label, field);
    return label;
}

} // namespace

CVLWorkformServer &StyleWorkforms() {
    // Built on the first call and shared by later callers, so the reference returned stays the
    // same object.
    static CVLWorkformServer server(GetDefaultDatabaseDef());
    return server;
}

int FieldCodeOfIndex(int index) {
    if (index >= 1 && index <= 37)
        return index;
    if (index >= 38 && index <= 43)
        return kSpecials[index - 38].code;
    return 0;
}

int IndexOfFieldCode(int code) {
    if (code >= 1 && code <= 37)
        return code;
    for (int i = 0; i < 6; ++i)
        if (kSpecials[i].code == code)
            return 38 + i;
    // Index 0 is the empty entry of both tables, so an unknown code leads to an empty token rather
    // than an index out of range.
    return 0;
}

uint8_t MarkerByteOfCode(int code) {
    if (code >= 1 && code <= 37)
        return static_cast<uint8_t>(code);
    int index = IndexOfFieldCode(code);
    return index >= 38 ? kSpecials[index - 38].marker : 0;
}

int CodeOfMarkerByte(uint8_t byte) {
    if (byte >= 1 && byte <= 37)
        return byte;
    for (const SpecialField &s : kSpecials)
        if (s.marker == byte)
            return s.code;
    return 0;
}

std::string FieldToken(int code) {
    uint8_t b = MarkerByteOfCode(code);
    if (b == 0)
        return {};
    // The brace list makes a string of exactly four bytes; code 4 gives 3C 01 04 3E.
    return std::string{'<', '\x01', static_cast<char>(b), '>'};
}

void BuildFieldNameTable(CFieldNameTable &table, bool forCitation, const CVLWorkform *workform) {
    if (!workform)
        workform = StyleWorkforms().GetDefaultWorkform();
    // Entries left empty here are skipped by MatchFieldName, so a field the workform lacks is
    // never recognized in displayed text.
    table.fill(std::string());
    for (int n = 1; n <= 37; ++n) {
        if (!workform->HasField(n))
            continue;
        std::string label;
        workform->GetFieldLabel(label, n);
        if (!label.empty())
            table[static_cast<size_t>(n)] = "<" + label + ">";
    }
    for (int i = 0; i < 6; ++i) {
        // Without its entry, a citation number name typed into a bibliography template stays
        // ordinary text.
        if (kSpecials[i].code == kFieldCitationNumber && !forCitation)
            continue;
        table[static_cast<size_t>(38 + i)] = std::string("<") + kSpecials[i].name + ">";
    }
}

void BuildFieldTokens(CFieldNameTable &table) {
    table[0].clear();
    // Same indexes as the display table, which lets a field found by name be replaced through its
    // index. Stored text can be parsed with this table as well.
    for (int i = 1; i < kFieldTableSize; ++i)
        table[static_cast<size_t>(i)] = FieldToken(FieldCodeOfIndex(i));
}

int MatchFieldName(const CFieldNameTable &table, const std::string &text, size_t pos, int &code) {
    code = 0;
    if (pos >= text.size() || text[pos] != '<')
        return 0;
    size_t best = 0;
    for (int i = 1; i < kFieldTableSize; ++i) {
        const std::string &name = table[static_cast<size_t>(i)];
        // An entry must beat the best length so far, so on equal lengths the lower index wins. The
        // last test keeps the comparison below inside the text; the subtraction cannot wrap
        // because pos was checked above.
        if (name.empty() || name.size() <= best || name.size() > text.size() - pos)
            continue;
        size_t k = 0;
        while (k < name.size() && FoldAscii(name[k]) == FoldAscii(text[pos + k]))
            ++k;
        if (k == name.size()) {
            best = name.size();
            code = FieldCodeOfIndex(i);
        }
    }
    return static_cast<int>(best);
}

void ParseTemplateSegments(const CFieldNameTable &table, const std::string &text,
                           CTemplateSegmentList &list) {
    list.segments.clear();
    list.error = kTemplateOk;
    list.errorPos = 0;
    std::vector<CTemplateSegment> &segs = list.segments;
    // Start of item text that no segment covers yet, or -1 when there is none. A separator sets
    // it; a field, a group mark or a literal takes the text over and clears it.
    int itemStart = -1;
    int depth = 0;
    const int length = static_cast<int>(text.size());

    // Ends the last segment at x, the start of whatever comes next. A field gains its suffix, a
    // group its opening text, a literal its full length; separators and group ends already have
    // their final positions. It may clear itemStart, so callers run it before they read itemStart.
    auto closeLast = [&](int x) {
        if (segs.empty())
            return;
        CTemplateSegment &last = segs.back();
        switch (last.kind) {
        case kSegField:
            last.p4 = x;
            break;
        case kSegBeginGroup:
            last.p3 = x;
            itemStart = -1;
            break;
        case kSegLiteral:
            last.p2 = x;
            itemStart = -1;
            break;
        default:
            break;
        }
    };
    auto append = [&](uint8_t kind, int p1, int p2, int p3 = 0, int p4 = 0, uint8_t code = 0) {
        segs.push_back(CTemplateSegment{kind, code, p1, p2, p3, p4});
    };

    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        if (c == 0xAB) {
            closeLast(i);
            // Text of the item before the group mark opens the group too.
            append(kSegBeginGroup, itemStart >= 0 ? itemStart : i, i + 1, i + 1);
            itemStart = -1;
            ++depth;
        } else if (c == 0xBB) {
            if (depth < 1) {
                // Only the first unmatched close is recorded, and the mark gets no segment.
                // Scanning goes on, so the rest of the text is still split.
                if (list.error == kTemplateOk) {
                    list.error = kTemplateUnopenedGroup;
                    list.errorPos = i;
                }
                continue;
            }
            // Text after a nested group's close, up to this mark, closes this group.
            int closeFrom = itemStart >= 0 ? itemStart : i;
            // Here the last literal can only be text that followed a nested group's close. Its
            // segment is removed because the same text becomes this group's closing text and would
            // otherwise be covered twice.
            if (itemStart < 0 && !segs.empty() && segs.back().kind == kSegLiteral) {
                closeFrom = segs.back().p1;
                segs.pop_back();
            } else {
                closeLast(i);
            }
            append(kSegEndGroup, closeFrom, i, i + 1);
            itemStart = -1;
            --depth;
        } else if (c == '|') {
            closeLast(i);
            if (itemStart >= 0 && i > 0)
                append(kSegLiteral, itemStart, i);
            // Text from here on is the prefix of the item's field, if one follows. With no field
            // before the next separator it becomes a literal, which is empty for "||".
            itemStart = i + 1;
            append(kSegSeparator, i, i + 1);
        } else {
            int code = 0;
            int matched = MatchFieldName(table, text, static_cast<size_t>(i), code);
            if (matched > 0) {
                closeLast(i);
                // In "|, <Page Numbers>|" the prefix starts at 1, the marker runs from 3 to 17,
                // and the suffix end starts out as 17 until closeLast moves it. The code is kept
                // in one byte, so a field code above 255 would not survive.
                append(kSegField, itemStart >= 0 ? itemStart : i, i, i + matched, i + matched,
                       static_cast<uint8_t>(code));
                itemStart = -1;
                // The loop adds the last 1, so scanning resumes right after the marker.
                i += matched - 1;
                continue;
            }
            // Text needs a literal of its own only at the very start or after a group's close.
            // After a separator itemStart holds it, after a field it is the suffix, and after a
            // group mark it is the opening text.
            if (itemStart < 0 && (segs.empty() || segs.back().kind == kSegEndGroup))
                append(kSegLiteral, i, i + 1);
            // The escaped character is stepped over, so "\|" does not separate items. The
            // backslash itself stays in the text the segment covers.
            if (c == '\\')
                ++i;
        }
    }
    // This replaces an unopened-group error found earlier, and the position becomes the end of the
    // text.
    if (depth != 0) {
        list.error = kTemplateOpenGroup;
        list.errorPos = length;
    }
    // A text ending in "|" gets an empty literal here: "|ref|" splits into separator, literal 1 to
    // 4, separator, and literal 5 to 5.
    if (itemStart >= 0)
        append(kSegLiteral, itemStart, length);
    closeLast(length);
    if (list.error != kTemplateOk)
        return;
    // The count restarts only at separators. Group marks do not reset it, so two fields on either
    // side of a mark in one item are still an error. The position is the second field's "<", which
    // FindFieldSegments looks for.
    int fields = 0;
    for (const CTemplateSegment &s : segs) {
        if (s.kind == kSegSeparator) {
            fields = 0;
        } else if (s.kind == kSegField && ++fields > 1) {
            list.error = kTemplateTwoFields;
            list.errorPos = s.p2;
            return;
        }
    }
}

void ReplaceFieldNamesWithTokens(CStyledString &text, const CTemplateSegmentList &list,
                                 const CFieldNameTable &tokens) {
    // Going backwards keeps the positions of earlier segments valid while lengths change: a
    // 14-byte "<Page Numbers>" shrinks to 4 bytes and moves everything after it by 10. The list
    // must come from this very text, and its positions no longer fit afterwards.
    for (auto it = list.segments.rbegin(); it != list.segments.rend(); ++it) {
        if (it->kind != kSegField)
            continue;
        const std::string &token = tokens[static_cast<size_t>(IndexOfFieldCode(it->code))];
        text.ReplaceRange(it->p2, it->p3, token.data(), static_cast<int>(token.size()));
    }
}

void FindFieldSegments(const CTemplateSegmentList &list, int &firstCode, int &codeAtError) {
    firstCode = 0;
    codeAtError = 0;
    for (const CTemplateSegment &s : list.segments) {
        if (s.kind != kSegField)
            continue;
        // Group errors point at a group mark or at the end of the text, where no field begins, so
        // codeAtError stays 0 for them.
        if (s.p2 == list.errorPos) {
            codeAtError = s.code;
            return;
        }
        if (firstCode == 0)
            firstCode = s.code;
    }
}

bool ConvertDisplayToStored(CStyledString &text, bool forCitation, const CVLWorkform *workform) {
    CFieldNameTable names, tokens;
    BuildFieldNameTable(names, forCitation, workform);
    BuildFieldTokens(tokens);
    CTemplateSegmentList list;
    ParseTemplateSegments(names, text.GetText(), list);
    // The text has not been touched yet, so a caller gets it back unchanged on failure.
    if (list.error != kTemplateOk)
        return false;
    ReplaceFieldNamesWithTokens(text, list, tokens);
    return true;
}

// ---- template objects ----

namespace {

// Captions of the formats, made once from the generic workform.
struct FormatCaptions {
    std::string authors[3], titles[3], journal, dates[2], keyword;
    FormatCaptions() {
        const int a[3] = {4, 14, 24}, t[3] = {3, 13, 23}, d[2] = {5, 28};
        for (int i = 0; i < 3; ++i) {
            authors[i] = FieldCaption(a[i]);
            titles[i] = FieldCaption(t[i]);
        }
        journal = FieldCaption(11);
        dates[0] = FieldCaption(d[0]);
        dates[1] = FieldCaption(d[1]);
        keyword = FieldCaption(7);
    }
};

const FormatCaptions &Captions() {
    // The captions are read from the generic workform once, at the first template object, and
    // copied into each later one.
    static const FormatCaptions captions;
    return captions;
}

} // namespace

template <class AuthorFormat> CTemplateStyle<AuthorFormat>::CTemplateStyle() {
    const FormatCaptions &c = Captions();
    for (size_t i = 0; i < 3; ++i) {
        m_authors[i].m_caption.m_caption = c.authors[i];
        m_titles[i].m_caption.m_caption = c.titles[i];
    }
    m_journal.m_caption.m_caption = c.journal;
    m_dates[0].m_caption.m_caption = c.dates[0];
    m_dates[1].m_caption.m_caption = c.dates[1];
    m_keyword.m_caption.m_caption = c.keyword;
    // Page numbers are a special field, not one of the 37 record fields, so the caption is a fixed
    // text.
    m_pages.m_caption.m_caption = "Page Numbers";
}

template <class AuthorFormat> void CTemplateStyle<AuthorFormat>::Serialize(VLArchive &ar, int version) {
    if (ar.IsStoring())
        ar << m_template;
    else
        ar >> m_template;
    SerializeFormats(ar, version);
}

// The order of these calls is the layout of the stored bytes, for reading and writing alike. The
// version goes to each format, which decides what it holds in that version.
template <class AuthorFormat>
void CTemplateStyle<AuthorFormat>::SerializeFormats(VLArchive &ar, int version) {
    for (AuthorFormat &a : m_authors)
        a.Serialize(ar, version);
    for (STYLDLG_Title &t : m_titles)
        t.Serialize(ar, version);
    m_journal.Serialize(ar, version);
    for (STYLDLG_Date &d : m_dates)
        d.Serialize(ar, version);
    m_keyword.Serialize(ar, version);
    m_pages.Serialize(ar, version);
}

// The member definitions live in this source file, so another author format needs its own
// instantiation here before other units can link with it.
template class CTemplateStyle<STYLDLG_Author>;
template class CTemplateStyle<STYLDLG_Author_Manuscript>;

CCitationStyle::CCitationStyle() {
    for (STYLDLG_Date &d : m_dates)
        d.SetYearOnly();
}

// The names must equal the generic workform's labels, apart from case. A name that does not match
// is not turned into a marker and would print as plain text. Each item holds one field; "[<[15]
// Issue>]" has "[" as prefix and "]" as suffix.
const char *const kDefaultReferenceTemplate =
    "|<[04] Authors, primary>. |<[03] Title, primary>. |<[14] Authors, secondary>. |<[13] Title, "
    "secondary>. |<[11] Periodical> |<[12] Volume>|[<[15] Issue>]|, <Page Numbers>|. |<[05] Date, "
    "primary>. |\xAB<[16] Pub Place>|, <[17] Publisher>|. \xBB|<[23] Title, series>. |<[24] Authors, "
    "series>. |<[28] Date, secondary>. |\nRef Type: <[01] Ref Type>|\nRef ID: <[02] Ref ID>|\nKeywords: "
    "<[07] Keywords>|\nAbstract: <[25] Abstract>|\nNotes: <[06] Notes>|";

CStyleDocRef::CStyleDocRef(CFileBasedDocument *doc) : m_doc(doc) {
    // A null document is accepted and holds nothing; the destructor makes the same test.
    if (m_doc)
        m_doc->AddUse();
}

CStyleDocRef::~CStyleDocRef() {
    // This may be the last use and delete the document, so a plain pointer to it must not be used
    // after the scope ends.
    if (m_doc)
        m_doc->ReleaseUse();
}
