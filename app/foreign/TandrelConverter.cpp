// Conversion of the second sibling product's records into references.
#include "foreign/TandrelConverter.h"

#include <algorithm>
#include <locale>

#include "CAuthor.h"
#include "CPageRange.h"
#include "CPubDate.h"
#include "CSStrRTFConverter.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBMDbDef.h"

namespace {

using Row = CTandrelReferenceConverter::Row;

// Workform type, this product's reference type, then the receiving field of
// fields 1 to 45 (0: notes with the field number, -99: notes with the label).
const std::array<Row, 29> kRows = {{
    {0, 3, {4,   -99, 0,   3,  -99, -99, 14,  -99, 13,  0, 0,   0,   0,  0,   12,
            -99, -99, 16,  17, 5,   -99, -99, 0,   -99, 9, -99, -99, 0,  0,   24,
            -99, 23,  -99, 0,  0,   0,   27,  33,  0,   0, 0,   6,   25, -99, 7}},
    {1, 2, {0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 0, 0, 0, 0,  0,  0, 0, 16, 17, 5,  0,   0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 33, 0, 0, 26, 6,  25, -99, 7}},
    {2, 1, {4,  -99, -99, 3, -99, -99, -99, -99, 11, 0, 0, 0, 0, 0, 0,  0,   0,  0, 0, 5,  0,   12, 0,
            15, 9,   0,   0, 0,   0,   0,   0,   0,  0, 0, 0, 0, 0, 33, -99, 26, 0, 6, 25, -99, 7}},
    {3, 1, {4,  0, 0, 3, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 5,  0,   12, 0,
            15, 9, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 33, 0, 26, 0, 6, 25, -99, 7}},
    {4, 24, {4,   -99, -99, -99, -99, -99, 14, -99, 3,   0, 0, 0,   0,  0,   -99,
             -99, -99, 16,  17,  5,   0,   0,  12,  0,   0, 9, -99, 0,  0,   0,
             0,   23,  -99, -99, 0,   -99, 27, 33,  -99, 0, 0, 6,   25, -99, 7}},
    {5, 20, {4,   -99, 0, 3, -99, -99, 0, 0, 0, 0, 11, 0, 0, 0,  0,  0, 0, 16, 0, 5,  0,   30, 0,
             -99, 9,   0, 0, 0,   0,   0, 0, 0, 0, 0,  0, 0, 27, 33, 0, 0, 0,  6, 25, -99, 7}},
    {6, 29, {4, 0, 0, 3,   -99, 0, 0, 0, 0, 0, 0, 0, 0,   0,  0,  0, 0, -99, 17, 5,  -99, 0, 0,
             0, 0, 9, -99, 0,   0, 0, 0, 0, 0, 0, 0, -99, 27, 33, 0, 0, 0,   6,  25, -99, 7}},
    {7, 10, {4,   0, 0,   3,   -99, 0, 0, 0, 0, 0, 0, 0, 0,   0,  12, 0, 0, 16, 17, 5,  0,   15, 0,
             -99, 0, -99, -99, 0,   0, 0, 0, 0, 0, 0, 0, -99, 27, 33, 0, 0, 0,  6,  25, -99, 7}},
    {8, 23, {4, 0, -99, 0,   -99, 0, 0, 0, 0, 14, 0, 0, 0,   0,  0,  0, 0, -99, 0, 5,  0,   0, 0,
             0, 0, 9,   -99, 0,   0, 0, 0, 0, 0,  0, 0, -99, 27, 33, 0, 0, 0,   6, 25, -99, 7}},
    {9, 25, {4, -99, 0,   3,   -99, -99, 0, 0, 23, 0, 0, 0,   0,   0,  0,  0, 0, 0, 0, 5,  0,   0, 0,
             0, 9,   -99, -99, 0,   0,   0, 0, 0,  0, 0, -99, -99, 27, 33, 0, 0, 0, 6, 25, -99, 7}},
    {10, 12, {4, -99, -99, 3,   -99, -99, 14, -99, -99, 0,   0, 28, -99, 0,  0,  0, 0, 16, 17, 5,  -99, 12, 0,
              0, 9,   -99, -99, 0,   0,   24, -99, 23,  -99, 0, 0,  0,   27, 33, 0, 0, 26, 6,  25, -99, 7}},
    {11, 17, {0, 0, 0,   3,   30,  0,   4, -99, 0,  0,   0,   0, 29,  -99, 12, 0, 0, 16, 17, 5,  28,  0, 0,
              0, 0, -99, -99, -99, -99, 0, 0,   23, -99, -99, 0, -99, 27,  33, 0, 0, 0,  6,  25, -99, 7}},
    {12, 19, {4,   -99, 0,   3,   -99, -99, 14, -99, -99, 0,   0,   0,   0,  -99, 12,
              -99, -99, 16,  17,  5,   -99, 15, -99, -99, -99, -99, -99, 0,  0,   24,
              -99, 23,  -99, -99, 0,   -99, 27, 33,  0,   0,   26,  6,   25, -99, 7}},
    {13, 27, {4,  -99, 0,  3,  -99, -99, -99, -99, -99, 0, 0,  0,   0,   0,   -99,
              14, -99, 16, 17, 5,   -99, -99, -99, 0,   0, 30, -99, -99, -99, 0,
              0,  23,  0,  0,  0,   0,   0,   33,  0,   0, 26, 6,   25,  -99, 7}},
    {14, 18, {0, 0, 0,  3,   -99, 0, -99, -99, 0,  0, 0, 0, 0,   0,  0,  4, -99, 16, 22, 5,  0,   0, 0,
              0, 0, 30, -99, -99, 0, 0,   0,   23, 0, 0, 0, -99, 27, 33, 0, 0,   26, 6,  25, -99, 7}},
    {15, 8, {4,   -99, 0,   3,   31, -99, -99, -99, -99, 0,   0,   0,   0,   0,   12,
             -99, -99, 16,  17,  5,  0,   15,  0,   0,   -99, -99, -99, -99, 0,   -99,
             -99, -99, -99, -99, 0,  -99, 27,  33,  0,   0,   26,  6,   25,  -99, 7}},
    {16, 31, {4, 0, 0,  3,   -99, 0, -99, -99, 0,  0, 0, 0, 0,   0,  0,  -99, -99, 16, 17, 5,  0,   0, 0,
              0, 0, 30, -99, -99, 0, 0,   0,   23, 0, 0, 0, -99, 27, 33, 0,   0,   26, 6,  25, -99, 7}},
    {17, 7, {4, -99, 0, 3, 29,  -99, -99, -99, -99, 0, 0, 0, 0,   0,  12, 0, 0, 16, 17, 5,  0,   0, 0,
             0, -99, 0, 0, -99, 0,   0,   0,   -99, 0, 0, 0, -99, 27, 33, 0, 0, 0,  6,  25, -99, 7}},
    {18, 11, {0, 0, 0,   3,   -99, -99, 4, -99, 0, 0, -99, 0, 0,   0,  15, 0, 0, 16, 17, 5,  -99, 0, -99,
              0, 0, -99, -99, 0,   0,   0, 0,   0, 0, 0,   0, -99, 27, 33, 0, 0, 26, 6,  25, -99, 7}},
    {19, 13, {0, 0, 0,   3,   -99, -99, 14, -99, -99, 0,   0, 0, 0,   0,  15, 0, 0, 16, 17, 5,  0,   0, 0,
              0, 9, -99, -99, 0,   0,   0,  0,   23,  -99, 0, 0, -99, 27, 33, 0, 0, 0,  6,  25, -99, 7}},
    {20, 22, {4,   0, -99, 3,   0, 0, 14, 0, -99, 0, -99, -99, 16,  31, 15, 0,  0,  -99, 0, 5,  12,  -99, 0,
              -99, 9, -99, -99, 0, 0, 0,  0, 0,   0, 0,   -99, -99, 27, 33, 30, 29, -99, 6, 25, -99, 7}},
    {21, 25, {0, 0, 0, 0, 0, 0, 4, -99, 3, 0, 0, 0, 0, 0,  12, 0, 0, 16, 17, 5,  0,   0, 0,
              0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 27, 33, 0, 0, 26, 6,  25, -99, 7}},
    {22, 3, {4,   0, 0, 3, -99, -99, 14, -99, 13, 0, 0, 0, 0,   0,  12, 0, 0, 16, 17, 5,  0,   -99, 0,
             -99, 9, 0, 0, 0,   0,   0,  0,   0,  0, 0, 0, -99, 27, 33, 0, 0, 0,  6,  25, -99, 7}},
    {23, 2, {0, 0, 0,   0,   0, 0, 4,  -99, 3,  0,   -99, 0, 0, 0,  12, -99, -99, 16, 17, 5,  -99, 15, 0,
             0, 0, -99, -99, 0, 0, 24, -99, 23, -99, 0,   0, 0, 27, 33, 0,   0,   26, 6,  25, -99, 7}},
    {24, 1, {4,  0, 0, 3, -99, -99, 0, 0, 11, 0, -99, 0,   0,   0,  0,  0, 0,  0, 0, 5,  0,   12, 0,
             15, 9, 0, 0, 0,   0,   0, 0, 0,  0, 0,   -99, -99, 27, 33, 0, 26, 0, 6, 25, -99, 7}},
    {25, 32, {0,  0, 0, 0,   0, 0,   -99, 0, 11, 0, 0, 0, 0,   -99, -99, 0,   0,  16, 17, 5,  0,   12, 0,
              15, 0, 9, -99, 0, -99, 0,   0, 0,  0, 0, 0, -99, 27,  33,  -99, 26, 0,  6,  25, -99, 7}},
    {17762, 35, {4, -99, -99, 3, 0, 0, 14, -99, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 5,  0,   0, 0,
                 0, 0,   0,   0, 0, 0, 0,  0,   0, 0, 0, 0, 0, 0, 33, 0, 0, 0, 6, 25, -99, 7}},
    {21426, 34, {4, -99, -99, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 5,  -99, 0, 0,
                 0, 0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33, 0, 0, 0, 6, 25, -99, 7}},
    {-1, 33, {4,   -99, -99, 3,   -99, -99, 14, -99, 13,  -99, -99, -99, -99, -99, -99,
              -99, -99, 16,  17,  5,   -99, 12, -99, 15,  9,   -99, -99, -99, -99, 24,
              -99, 23,  -99, -99, -99, -99, 27, 33,  -99, 26,  -99, 6,   25,  -99, 7}},
}};

// Labels of fields 1 to 45 in the default workform, which captions the fields
// kept in the notes (the sibling's own workform files are not read).
const std::array<const char *, tdt::kFieldCount> kDefaultLabels = {"Author, Analytic",
                                                                   "Author Role",
                                                                   "Author Affiliation",
                                                                   "Title, Analytic",
                                                                   "Medium Designator",
                                                                   "Connective Phrase",
                                                                   "Author, Monographic",
                                                                   "Author Role",
                                                                   "Title, Monographic",
                                                                   "Journal Title",
                                                                   "Title",
                                                                   "Date of Meeting",
                                                                   "Place of Meeting",
                                                                   "Medium Designator",
                                                                   "Edition",
                                                                   "Author, Subsidiary",
                                                                   "Author Role",
                                                                   "Place of Publication",
                                                                   "Publisher Name",
                                                                   "Date of Publication",
                                                                   "Date of Copyright",
                                                                   "Volume ID",
                                                                   "Report ID",
                                                                   "Issue ID",
                                                                   "Location in Work",
                                                                   "Extent of Work",
                                                                   "Packaging Method",
                                                                   "Size",
                                                                   "Reproduction Ratio",
                                                                   "Series Editor",
                                                                   "Series Editor Role",
                                                                   "Series Title",
                                                                   "Series Volume ID",
                                                                   "Series Issue ID",
                                                                   "Document Type",
                                                                   "Connective Phrase",
                                                                   "Availability",
                                                                   "Location/URL",
                                                                   "CODEN",
                                                                   "ISSN",
                                                                   "ISBN",
                                                                   "Notes",
                                                                   "Abstract",
                                                                   "Call Number",
                                                                   "Keywords"};

const std::array<uint8_t, 256> &UpperTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        std::locale loc = std::locale::classic();
        try {
            loc = std::locale("");
        } catch (const std::runtime_error &) {
        }
        const auto &ct = std::use_facet<std::ctype<char>>(loc);
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(ct.toupper(static_cast<char>(c)));
        return t;
    }();
    return table;
}

