// The field store: the current reference, and the storing of parsed values by the
// kind of the destination field.
#include "CapFieldStore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <new>

#include "CapParseHost.h"
#include "CapParseOptions.h"
#include "CapStatus.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// Blanks and the line breaks a field's last line leaves behind.
std::string Trim(const std::string &s) {
    // An all-blank text finds no first character and comes out empty. Otherwise both ends are real
    // positions, and the length counts the last one in.
    const char *space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

// Plain copy of a string that may be RTF. Comparisons, blank searches and log messages use it, so
// style codes do not get into them.
std::string PlainOf(const TDBMString &s) {
    TDBMString plain;
    s.GetPlainText(plain, 1, 0);
    return plain;
}

// Fields whose texts gather several tags, and their separators. A record may
// name several ISSNs or ISBNs (print, electronic, linking): all are kept.
bool AppendsText(int field) {
    // StoreText asks this once a field already has text: these fields join the new value to the
    // old one, while other fields that are not free text keep the first value and report
    // kCapLogFieldHasData.
    return field == 26 || (field >= 18 && field <= 22) || (field >= 29 && field <= 31) ||
           (field >= 33 && field <= 37);
}

// Whether `value` is one of the items of a joined list.
bool IsListedValue(const std::string &list, const std::string &value, const std::string &separator) {
    // Items are compared whole, so "123" is not found in "1234;5678". With ";" the first pass
    // compares "1234", from then moves to 5, and the last item runs to the end of the list. The
    // separator must not be empty, or from would never advance.
    size_t from = 0;
    for (;;) {
        size_t to = list.find(separator, from);
        if (list.compare(from, to == std::string::npos ? std::string::npos : to - from, value) == 0)
            return true;
        if (to == std::string::npos)
            return false;
        from = to + separator.size();
    }
}

// Reads leading digits only: "12th" gives 12, and a text without a leading digit gives 0. Reading
// stops once the value passes 100000, so it cannot exceed 1000009 however long the digits run.
// Callers cap the result to 16 bits themselves.
int ToInt(const std::string &s) {
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > 100000)
            break;
    }
    return static_cast<int>(v);
}

} // namespace

// Must come before StartReference, which looks up the type definition in the database definition
// set here. The filter may be null: text is then stored without import conversion or text styles.
void CCapFieldStore::Begin(CCapService *filter, TDBMDataBase *target) {
    fFilter = filter;
    fTarget = target;
    fDatabaseDef = target ? target->GetDatabaseDef() : nullptr;
}

// These take effect from the next StartReference on, which puts the non-empty ones into the new
// reference.
void CCapFieldStore::SetAdditionalKeywords(const TDBMString keywords[5]) {
    for (size_t i = 0; i < fAdditionalKeywords.size(); ++i)
        fAdditionalKeywords[i] = keywords[i];
}

// ---- the current reference ----

void CCapFieldStore::StartReference(int type) {
    // When the allocation fails the reference stays null, and StoreFieldValue then drops each
    // value without storing it.
    fReference.reset(new (std::nothrow) TDBMReference(type));
    fTypeDef = fDatabaseDef ? fDatabaseDef->GetRefType(type) : nullptr;
    fRefType = type;
    fHasData = 0;
    if (!fReference)
        return;
    fReference->CreateMissingFields(type, fTypeDef);
    // The additional keywords go in only when the reference type has field 7 in use. They are
    // passed with convert off, so they skip the import conversion and the character filter that a
    // keyword from the input goes through.
    const TDBMFieldDefType *def = fTypeDef ? fTypeDef->GetField(7) : nullptr;
    if (def && fTypeDef->IsFieldInUse(7))
        for (const TDBMString &k : fAdditionalKeywords)
            if (!k.empty())
                StoreKeyword(7, k, def, false);
    fHasData = 0; // additional keywords alone never make a reference storable
}

