// Conversion of the second sibling product's records into references.
#include "foreign/TandrelConverter.h"

#include <algorithm>

#include "CAuthor.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBMDbDef.h"
#include "foreign/SiblingConvert.h"
#include "foreign/TdtWorkforms.h"

using foreign::FieldKind;
using foreign::FormatAuthor;
using foreign::SetTextField;
using foreign::WithoutAsterisks;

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

} // namespace

// Until SetFileVersion is called the converter works with the unmodified table, which is the
// layout for versions up to 1023.
CTandrelReferenceConverter::CTandrelReferenceConverter() : fRows(kRows) {}

void CTandrelReferenceConverter::SetFileVersion(int version) {
    // Start again from kRows each time: the changes below are made in place, so a converter reused
    // for an older file would otherwise keep the newer layout.
    fRows = kRows;
    if (version <= 1023)
        return;
    for (Row &r : fRows) {
        // Indexes are one below the field numbers. For these four types target 11 moves from field
        // 9 to field 10, and field 9 goes to the notes with its number. In a version 1024 file of
        // type 2, a text in field 10 therefore reaches target 11, while in a version 1023 file
        // field 9 does.
        if (r.workformType == 2 || r.workformType == 3 || r.workformType == 24 || r.workformType == 25) {
            r.target[8] = 0;
            r.target[9] = 11;
        } else if (r.workformType == 8) {
            // For type 8 target 14 moves the other way, from field 10 to field 7, and field 10
            // then falls to the notes.
            r.target[6] = 14;
            r.target[9] = 0;
        }
    }
}

// A linear search by type over this converter's own, version-adapted rows. A type without a row,
// say 99, gets the last one, so the row marked -1 must stay at the end of kRows; it gives
// reference type 33. The returned reference points into fRows, and a later SetFileVersion changes
// what it shows.
const Row &CTandrelReferenceConverter::RowFor(int workformType) const {
    for (const Row &r : fRows)
        if (r.workformType == workformType)
            return r;
    return fRows.back();
}

// Goes through the member writer fRtf, so a default face or size set on the converter shows in the
// RTF made here.
std::string CTandrelReferenceConverter::ConvertText(const CStyledString &text, int textMode) {
    return foreign::ConvertText(text, textMode, fRtf);
}