CStyledString WithoutAsterisks(CStyledString s) {
    s.ReplaceAll("*", "");
    return s;
}

void SetText(TDBMReference &ref, int field, int kind, const std::string &text) {
    std::unique_ptr<TDBMBaseRefFieldType> value = TDBMBaseRefFieldType::CreateOfKind(kind);
    if (auto *s = dynamic_cast<TDBMStrFieldType *>(value.get()))
        s->SetText(text);
    else if (auto *t = dynamic_cast<TDBMBasicSimpKeyType *>(value.get()))
        t->SetText(text);
    else
        return;
    ref.SetField(field, std::move(value));
}

CStyledString FormatAuthor(const CAuthor &a) {
    if (a.m_verbatim)
        return CStyledString("=") + a.m_lastName;
    CStyledString out = a.m_lastName;
    std::vector<const CStyledString *> given;
    if (!a.m_firstName.IsEmpty())
        given.push_back(&a.m_firstName);
    for (const CStyledString &o : a.m_otherNames)
        if (!o.IsEmpty())
            given.push_back(&o);
    if (!given.empty())
        out += ",";
    for (size_t i = 0; i < given.size(); ++i) {
        out += *given[i];
        if (given[i]->GetLength() == 1)
            out += ".";
        else if (i + 1 < given.size())
            out += " ";
    }
    return out;
}

} // namespace