// After this, values are ignored until StartReference makes a new reference. The type definition
// stays set.
void CCapFieldStore::DiscardReference() {
    if (fReference)
        fReference->Clear();
    fReference.reset();
}

// Destinations 0 and -1 pass without a look at the definition. Any other field must be in use in
// the current reference type; if not, it is refused and logged. The label comes from the target,
// so Begin must have been given one.
bool CCapFieldStore::AcceptsField(int field) {
    if (field == 0 || field == -1 || (fTypeDef && fTypeDef->IsFieldInUse(field)))
        return true;
    TDBMString label;
    fTarget->GetFieldLabel(label, fRefType, field);
    // A field without a label is logged by its number.
    if (label.empty())
        label = std::to_string(field);
    fHost.LogMessage(kCapLogNotInDefinition, label);
    return false;
}

// ---- storing values ----

TDBMBaseRefFieldType *CCapFieldStore::FieldValue(int field, const TDBMFieldDefType *def) {
    // Gets the field's value object and creates one of the definition's kind when the reference
    // has none. The object belongs to the reference. Callers cast the result with dynamic_cast, so
    // a missing reference and a value of another class both arrive as null and are reported as
    // kCapLogNoMemory.
    if (!fReference)
        return nullptr;
    TDBMBaseRefFieldType *value = fReference->GetField(field);
    if (!value) {
        fReference->SetField(field, TDBMBaseRefFieldType::CreateOfKind(def->GetValueKind(), fRefType));
        value = fReference->GetField(field);
    }
    return value;
}

// Character conversion and the invalid-character check of a text value; 0 when
// the value can be stored, 1 when nothing is left.
int CCapFieldStore::PrepareText(TDBMString &value, const TDBMFieldDefType *def) {
    // Conversion comes before the filter, so the valid-character table is applied to the text in
    // the form it will be stored in. Text that is already RTF is not converted again.
    if (fFilter && !fFilter->fTextStyle.fAnsi && !value.IsRTF())
        value.ConvertImportTextToRTF();
    if (const CRTFValidChars *table = def->GetCharSet()) {
        // The filter changes the value in place, so a copy is kept to log the text as it was.
        TDBMString before = value;
        if (value.FilterCharacters(table) > 0)
            fHost.LogMessage(kCapLogStrippedChars, PlainOf(before));
    }
    return value.GetTextLength() == 0 ? 1 : 0;
}

// Turns the start and stop sequences of the filter's text styles into marked ranges, one style
// after another, and removes the sequences from the text.
void CCapFieldStore::ApplyTextStyles(TDBMString &value) {
    // Row s belongs to fAttributes[s], so the rows must stay in the order of that array. MarkRange
    // receives both codes of the row.
    static const uint8_t kCodes[CCapTextStyle::kStyles][2] = {{2, 4}, {16, 17}, {21, 23}, {20, 25}, {22, 19}};
    if (!fFilter)
        return;
    for (int s = 0; s < CCapTextStyle::kStyles; ++s) {
        const CCapTextAttribute &attr = fFilter->fTextStyle.fAttributes[s];
        if (attr.fStart.IsEmpty())
            continue;
        TDBMString startSeq(attr.fStart.ToText()), stopSeq(attr.fStop.ToText());
        int from = 0;
        // With start "<i>" and stop "</i>", "a <i>b</i> c" is found at p = 2. Removing the start
        // leaves "a b</i> c" with q = 3, removing the stop leaves "a b c", and one character is
        // marked at 2. The next search starts at 3. The guard bounds the passes for one style.
        for (int guard = 0; guard < 10000; ++guard) {
            int p = value.Find(startSeq, 1, from);
            if (p < 0)
                break;
            value.Delete(p, static_cast<int>(startSeq.size()));
            // The start sequence is already gone, so p is the first styled character and q - p is
            // the styled length.
            int q = stopSeq.empty() ? -1 : value.Find(stopSeq, 1, p);
            int count;
            if (q >= 0) {
                value.Delete(q, static_cast<int>(stopSeq.size()));
                count = q - p;
            } else {
                // Without a stop sequence the style ends at the next blank, the next start
                // sequence or the end of the text, whichever comes first. With start "^", "10^5 m"
                // becomes "105 m": p is 2, the blank is at 3, and only the "5" is marked.
                TDBMString plain = PlainOf(value);
                size_t blank = plain.find(' ', static_cast<size_t>(p));
                int nextStart = value.Find(startSeq, 1, p);
                int stop =
                    blank == std::string::npos ? static_cast<int>(plain.size()) : static_cast<int>(blank);
                if (nextStart >= 0)
                    stop = std::min(stop, nextStart);
                count = stop - p;
            }
            if (count > 0)
                value.MarkRange(kCodes[s][0], kCodes[s][1], p, count);
            // A start sequence directly before a blank gives a count of 0: it is removed, nothing
            // is marked, and the search goes on from p.
            from = p + std::max(count, 0);
        }
    }
}

