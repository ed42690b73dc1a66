// Conversion of the first sibling product's records into references.
#include "foreign/QuiverlyConverter.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CAuthor.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBMDbDef.h"
#include "foreign/QvlRefTypes.h"
#include "foreign/SiblingConvert.h"

using foreign::WithoutAsterisks;

namespace {

using Row = CQVReferenceConverter::Row;

// The string must hold one word per slot, 38 in all, because MakeRows reads them by position.
struct RowText {
    int typeIndex, targetType;
    const char *cells; // slots 0..37: "." dropped, "N" notes with the label, else the field
};

// In the first row slot 0 goes to field 4, slot 1 to field 5, slot 3 is dropped and slot 17 goes
// to the notes with its label. Type indexes jump from 24 to 31, so rows are found by search, not
// by position.
const RowText kRowTexts[] = {
    {0, 1, "4 5 3 . 11 . . 12 . 15 9 . . . . . . N 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {1, 2, "4 5 3 24 23 16 17 15 29 . 9 . . 12 . . N . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {2, 29, "4 5 3 . N N 17 . . . 9 . . . . 30 . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {3, 12, "4 5 3 14 N 16 17 12 29 15 9 24 23 30 28 . . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {4, 23, "4 5 3 . . . 17 . . . . . . . 28 29 . . . 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {5, 20, "4 5 3 . 11 16 . . . . 9 . . . 28 . . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {6, 11, "4 5 3 . . 16 17 . . . . . . 15 . 31 . . 26 29 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {7, 3, "4 5 3 14 13 16 17 30 29 . 9 24 23 12 . . N . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {8, 16, "4 5 3 . 11 . . 12 . 15 9 . . . 28 . . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {9, 25, "14 5 3 24 23 16 17 15 29 . 9 . . 12 . . . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {10, 24, "4 5 3 . . 16 17 . . . . . . . 28 29 . . 12 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {11, 17, "4 5 3 . . 16 17 . . . . . . 12 . 30 . . . N 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {12, 8, "4 5 3 . . 16 17 . . . . . . . . 31 . . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {13, 7, "4 5 3 . . 16 17 . . . . . . . 28 29 . . . 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {14, 33,
     "4 5 3 14 13 16 17 12 29 15 9 24 23 30 28 31 N N 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {15, 22, "4 5 3 . N 16 14 N . N 9 . . . 28 . . . 15 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {16, 34, "4 5 3 . . . 17 12 . 28 . . . 15 N 29 . . . 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {17, 14, ". 5 3 . 16 . . N . 12 N . N N N . N . . 18 19 20 21 N 7 25 6 33 . 9 23 . . N . N N 32"},
    {18, 9, ". 5 3 . 16 . 17 15 . . 12 . . . 28 . 4 . . 18 19 20 21 N 7 25 6 33 13 . 23 . . N . N N 32"},
    {19, 15, ". 5 3 . 16 N N . N 12 N . N N N . . . . 18 19 20 21 N 7 25 6 33 . . 23 . . N . N N 32"},
    {20, 25, "4 5 3 . 23 16 . . . 15 9 . . . N N . . . 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {21, 18, "4 5 3 N 23 16 17 . . . . N . . N 31 N . 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {22, 28, ". 5 3 . 16 . . 12 . N N . . N N . . . . 18 19 20 21 N 7 25 6 33 . 9 23 . . N . N N 32"},
    {23, 33,
     "4 5 3 14 13 16 17 12 29 15 9 24 23 30 28 31 N N 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {24, 33,
     "4 5 3 14 13 16 17 12 29 15 9 24 23 30 28 31 N N 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
    {31, 33,
     "4 5 3 14 13 16 17 12 29 15 9 24 23 30 28 31 N N 26 18 19 20 21 N 7 25 6 33 . . . . . N . N N 32"},
};

std::vector<Row> MakeRows() {
    std::vector<Row> rows;
    for (const RowText &t : kRowTexts) {
        Row r{t.typeIndex, t.targetType, {}};
        std::istringstream cells(t.cells);
        std::string cell;
        // Takes one word per slot. If a string ran short, the failed read would leave the last
        // word in place and repeat it for the remaining slots; a word other than ".", "N" or a
        // number makes stoi throw.
        for (int &target : r.target) {
            cells >> cell;
            target = cell == "."   ? 0
                     : cell == "N" ? CQVReferenceConverter::kToNotesWithLabel
                                   : std::stoi(cell);
        }
        rows.push_back(r);
    }
    return rows;
}

// Splits a text at any of the given characters; empty parts are kept.
std::vector<CStyledString> SplitAt(const CStyledString &text, const char *separators) {
    // There is always one part more than there are separators: "a;;b" at ";" gives "a", "" and
    // "b", and an empty text gives one empty part. Callers must drop the empty ones.
    std::vector<CStyledString> parts;
    const std::string &s = text.GetText();
    size_t from = 0;
    for (size_t at = s.find_first_of(separators); at != std::string::npos;
         at = s.find_first_of(separators, from)) {
        parts.push_back(text.Mid(static_cast<int>(from), static_cast<int>(at - from)));
        from = at + 1;
    }
    parts.push_back(text.Mid(static_cast<int>(from)));
    return parts;
}

// Only blanks are removed, not tabs or line breaks. The cut is made with Mid on the styled text,
// while the plain characters serve only to find the positions; a text of blanks alone becomes
// empty.
CStyledString Trimmed(const CStyledString &s) {
    const std::string &t = s.GetText();
    size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos)
        return CStyledString();
    size_t last = t.find_last_not_of(' ');
    return s.Mid(static_cast<int>(first), static_cast<int>(last - first + 1));
}

// An author as the sibling keeps it, made ready for parsing: a name ending in
// "," is taken verbatim; "Given Names Last" becomes "Last,Given Names".
CStyledString NormaliseAuthorName(const CStyledString &name) {
    const std::string &s = name.GetText();
    // "Sample Institute," becomes "=Sample Institute": the comma goes and a leading "=" marks the
    // name for the parser.
    if (!s.empty() && s.back() == ',')
        return CStyledString("=") + name.Left(name.GetLength() - 1);
    if (s.find(',') == std::string::npos) {
        // Splitting at the last blank turns "Jane Q. Doe" into "Doe,Jane Q.". A single word, or a
        // name with a comma inside, is returned as it stands.
        size_t blank = s.find_last_of(' ');
        if (blank != std::string::npos && blank > 0)
            return name.Mid(static_cast<int>(blank + 1)) + "," + name.Left(static_cast<int>(blank));
    }
    return name;
}

// With no terms the field is left unset rather than given an empty list. Terms fill the slots from
// 0 without gaps; the callers have already held their number to the slot limit.
void SetTerms(TDBMReference &target, int field, const std::vector<std::string> &terms) {
    if (terms.empty())
        return;
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (size_t i = 0; i < terms.size(); ++i)
        list->SetTerm(static_cast<int>(i), std::make_unique<TDBMBasicSimpKeyType>(TDBMString(terms[i])));
    // Filling slots is followed by marking the list as holding a value, since readers such as
    // DumpReferences skip fields that report themselves empty.
    list->SetEmpty(0);
    target.SetField(field, std::move(list));
}

} // namespace

const Row *CQVReferenceConverter::RowFor(int typeIndex) {
    // Built on the first call and never changed afterwards, so the row pointers handed out stay
    // valid for the rest of the run.
    static const std::vector<Row> rows = MakeRows();
    for (const Row &r : rows)
        if (r.typeIndex == typeIndex)
            return &r;
    return nullptr;
}

std::string CQVReferenceConverter::ConvertText(const CStyledString &text, int textMode) {
    // The qualifier matters: without it the name would resolve to this member, not to the shared
    // function that takes the RTF writer.
    return foreign::ConvertText(text, textMode, fRtf);
}

int CQVReferenceConverter::Convert(const qvl::CQVReference &record, TDBMReference &target,
                                   const TDBMRefRequest &request, int textMode, int reprintStatus) {
    const Row *row = RowFor(record.type);
    // An index without a row falls back to reference type 33, the same target that rows 14, 23, 24
    // and 31 use.
    int targetType = row && row->targetType != 0 ? row->targetType : 33;
    const TDBMDatabaseDef *def = fDef ? fDef : GetDefaultDatabaseDef();
    const TDBMRefDefType *type = def->GetRefType(targetType);
    const qvl::CQVRefType &labels = qvl::CQVRefTypeServer::Instance().GetRefType(record.type);
    // The target is cleared first, so nothing from an earlier record survives. Type, ID and
    // reprint status are set before the row is tested, which is why even a record of unknown type
    // comes out identified.
    target.Clear();
    target.SetRefType(targetType);
    foreign::SetIdAndReprint(target, request, std::to_string(record.id), reprintStatus, textMode, fRtf);
    if (!row)
        return 0; // an unknown type keeps no fields

    // Two collectors run through the whole loop: notes takes text passed to PutNotesOrPages,
    // captions the labelled slots. Neither is written before the loop ends.
    CStyledString notes;
    std::string captions;
    const int limitAll = TDBMRepeatingSimpKeyType::kSlots;
    for (int n = 0; n < qvl::kSlotCount; ++n) {
        const CStyledString &text = record.slots[static_cast<size_t>(n)];
        int t = row->target[static_cast<size_t>(n)];
        // A labelled slot depends on the request for field 6, because its text ends up in the
        // notes. Other slots depend on their own field, and a target of 0 is never handled.
        bool handle = t == kToNotesWithLabel ? request.Get(6) != 0 : (t > 0 && t <= 37 && request.Get(t));
        if (!handle || text.IsEmpty())
            continue;
        if (t == kToNotesWithLabel) {
            // Every slot without a place here is kept in the notes, under the
            // type's own label (the generic one where the type has none).
            std::string label = labels.labels[static_cast<size_t>(n)];
            if (label.empty())
                label = qvl::CQVRefTypeServer::Instance().GenericLabel(n);
            // Labelled slots are joined one to a line, as "Label: text", with no line break before
            // the first. The next branch runs PutNotesOrPages, and only what it does not take is
            // handled by the field's value kind.
            captions += (captions.empty() ? "" : "\n") + label + ": " + text.GetText();
        } else if (!foreign::PutNotesOrPages(target, type, t, text, notes, textMode, fRtf)) {
            // Both the type definition and the field definition may be null; the kind is then 0.
            const TDBMFieldDefType *f = type ? type->GetField(t) : nullptr;
            int kind = f ? f->GetValueKind() : 0;
            // The request value doubles as a count: asking for 3 keeps the first three terms, and
            // no request can exceed the slots of the list.
            int limit = std::min<int>(limitAll, request.Get(t));
            if (kind == TDBMBaseRefFieldType::kKindTermList && f->GetIsAuthorField()) {
                // One author a line.
                std::vector<std::string> terms;
                for (const CStyledString &part : SplitAt(text, "\r")) {
                    // The limit counts terms kept, not lines seen, so blank lines do not use it
                    // up.
                    if (static_cast<int>(terms.size()) >= limit)
                        break;
                    CAuthor author;
                    // The order matters: asterisks go first, then the outer blanks, so that
                    // NormaliseAuthorName sees the true last character and the true last blank of
                    // the name.
                    author.Parse(NormaliseAuthorName(Trimmed(WithoutAsterisks(part))));
                    CStyledString written = foreign::FormatAuthor(author);
                    // A line holding just "," is normalised to "=", which carries no name, so a
                    // bare "=" is dropped like an empty result.
                    if (!written.IsEmpty() && written.GetText() != "=")
                        terms.push_back(ConvertText(written, textMode));
                }
                SetTerms(target, t, terms);
            } else if (kind == TDBMBaseRefFieldType::kKindTermList) {
                std::vector<std::string> terms;
                // Keywords may be parted by more than line ends: "soil/water; clay" gives "soil",
                // "water" and "clay". The blank after the semicolon is trimmed, and parts left
                // empty between separators are skipped.
                for (const CStyledString &part : SplitAt(text, "\r;,/\\")) {
                    if (static_cast<int>(terms.size()) >= limit)
                        break;
                    CStyledString word = Trimmed(WithoutAsterisks(part));
                    if (!word.IsEmpty())
                        terms.push_back(ConvertText(word, textMode));
                }
                SetTerms(target, t, terms);
            } else if (kind == TDBMBaseRefFieldType::kKindPubDate) {
                // The date is taken from the plain characters of the slot; the text mode plays no
                // part here.
                foreign::SetPubDate(target, t, text.GetText(), "", text.GetText());
            } else if (kind == TDBMBaseRefFieldType::kKindString ||
                       kind == TDBMBaseRefFieldType::kKindFreeText ||
                       kind == TDBMBaseRefFieldType::kKindJournal) {
                // These kinds take the whole slot as one value, without splitting or trimming. A
                // field of a kind not named in this chain stays unset.
                foreign::SetTextField(target, t, kind, ConvertText(text, textMode));
            }
        }
    }
    // Must follow the loop, since any slot up to the last can still add to the notes or the
    // captions.
    foreign::SetNotes(target, type, request, notes, captions, textMode, fRtf);
    return 0;
}