CTandrelReferenceConverter::CTandrelReferenceConverter() : fRows(kRows) {}

void CTandrelReferenceConverter::SetFileVersion(int version) {
    fRows = kRows;
    if (version <= 1023)
        return;
    for (Row &r : fRows) {
        if (r.workformType == 2 || r.workformType == 3 || r.workformType == 24 || r.workformType == 25) {
            r.target[8] = 0;
            r.target[9] = 11;
        } else if (r.workformType == 8) {
            r.target[6] = 14;
            r.target[9] = 0;
        }
    }
}

const Row &CTandrelReferenceConverter::RowFor(int workformType) const {
    for (const Row &r : fRows)
        if (r.workformType == workformType)
            return r;
    return fRows.back();
}

std::string CTandrelReferenceConverter::ConvertText(const CStyledString &text, int textMode) {
    if (textMode == 1) {
        std::string out;
        const CStyleRunArray &runs = text.GetRuns();
        int run = 0, runEnd = runs.GetSize() > 0 ? runs[0].length : text.GetLength();
        for (int i = 0; i < text.GetLength(); ++i) {
            while (run + 1 < runs.GetSize() && i >= runEnd)
                runEnd += runs[++run].length;
            std::string face = runs.GetSize() > 0 ? runs[run].GetFace() : std::string();
            out += static_cast<char>(face == "Symbol" || face == "Wingdings" ? 4 : 2);
            out +=
                static_cast<char>(UpperTable()[static_cast<uint8_t>(text.GetText()[static_cast<size_t>(i)])]);
        }
        return out;
    }
    bool styled = text.GetRunCount() > 1 || (text.GetRunCount() == 1 && !text.GetRunFace(0).empty());
    if (textMode == 2 && !styled)
        return text.GetText();
    std::string rtf;
    StyledStringToRTF(rtf, text);
    return rtf;
}