// Returns 0 or a log code, which the caller reports. A first value is set as it is. A later one is
// joined in free text and in the fields of AppendsText, and refused elsewhere, leaving the first
// value in place.
int CCapFieldStore::StoreText(int field, const std::string &text, const TDBMFieldDefType *def) {
    auto *value = dynamic_cast<TDBMStrFieldType *>(FieldValue(field, def));
    if (!value)
        return kCapLogNoMemory;
    TDBMString s(text);
    if (PrepareText(s, def))
        return 0;
    if (!value->IsEmpty() && value->GetTextLength() > 0) {
        if (def->GetValueKind() == TDBMBaseRefFieldType::kKindFreeText) {
            // A value that begins with ": " goes on the same line (a
            // subtitle after its title, as " : "); any other starts a line.
            TDBMString joined = value->GetText();
            TDBMString separator(text.rfind(": ", 0) == 0 ? " " : "\r\n");
            // Plain concatenation is kept for two plain texts. As soon as either one is RTF,
            // Append has to do the joining.
            if (!joined.IsRTF() && !s.IsRTF()) {
                joined += separator + s;
            } else {
                // The separator goes in front of the new piece: a line break at the end
                // of a styled text is its closing paragraph, which an append drops.
                TDBMString piece(separator);
                piece.Append(s);
                joined.Append(piece);
            }
            value->SetText(joined);
            return 0;
        }
        if (!AppendsText(field))
            return kCapLogFieldHasData;
        TDBMString joined = value->GetText();
        // The comparison uses plain text, so a value that differs only in styling counts as the
        // same. The separator must be the one used for joining below, or the items would not be
        // found again.
        if (IsListedValue(PlainOf(joined), PlainOf(s), field == 36 ? "\r\n\r\n" : ";"))
            return 0; // the same value again (a format that gives it twice) adds nothing
        TDBMString separator(field == 36 ? "\r\n\r\n" : ";");
        if (!joined.IsRTF() && !s.IsRTF())
            joined += separator + s;
        else
            joined.Append(separator).Append(s);
        value->SetText(joined);
        return 0;
    }
    // Only a first value has to clear the empty mark; the joins above work on a value that is
    // already filled.
    value->SetText(s);
    value->SetEmpty(0);
    return 0;
}

// Adds one term to a keyword list. A term the key already knows gets its number; an unknown one is
// added with its text alone, and no key entry is made here, unlike in StorePeriodical.
int CCapFieldStore::StoreKeyword(int field, const std::string &text, const TDBMFieldDefType *def,
                                 bool convert) {
    auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(FieldValue(field, def));
    if (!list)
        return kCapLogNoMemory;
    TDBMString s(text);
    if (convert && PrepareText(s, def))
        return 0;
    TDBMSimpKey *key = fTarget ? fTarget->GetKey(def->GetKeyKind()) : nullptr;
    if (!key)
        return kCapLogNoMemory;
    // The last index plus one is the number of terms, so the 255th is still accepted and the next
    // one is refused.
    if (list->GetLastIndex() + 1 >= 255)
        return kCapLogMaxKeys;
    TDBMBasicSimpKeyType term(s);
    TDBMString lookup(s);
    TDBMRecNum number;
    if (key->FindTermTextEqual(lookup, number) == 0)
        term.SetTermNumber(number.Get());
    if (list->AddTerm(term) < 0)
        return kCapLogMaxKeys;
    list->SetEmpty(0);
    return 0;
}