// Walks the 45 fields once, sending each by its row entry to a caption, to the notes or pages, or
// to a target field parsed by its value kind. The serial keyword and the notes are written after
// the loop because they depend on what all the fields left behind. The target is cleared first, so
// nothing of an earlier record survives.
int CTandrelReferenceConverter::Convert(const tdt::Record &record, TDBMReference &target,
                                        const TDBMRefRequest &request, int textMode, int reprintStatus,
                                        int extraKeyword) {
    // Remembered because ListNativeFields takes no text mode of its own and formats its values
    // with this one.
    fTextMode = textMode;
    const Row &row = RowFor(record.workformType);
    // Without a definition set through SetDatabaseDef, field kinds are looked up in the default
    // one.
    const TDBMDatabaseDef *def = fDef ? fDef : GetDefaultDatabaseDef();
    const TDBMRefDefType *type = def->GetRefType(row.targetType);
    target.Clear();
    target.SetRefType(row.targetType);
    // The id is widened before adding one, so 4294967295 becomes "4294967296" and does not wrap
    // round to 0.
    foreign::SetIdAndReprint(target, request, std::to_string(uint64_t{record.id} + 1), reprintStatus,
                             textMode, fRtf);
    // Two collectors run through the loop: notes takes styled text that PutNotesOrPages puts
    // there, captions takes the labelled lines, parted by line feeds with none at the start.
    // SetNotes joins them at the end.
    CStyledString notes;
    std::string captions;
    auto addCaption = [&](const std::string &line) { captions += (captions.empty() ? "" : "\n") + line; };
    for (int n = 1; n <= tdt::kFieldCount; ++n) {
        const CStyledString &text = record.fields[static_cast<size_t>(n - 1)];
        // The row entry is 0, -99 or a target field number; field numbers count from 1, the arrays
        // from 0.
        int t = row.target[static_cast<size_t>(n - 1)];
        // Fields kept in the notes (with their number or label) follow the notes' request flag.
        bool toNotes = t == 0 || t == kToNotesWithLabel;
        // The range test comes before request.Get(t), so the request is asked only about targets 1
        // to 37. Field 6 stands for the notes.
        bool handle = toNotes ? request.Get(6) != 0 : (t > 0 && t <= 37 && request.Get(t));
        if (!handle || text.IsEmpty())
            continue;
        // With the row for type 0, field 3 has entry 0, so a text "abc" there gives the line
        // "Tandrel field [3]: abc".
        if (t == 0) {
            addCaption("Tandrel field [" + std::to_string(n) + "]: " + text.GetText());
        } else if (t == kToNotesWithLabel) {
            // The label is looked up by the record's own type, even when RowFor fell back to the
            // default row.
            addCaption(tdt::GetWorkformLabel(static_cast<int16_t>(record.workformType), n) + ": " +
                       text.GetText());
        } else if (!foreign::PutNotesOrPages(target, type, t, text, notes, textMode, fRtf)) {
            // Reached only when PutNotesOrPages turned the field down. What happens next depends
            // on the value kind in the database definition; a kind that none of the branches below
            // handles stores nothing.
            const TDBMFieldDefType *f = type ? type->GetField(t) : nullptr;
            int kind = f ? f->GetValueKind() : 0;
            if (kind == TDBMBaseRefFieldType::kKindTermList) {
                auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
                // The request entry is both a switch and a maximum: with 3 requested and five
                // names in the text, only the first three are kept, and the slot count caps any
                // larger request.
                int limit = std::min<int>(TDBMRepeatingSimpKeyType::kSlots, request.Get(t));
                int count = 0;
                if (f->GetIsAuthorField()) {
                    CAuthorList authors;
                    authors.Parse(text);
                    int size = authors.GetSize();
                    // A closing "and others" entry is a marker, not a person, so it is left off
                    // the list: two names followed by the marker give a size of 3, reduced to 2.
                    if (size > 0 && authors.GetAt(size - 1).m_andOthers)
                        --size;
                    for (int i = 0; i < size && count < limit; ++i) {
                        TDBMBasicSimpKeyType term(
                            ConvertText(WithoutAsterisks(FormatAuthor(authors.GetAt(i))), textMode));
                        list->SetTerm(count++, std::make_unique<TDBMBasicSimpKeyType>(term));
                    }
                } else {
                    // Works on a shrinking copy. FindNextKeywordSpan gives the next keyword as a
                    // half-open range of offsets into the rest, and an empty range means there are
                    // no more.
                    CStyledString rest = text;
                    while (count < limit && !rest.IsEmpty()) {
                        auto [from, to] = FindNextKeywordSpan(rest.GetText());
                        if (from >= to)
                            break;
                        // The keyword is cut from the styled string and not from its plain text,
                        // so ConvertText still has its styling to work with.
                        CStyledString word = WithoutAsterisks(rest.Mid(from, to - from));
                        list->SetTerm(count++, std::make_unique<TDBMBasicSimpKeyType>(
                                                   TDBMString(ConvertText(word, textMode))));
                        // Cuts off everything up to the keyword's end. As the range was not empty,
                        // the rest gets shorter on each pass and the loop ends.
                        rest = rest.Mid(to);
                    }
                }
                // A text that yields no term, such as one holding just the "and others" marker,
                // leaves the target field unset and stores no empty list. The list is marked as
                // filled before its ownership passes to the reference.
                if (count > 0) {
                    list->SetEmpty(0);
                    target.SetField(t, std::move(list));
                }
            } else if (kind == TDBMBaseRefFieldType::kKindPubDate) {
                const std::string &s = text.GetText();
                // The first equals sign splits the date: "1998=Spring" is passed on as "1998",
                // "Spring" and the whole text. Without a sign the first part is the whole text and
                // the second is empty, since substr accepts npos as a length.
                size_t eq = s.find('=');
                foreign::SetPubDate(target, t, s.substr(0, eq),
                                    eq == std::string::npos ? "" : s.substr(eq + 1), s);
            } else if (kind == TDBMBaseRefFieldType::kKindString ||
                       kind == TDBMBaseRefFieldType::kKindFreeText ||
                       kind == TDBMBaseRefFieldType::kKindJournal) {
                // The three text kinds share this path; SetTextField is told which one it is
                // storing.
                SetTextField(target, t, kind, ConvertText(text, textMode));
            }
        }
    }
    // Must follow the loop: field 45 maps to target 7 in every row, and the serial is appended to
    // the terms it may have set. 0xFFFFFFFF means no serial, whereas a serial of 0 does become the
    // keyword "0".
    if (request.Get(7) && extraKeyword && record.serial != 0xFFFFFFFF)
        foreign::AppendTerm(target, 7, std::to_string(record.serial), 255);
    // Comes last, when every field has added its share to notes and captions.
    foreign::SetNotes(target, type, request, notes, captions, textMode, fRtf);
    return 0;
}

// Uses the same row as Convert, so the listed targets agree with the conversion, version changes
// included. No request is consulted: each field with text is listed. Entries are appended, so the
// caller must empty the list beforehand, as TTandrelDatabase::ReadNativeFields does.
void CTandrelReferenceConverter::ListNativeFields(const tdt::Record &record, TAlienNativeFieldList &list) {
    const Row &row = RowFor(record.workformType);
    const tdt::CWorkform &workform = tdt::LoadAllWorkforms().Find(record.workformType);
    list.typeCode = record.workformType;
    list.name = TDBMString(workform.name);
    list.refType = row.targetType;
    for (int n = 1; n <= tdt::kFieldCount; ++n) {
        const CStyledString &text = record.fields[static_cast<size_t>(n - 1)];
        if (text.IsEmpty())
            continue;
        const int t = row.target[static_cast<size_t>(n - 1)];
        TAlienNativeFieldType entry;
        entry.field = n;
        // Labelled notes fields are reported under the notes field 6, while an entry of 0 stays 0.
        // For type 0, field 2 is thus listed with target 6 and field 3 with target 0.
        entry.target = t == kToNotesWithLabel ? 6 : t;
        entry.label = TDBMString(workform.labels[static_cast<size_t>(n - 1)]);
        entry.value = TDBMString(ConvertText(text, fTextMode));
        list.fields.push_back(std::move(entry));
    }
}