int CTandrelReferenceConverter::Convert(const tdt::Record &record, TDBMReference &target,
                                        const TDBMRefRequest &request, int textMode, int reprintStatus,
                                        int extraKeyword) {
    const Row &row = RowFor(record.workformType);
    const TDBMDatabaseDef *def = fDef ? fDef : GetDefaultDatabaseDef();
    const TDBMRefDefType *type = def->GetRefType(row.targetType);
    target.Clear();
    target.SetRefType(row.targetType);
    auto defines = [&](int field) { return type && type->GetField(field) != nullptr; };
    auto kindOf = [&](int field) {
        const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
        return f ? f->GetValueKind() : 0;
    };

    if (request.Get(2)) {
        auto id = std::make_unique<TDBMRefLabelType>();
        id->SetText(ConvertText(CStyledString(std::to_string(uint64_t{record.id} + 1)), textMode));
        target.SetField(2, std::move(id));
    }
    if (request.Get(8)) {
        auto reprint = std::make_unique<TDBMReprintType>();
        reprint->SetStatus(reprintStatus);
        target.SetField(8, std::move(reprint));
    }
    CStyledString notes;
    std::string captions;
    auto addCaption = [&](const std::string &line) { captions += (captions.empty() ? "" : "\n") + line; };
    for (int n = 1; n <= tdt::kFieldCount; ++n) {
        const CStyledString &text = record.fields[static_cast<size_t>(n - 1)];
        int t = row.target[static_cast<size_t>(n - 1)];
        // Fields kept in the notes (with their number or label) follow the notes' request flag.
        bool toNotes = t == 0 || t == kToNotesWithLabel;
        bool handle = toNotes ? request.Get(6) != 0 : (t > 0 && t <= 37 && request.Get(t));
        if (!handle || text.IsEmpty())
            continue;
        if (t == 0) {
            addCaption("Tandrel field [" + std::to_string(n) + "]: " + text.GetText());
        } else if (t == kToNotesWithLabel) {
            addCaption(std::string(kDefaultLabels[static_cast<size_t>(n - 1)]) + ": " + text.GetText());
        } else if (t == 6) {
            notes += text;
        } else if (t == 9) {
            CPageRange range;
            range.Parse(text);
            if (!range.m_lastPage.IsEmpty() && defines(9) && defines(10)) {
                SetText(target, 9, kindOf(9), ConvertText(range.m_firstPage, textMode));
                SetText(target, 10, kindOf(10), ConvertText(range.m_lastPage, textMode));
            } else if (defines(9)) {
                SetText(target, 9, kindOf(9), ConvertText(text, textMode));
            }
        } else {
            const TDBMFieldDefType *f = type ? type->GetField(t) : nullptr;
            int kind = f ? f->GetValueKind() : 0;
            if (kind == TDBMBaseRefFieldType::kKindTermList) {
                auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
                int limit = std::min<int>(TDBMRepeatingSimpKeyType::kSlots, request.Get(t));
                int count = 0;
                if (f->GetIsAuthorField()) {
                    CAuthorList authors;
                    authors.Parse(text);
                    int size = authors.GetSize();
                    if (size > 0 && authors.GetAt(size - 1).m_andOthers)
                        --size;
                    for (int i = 0; i < size && count < limit; ++i) {
                        TDBMBasicSimpKeyType term(
                            ConvertText(WithoutAsterisks(FormatAuthor(authors.GetAt(i))), textMode));
                        list->SetTerm(count++, std::make_unique<TDBMBasicSimpKeyType>(term));
                    }
                } else {
                    CStyledString rest = text;
                    while (count < limit && !rest.IsEmpty()) {
                        auto [from, to] = FindNextKeywordSpan(rest.GetText());
                        if (from >= to)
                            break;
                        CStyledString word = WithoutAsterisks(rest.Mid(from, to - from));
                        list->SetTerm(count++, std::make_unique<TDBMBasicSimpKeyType>(
                                                   TDBMString(ConvertText(word, textMode))));
                        rest = rest.Mid(to);
                    }
                }
                if (count > 0) {
                    list->SetEmpty(0);
                    target.SetField(t, std::move(list));
                }
            } else if (kind == TDBMBaseRefFieldType::kKindPubDate) {
                const std::string &s = text.GetText();
                size_t eq = s.find('=');
                CPubDate parsed;
                parsed.Reset(1);
                parsed.Parse(s.substr(0, eq));
                auto date = std::make_unique<TDBMPubDateType>();
                TVuzDate d;
                if (parsed.m_year != 0) {
                    d.SetYear(static_cast<int16_t>(parsed.m_year));
                    d.SetMonth(parsed.m_month);
                    d.SetDay(parsed.m_day);
                    if (eq != std::string::npos)
                        d.SetOtherInfo(s.substr(eq + 1).c_str());
                } else {
                    d.SetOtherInfo(s.c_str());
                }
                date->SetDate(d);
                target.SetField(t, std::move(date));
            } else if (kind == TDBMBaseRefFieldType::kKindString ||
                       kind == TDBMBaseRefFieldType::kKindFreeText ||
                       kind == TDBMBaseRefFieldType::kKindJournal) {
                SetText(target, t, kind, ConvertText(text, textMode));
            }
        }
    }
    if (request.Get(7) && extraKeyword && record.serial != 0xFFFFFFFF) {
        auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(target.GetField(7));
        if (!list) {
            target.SetField(7, std::make_unique<TDBMRepeatingSimpKeyType>());
            list = static_cast<TDBMRepeatingSimpKeyType *>(target.GetField(7));
        }
        list->SetEmpty(0);
        int last = list->GetLastIndex();
        if (last + 1 < 255)
            list->SetTerm(last + 1,
                          std::make_unique<TDBMBasicSimpKeyType>(TDBMString(std::to_string(record.serial))));
    }
    if (!captions.empty()) {
        if (!notes.IsEmpty())
            notes += "\n";
        notes += captions.c_str();
    }
    if (!notes.IsEmpty() && request.Get(6))
        SetText(target, 6, kindOf(6) ? kindOf(6) : TDBMBaseRefFieldType::kKindFreeText,
                ConvertText(notes, textMode));
    return 0;
}