// Several tags may give forms of one periodical, and all must end up in one key entry. The first
// name picks or creates the field's entry. A later unknown name becomes a further form of it. A
// later name known under another entry leads to a merge when at most one of the two entries has
// records; when both have, the name is refused with kCapLogSynonymInOther.
int CCapFieldStore::StorePeriodical(int field, const std::string &text, const TDBMFieldDefType *def,
                                    int synonymType) {
    auto *value = dynamic_cast<TDBMJournalType *>(FieldValue(field, def));
    if (!value)
        return kCapLogNoMemory;
    TDBMString name(text);
    if (PrepareText(name, def))
        return 0;
    TDBMSimpKey *key = fTarget ? fTarget->GetKey(def->GetKeyKind()) : nullptr;
    if (!key)
        return kCapLogNoMemory;
    // A periodical entry keeps its four forms in the slots of their synonym types.
    synonymType = std::clamp(synonymType, 0, 3);
    // The clamp keeps the slot within 0 to 3: a type of 7 would use slot 3, a negative one slot 0.
    const int slot = synonymType;
    TDBMString lookup(name);
    TDBMRecNum known;
    bool isKnown = key->FindTermTextEqual(lookup, known) == 0;
    // Puts the name into its slot of the given entry. A filled slot keeps its form: the clash is
    // logged here and 0 returned, so the caller does not report it a second time.
    auto addForm = [&](uint32_t entry) -> int {
        TDBMSimpSynonyms forms;
        key->GetSynonymsOfNumber(TDBMRecNum(entry), forms);
        auto &place = forms.GetSlot(slot);
        if (place && !place->GetText().empty()) {
            fHost.LogMessage(kCapLogSynonymDefined, name);
            return 0;
        }
        place = std::make_unique<TDBMBasicSimpKeyType>(name);
        key->SetSynonymsOfNumber(TDBMRecNum(entry), forms);
        return 0;
    };
    // A term number of 0 means that the field has no key entry yet.
    uint32_t entry = value->GetTermNumber().Get();
    if (value->IsEmpty() || entry == 0) {
        if (!isKnown) {
            TDBMRecNum added;
            if (key->AddTermText(name, added, 0, 0) != 0)
                return kCapLogNoMemory;
            // The new entry also gets its own name as a form. A different name of the same synonym
            // type then finds the slot taken instead of filling it.
            TDBMSimpSynonyms forms;
            forms.GetSlot(slot) = std::make_unique<TDBMBasicSimpKeyType>(name);
            key->SetSynonymsOfNumber(added, forms);
            known = added;
        }
        value->SetText(name);
        value->SetTermNumber(known.Get());
        value->SetTermAttribute(synonymType);
        value->SetEmpty(0);
        return 0;
    }
    if (!isKnown)
        return addForm(entry);
    // The name already belongs to the field's entry, so there is nothing to add.
    if (known.Get() == entry)
        return 0;
    if (key->TermNumberHasRecords(known)) {
        if (key->TermNumberHasRecords(TDBMRecNum(entry)))
            return kCapLogSynonymInOther;
        // The field's new entry gives its forms to the entry in use.
        TDBMSimpSynonyms mine, theirs;
        // Both sets of forms are read before the field's entry is deleted, because afterwards only
        // this copy can supply them.
        key->GetSynonymsOfNumber(TDBMRecNum(entry), mine);
        key->GetSynonymsOfNumber(known, theirs);
        key->DeleteTermNumber(TDBMRecNum(entry));
        for (int i = 0; i < 4; ++i) {
            if (!mine.GetSlot(i))
                continue;
            // On a clash the form of the entry in use stays, and the other one is only logged.
            if (theirs.GetSlot(i) && !theirs.GetSlot(i)->GetText().empty())
                fHost.LogMessage(kCapLogSynonymDefined, mine.GetSlot(i)->GetText());
            else
                theirs.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(mine.GetSlot(i)->GetText());
        }
        key->SetSynonymsOfNumber(known, theirs);
        // The field now points to the surviving entry. The text and attribute from its first name
        // are not touched here.
        value->SetTermNumber(known.Get());
        return 0;
    }
    key->DeleteTermNumber(known);
    return addForm(entry);
}

// Takes a form of year, month, day and other information, separated by kCapPartMark, and fills
// only the parts that the date still lacks. Several tags can thus complete one date, and the first
// value of each part wins.
void CCapFieldStore::StoreDateForm(TVuzDate &date, const std::string &form) {
    std::string parts[4];
    size_t p = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth part takes all that is left, including any further marks. A form with fewer
        // marks leaves the later parts empty.
        if (i == 3) {
            parts[i] = form.substr(std::min(p, form.size()));
            break;
        }
        size_t q = form.find(kCapPartMark, p);
        if (q == std::string::npos) {
            parts[i] = form.substr(std::min(p, form.size()));
            p = form.size() + 1;
            break;
        }
        parts[i] = form.substr(p, q - p);
        p = q + 1;
    }
    if (!parts[0].empty() && date.GetYear() == TVuzDate::kNoYear) {
        int y = ToInt(parts[0]);
        // A year of one or two characters is placed in the hundred years that end with next year.
        // If the current year is 2024, c is 2025: "25" gives 2025, while "26" gives 2026, which is
        // past c and becomes 1926. A year of three or more characters is taken as it stands.
        if (parts[0].size() <= 2 && y <= 99) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_year counts from 1900. The further 1 lets a date in the coming year keep the
            // current century.
            int c = local.tm_year + 1900 + 1;
            y = y + c - (c % 100);
            if (y > c)
                y -= 100;
        }
        // The cap keeps a long number from wrapping when it is narrowed to 16 bits: "40000" is
        // stored as 32767.
        date.SetYearWithCentury(static_cast<int16_t>(std::min(y, 32767)), 0);
    }
    // A month without leading digits gives 0, the same value that counts as unset here.
    if (!parts[1].empty() && date.GetMonth() == 0)
        date.SetMonth(static_cast<int16_t>(std::min(ToInt(parts[1]), 32767)));
    if (!parts[2].empty() && date.GetDay() == 0)
        date.SetDay(static_cast<int16_t>(std::min(ToInt(parts[2]), 32767)));
    if (!parts[3].empty() && date.GetOtherInfo().IsEmpty())
        date.SetOtherInfo(parts[3].c_str());
}

namespace {

// The free texts whose lines are sentences: they keep a closing period.
constexpr int kNotesField = 6;
constexpr int kAbstractField = 25;

// Whether a text is several sentences: a sentence mark after a small letter
// or digit, then a blank and a capital ("data. We"). Initials ("J. Smith")
// do not count.
bool IsSeveralSentences(const std::string &text) {
    // The bounds keep both neighbours inside the text, so fewer than four characters never count
    // as several sentences. The casts to unsigned char are needed because islower, isdigit and
    // isupper must not get negative values.
    for (size_t i = 1; i + 2 < text.size(); ++i) {
        unsigned char before = static_cast<unsigned char>(text[i - 1]);
        unsigned char after = static_cast<unsigned char>(text[i + 2]);
        if ((text[i] == '.' || text[i] == '?' || text[i] == '!') && text[i + 1] == ' ' &&
            (std::islower(before) || std::isdigit(before)) && std::isupper(after))
            return true;
    }
    return false;
}

} // namespace

// Prepares a parsed value and stores it by the kind of its destination: trim, closing period, text
// styles, length limit, then the switch. Nothing is stored without a reference or a definition of
// the field.
void CCapFieldStore::StoreFieldValue(const CCapTagInfo &info, std::string text) {
    text = Trim(text);
    int field = info.GetDestination();
    const TDBMFieldDefType *def = fTypeDef ? fTypeDef->GetField(field) : nullptr;
    if (!def || !fReference)
        return;
    int kind = def->GetValueKind();
    if (kind == TDBMBaseRefFieldType::kKindFreeText) {
        if (text.empty())
            return;
        // A title's closing period goes. A period that ends a sentence of the notes or
        // the abstract is content: each line keeps it.
        if (field != kNotesField && field != kAbstractField && text.size() >= 2 && text.back() == '.' &&
            !IsSeveralSentences(text))
            text.pop_back();
    }
    if (text.empty())
        return;
    // These texts still hold parts joined by kCapPartMark. Styling or cutting them as a whole
    // could damage a part or lose a mark, so they go to their case unchanged.
    bool isForm = kind == TDBMBaseRefFieldType::kKindPubDate || kind == TDBMBaseRefFieldType::kKindReprint ||
                  ((field == 9 || field == 10) && text.find(kCapPartMark) != std::string::npos);
    if (!isForm) {
        TDBMString styled(text);
        if (def->GetCheckChars())
            ApplyTextStyles(styled);
        // The limit is applied after the style sequences have been removed, so these do not use up
        // the length. A maximum of 0 means no limit. The log shows the text that was kept.
        int max = def->GetMaxLength();
        if (max > 0 && max < styled.GetTextLength()) {
            TDBMString kept;
            styled.Mid(kept, 0, max);
            fHost.LogMessage(kCapLogTruncatedField, PlainOf(kept));
            styled = kept;
        }
        text = styled;
    }
    int problem = 0;
    // Each case leaves its log code in problem, which is reported once after the switch together
    // with the value.
    switch (kind) {
    case TDBMBaseRefFieldType::kKindRefLabel: {
        auto *value = dynamic_cast<TDBMRefLabelType *>(FieldValue(field, def));
        if (!value) {
            problem = kCapLogNoMemory;
        } else if (!value->IsEmpty() && !value->GetText().empty()) {
            problem = kCapLogFieldHasData;
        } else {
            TDBMString s(text);
            if (!PrepareText(s, def)) {
                value->SetText(s);
                value->SetEmpty(0);
            }
        }
        break;
    }
    case TDBMBaseRefFieldType::kKindTermList:
        problem = StoreKeyword(field, text, def, true);
        break;
    case TDBMBaseRefFieldType::kKindString:
    case 7:
        // A range such as "123", mark, "130" fills both page fields, whichever of the two is the
        // destination. Without a mark the text goes to the destination alone.
        if (field == 9 || field == 10) {
            size_t mark = text.find(kCapPartMark);
            std::string startPart, endPart;
            if (mark == std::string::npos)
                (field == 9 ? startPart : endPart) = text;
            else {
                startPart = text.substr(0, mark);
                endPart = text.substr(mark + 1);
            }
            const TDBMFieldDefType *startDef = fTypeDef->GetField(9);
            const TDBMFieldDefType *endDef = fTypeDef->GetField(10);
            // Each half is checked against the reference type on its own, since a range may reach
            // a field the tag did not name. Its problem is logged here with that half only, so
            // problem stays 0.
            if (!startPart.empty() && startDef && fTypeDef->IsFieldInUse(9))
                if (int rc = StoreText(9, startPart, startDef))
                    fHost.LogMessage(rc, startPart);
            if (!endPart.empty() && endDef && fTypeDef->IsFieldInUse(10))
                if (int rc = StoreText(10, endPart, endDef))
                    fHost.LogMessage(rc, endPart);
        } else {
            problem = StoreText(field, text, def);
        }
        break;
    case TDBMBaseRefFieldType::kKindFreeText:
        problem = StoreText(field, text, def);
        break;
    case TDBMBaseRefFieldType::kKindPubDate: {
        auto *value = dynamic_cast<TDBMPubDateType *>(FieldValue(field, def));
        if (!value) {
            problem = kCapLogNoMemory;
            break;
        }
        // The date already stored is the starting point, so StoreDateForm adds to what earlier
        // tags gave.
        TVuzDate date = value->GetDate();
        StoreDateForm(date, text);
        value->SetDate(date);
        break;
    }
    case TDBMBaseRefFieldType::kKindReprint: {
        auto *value = dynamic_cast<TDBMReprintType *>(FieldValue(field, def));
        if (!value) {
            problem = kCapLogNoMemory;
            break;
        }
        // Only the first mark separates the status from the date. Later marks belong to the date
        // form and are split by StoreDateForm.
        size_t mark = text.find(kCapPartMark);
        std::string status = mark == std::string::npos ? text : text.substr(0, mark);
        std::string date = mark == std::string::npos ? std::string() : text.substr(mark + 1);
        // Only the first character of the status text is stored, and a status already set stays.
        if (!status.empty() && value->GetStatus() == 0)
            value->SetStatus(static_cast<uint8_t>(status[0]));
        if (!date.empty()) {
            TVuzDate d = value->GetRequestDate();
            StoreDateForm(d, date);
            value->SetRequestDate(d);
            value->SetEmpty(0);
        }
        break;
    }
    case TDBMBaseRefFieldType::kKindJournal: {
        int synonymType = 0;
        // The synonym type comes from the tag's parse options. A tag with options of another class
        // stores its name as type 0.
        if (info.fDefinition)
            if (auto *opt = dynamic_cast<const CCapPeriodicalParse *>(info.fDefinition->fOptions.get()))
                synonymType = opt->fSynonymType;
        problem = StorePeriodical(field, text, def, synonymType);
        break;
    }
    default:
        break;
    }
    if (problem)
        fHost.LogMessage(problem, PlainOf(TDBMString(text)));
    // Set whatever the outcome of the switch; only the early returns above leave it unchanged.
    fHasData = 1;
}

// ---- finishing and storing a reference ----

void CCapFieldStore::CompleteReference(bool scanForKeywords, bool sortKeywords) {
    // Expects a current reference, and a target when scanning or sorting is asked for. A reprint
    // field whose status is still 0 gets its status from the host.
    if (auto *reprint = dynamic_cast<TDBMReprintType *>(fReference->GetField(8)))
        if (reprint->GetStatus() == 0) {
            fHost.GetReprintStatus(reprint);
            reprint->SetEmpty(0);
        }
    if (scanForKeywords)
        fTarget->ScanReferenceKeywords(*fReference);
    // Sorting comes after the scan, so that keywords the scan adds are sorted too.
    if (sortKeywords)
        fTarget->SortKeywordField(*fReference);
    auto *startPage = dynamic_cast<TDBMStrFieldType *>(fReference->GetField(9));
    auto *endPage = dynamic_cast<TDBMStrFieldType *>(fReference->GetField(10));
    if (startPage && endPage && !startPage->IsEmpty() && !endPage->IsEmpty()) {
        std::string s = PlainOf(startPage->GetText()), e = PlainOf(endPage->GetText());
        // Completes a shortened end page from the start page: "1234" and "38" give "12" + "38" =
        // "1238". Both texts then have the same length, so comparing them as strings orders digits
        // like numbers. For "1298" and "05" the candidate "1205" lies before the start, and the
        // end page stays "05".
        if (!e.empty() && e.size() < s.size()) {
            std::string candidate = s.substr(0, s.size() - e.size()) + e;
            if (s <= candidate)
                endPage->SetText(TDBMString(candidate));
        }
    }
}
