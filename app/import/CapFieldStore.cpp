// Field extraction and reference storing: finding a tag's definition, cutting
// its field text out of the input window into a field buffer of its own,
// applying end markers and replacements, storing parsed values by the kind of
// the destination field, and completing, testing and storing a reference.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <new>

#include "CapParse.h"
#include "CapStatus.h"
#include "database/model/TDBMRefIDMaker.h"
#include "database/model/TDBMSimpKey.h"

namespace {

constexpr char kPartMark = '\xFF';

// Blanks and the line breaks a field's last line leaves behind.
std::string Trim(const std::string &s) {
    const char *space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

std::string PlainOf(const TDBMString &s) {
    TDBMString plain;
    s.GetPlainText(plain, 1, 0);
    return plain;
}

// Fields whose texts gather several tags, and their separators. A record may
// name several ISSNs or ISBNs (print, electronic, linking): all are kept.
bool AppendsText(int field) {
    return field == 26 || (field >= 18 && field <= 22) || (field >= 29 && field <= 31) ||
           (field >= 33 && field <= 37);
}

// Whether `value` is one of the items of a joined list.
bool IsListedValue(const std::string &list, const std::string &value, const std::string &separator) {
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

// ---- duplicates database ----

namespace {
CapDuplicateCheckFactory &DuplicateCheckFactory() {
    static CapDuplicateCheckFactory factory;
    return factory;
}
} // namespace

void SetCapDuplicateCheckFactory(CapDuplicateCheckFactory factory) {
    DuplicateCheckFactory() = std::move(factory);
}

ICapDuplicateCheck *CCapParse::GetDuplicateResults() {
    if (!fInstalledDuplicateTest && DuplicateCheckFactory())
        fInstalledDuplicateTest = DuplicateCheckFactory()();
    return fInstalledDuplicateTest.get();
}

int CCapParse::OpenDuplicatesDatabase() {
    std::unique_ptr<TDBMDataBase> db = CreateDuplicatesDatabase();
    if (!db)
        return 0;
    TDBMString path(fDuplicatesPath);
    const bool exists = db->Exists(path);
    if (exists && IsDuplicatesDatabaseOpen()) {
        fDuplicatesDatabase = GetOpenDuplicatesDatabase();
    } else {
        // A missing duplicates database is made; one the program does not hold open is opened.
        db->SetPath(path);
        if (int rc = exists ? db->Open(TDBMDataBase::kReadWriteExclusive)
                            : db->Create(TDBMDataBase::kReadWriteExclusive))
            return rc;
        fOwnedDuplicates = std::move(db);
        fDuplicatesDatabase = fOwnedDuplicates.get();
    }
    MatchDuplicatesDefinition(fTarget, fDuplicatesDatabase);
    return 0;
}

int CCapParse::CloseDuplicatesDatabase() {
    int rc = 0;
    if (fOwnedDuplicates) {
        rc = fOwnedDuplicates->Close();
        fOwnedDuplicates.reset();
    }
    fDuplicatesDatabase = nullptr;
    return rc;
}

// ---- the current reference ----

void CCapParse::StartReference(int type) {
    fReference.reset(new (std::nothrow) TDBMReference(type));
    fRefType = type;
    fHasData = 0;
    fRefNotLogged = 1;
    if (!fReference)
        return;
    fReference->CreateMissingFields(type, fTypeDef);
    const TDBMFieldDefType *def = fTypeDef ? fTypeDef->GetField(7) : nullptr;
    if (def && fTypeDef->IsFieldInUse(7))
        for (const TDBMString &k : fAdditionalKeywords)
            if (!k.empty())
                StoreKeyword(7, k, def, false);
    fHasData = 0; // additional keywords alone never make a reference storable
    fTagsSeen = 0;
    fLastAuthorField = 0;
    fLastAuthorTag = nullptr;
    fLastAuthorName.clear();
}

void CCapParse::DiscardReference() {
    if (fReference)
        fReference->Clear();
    fReference.reset();
    fRefNotLogged = 0;
}

// ---- one tag's text ----

void CCapParse::ProcessTagText(int64_t start, int64_t end, int tagLength) {
    if (tagLength <= 0 || !fRefTypeDef)
        return;
    const CCapTagInfo *found = nullptr;
    auto tryInfos = [&](const std::vector<CCapTagInfo> &infos) {
        for (const CCapTagInfo &info : infos) {
            if (!info.fInclude || info.GetDestination() == 0 || !info.fDefinition)
                continue;
            const CCapBuffer &tag = info.GetTag();
            if (tag.IsEmpty())
                continue;
            int length;
            int64_t p = fSource->FindText(start, start + tagLength - 1, tag, &length);
            if (p >= 0) {
                found = &info;
                tagLength = std::max(tagLength, static_cast<int>(p + length - start));
                return true;
            }
        }
        return false;
    };
    if (!tryInfos(fRefTypeDef->fTagInfos) && !tryInfos(fRefTypeDef->fCommonInfos))
        return;
    ++fTagsSeen;
    fSource->MoveTo(start);
    if (fSource->WindowEnd() < end && fSource->WindowOffset() != start)
        fSource->Reload(start);
    if (start < fSource->WindowOffset() || start >= fSource->WindowEnd())
        return;
    if (end > fSource->WindowEnd()) {
        LogMessage(kCapLogTruncatedBuffer, found->GetTag().ToText());
        end = fSource->WindowEnd();
    }
    // Both ends lie in the window now, so the field's length and its place in
    // the window fit an int.
    int length = static_cast<int>(end - start);
    int inWindow = static_cast<int>(start - fSource->WindowOffset());
    // The field gets a buffer of its own, with as much room to grow as the
    // bytes before it in the window would have given; edits never reach the
    // window or anything outside the field's buffer. The storage behind it is
    // made once per import and lent to each field in turn.
    int room = std::max(1, std::min(CCapBuffer::kMaxLength, inWindow + length));
    length = std::min(length, room);
    if (!fFieldStore)
        fFieldStore.reset(new (std::nothrow) uint8_t[CCapBuffer::kMaxLength]);
    if (!fFieldStore) {
        LogMessage(kCapLogNoMemory, found->GetTag().ToText());
        return;
    }
    CCapBuffer field(fFieldStore.get(), 0, room);
    std::memcpy(field.Data(), fSource->Data() + inWindow, static_cast<size_t>(length));
    field.SetLength(length);
    ProcessField(*found, field, tagLength);
}

int CCapParse::ProcessField(const CCapTagInfo &info, CCapBuffer &buffer, int tagLength) {
    const CCapTagDefinition *def = info.fDefinition;
    if (!def)
        return 0;
    int dest = info.GetDestination();
    if (dest != 0 && dest != -1 && (!fTypeDef || !fTypeDef->IsFieldInUse(dest))) {
        TDBMString label;
        fTarget->GetFieldLabel(label, fRefType, dest);
        if (label.empty())
            label = std::to_string(dest);
        LogMessage(kCapLogNotInDefinition, label);
        return 0;
    }
    if (def->fRemoveTag)
        buffer.Delete(0, tagLength);
    int length;
    int end = def->fEndsBefore.IsEmpty() ? -1 : buffer.Find(0, -1, def->fEndsBefore, &length);
    if (end < 0)
        end = buffer.Length();
    if (buffer.IsEmpty())
        return 0;
    int rc = ApplyReplaceList(def->fReplaceList, buffer, end);
    if (buffer.IsEmpty())
        return rc;
    int cut = -1;
    if (!def->fEndsAfter.IsEmpty() && end > 0)
        cut = buffer.Find(0, end - 1, def->fEndsAfter, &length);
    if (cut < 0 || cut > end)
        cut = end;
    ParseFieldText(info,
                   std::string(reinterpret_cast<const char *>(buffer.Data()), static_cast<size_t>(cut)));
    return rc;
}

int CCapParse::ApplyReplaceList(const CCapReplaceList &list, CCapBuffer &buffer, int &end) {
    int result = 0;
    if (end > buffer.Length())
        end = buffer.Length();
    for (const CCapReplace &item : list.fItems) {
        int position = 0, limit = end, done = 0;
        for (;;) {
            if (position >= end || limit <= 0)
                break;
            int start = -1, fromLength = 0;
            if (!item.fFindFrom.IsEmpty()) {
                if (item.fForward)
                    start = buffer.Find(position, limit - 1, item.fFindFrom, &fromLength);
                else
                    start = buffer.FindLast(position, limit - 1, item.fFindFrom.Data(),
                                            item.fFindFrom.Length(), &fromLength);
            } else if (!item.fFindTo.IsEmpty()) {
                start = position;
            }
            if (start < 0)
                break;
            int after = start + fromLength;
            int stop;
            if (item.fFindTo.IsEmpty()) {
                stop = item.fToFieldEnd ? limit : after;
            } else {
                int toLength;
                int p = after <= limit - 1 ? buffer.Find(after, limit - 1, item.fFindTo, &toLength) : -1;
                if (p >= 0)
                    stop = p + toLength;
                else if (item.fToFieldEnd)
                    stop = limit;
                else
                    break;
            }
            stop = std::min(stop, buffer.Length());
            if (stop <= start && item.fReplaceWith.IsEmpty())
                break; // nothing to replace and nothing to put in: no progress
            int replacement = item.fReplaceWith.Length();
            if (buffer.Length() - (stop - start) + replacement > buffer.Capacity()) {
                result = kCapBufferFull;
                LogMessage(kCapLogReplaceFull,
                           std::string(reinterpret_cast<const char *>(buffer.Data()) + start,
                                       static_cast<size_t>(stop - start)));
                break;
            }
            buffer.Delete(start, stop - start);
            buffer.Insert(start, item.fReplaceWith.Data(), replacement);
            end = end - (stop - start) + replacement;
            ++done;
            if (item.fNumberToReplace > 0 && done >= item.fNumberToReplace)
                break;
            if (item.fForward) {
                // An empty match replaced by text moves on past the new text.
                position = start + std::max(replacement, stop > start ? replacement : 1);
                limit = end;
            } else {
                limit = start;
            }
        }
    }
    return result;
}

// ---- storing values ----

TDBMBaseRefFieldType *CCapParse::FieldValue(int field, const TDBMFieldDefType *def) {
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
int CCapParse::PrepareText(TDBMString &value, const TDBMFieldDefType *def) {
    if (fFilter && !fFilter->fTextStyle.fAnsi && !value.IsRTF())
        value.ConvertImportTextToRTF();
    if (const CRTFValidChars *table = def->GetCharSet()) {
        TDBMString before = value;
        if (value.FilterCharacters(table) > 0)
            LogMessage(kCapLogStrippedChars, PlainOf(before));
    }
    return value.GetTextLength() == 0 ? 1 : 0;
}

void CCapParse::ApplyTextStyles(TDBMString &value) {
    static const uint8_t kCodes[CCapTextStyle::kStyles][2] = {{2, 4}, {16, 17}, {21, 23}, {20, 25}, {22, 19}};
    if (!fFilter)
        return;
    for (int s = 0; s < CCapTextStyle::kStyles; ++s) {
        const CCapTextAttribute &attr = fFilter->fTextStyle.fAttributes[s];
        if (attr.fStart.IsEmpty())
            continue;
        TDBMString startSeq(attr.fStart.ToText()), stopSeq(attr.fStop.ToText());
        int from = 0;
        for (int guard = 0; guard < 10000; ++guard) {
            int p = value.Find(startSeq, 1, from);
            if (p < 0)
                break;
            value.Delete(p, static_cast<int>(startSeq.size()));
            int q = stopSeq.empty() ? -1 : value.Find(stopSeq, 1, p);
            int count;
            if (q >= 0) {
                value.Delete(q, static_cast<int>(stopSeq.size()));
                count = q - p;
            } else {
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
            from = p + std::max(count, 0);
        }
    }
}

int CCapParse::StoreText(int field, const std::string &text, const TDBMFieldDefType *def) {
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
    value->SetText(s);
    value->SetEmpty(0);
    return 0;
}

int CCapParse::StoreKeyword(int field, const std::string &text, const TDBMFieldDefType *def, bool convert) {
    auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(FieldValue(field, def));
    if (!list)
        return kCapLogNoMemory;
    TDBMString s(text);
    if (convert && PrepareText(s, def))
        return 0;
    TDBMSimpKey *key = fTarget ? fTarget->GetKey(def->GetKeyKind()) : nullptr;
    if (!key)
        return kCapLogNoMemory;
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

int CCapParse::StorePeriodical(int field, const std::string &text, const TDBMFieldDefType *def,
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
    const int slot = synonymType;
    TDBMString lookup(name);
    TDBMRecNum known;
    bool isKnown = key->FindTermTextEqual(lookup, known) == 0;
    auto addForm = [&](uint32_t entry) -> int {
        TDBMSimpSynonyms forms;
        key->GetSynonymsOfNumber(TDBMRecNum(entry), forms);
        auto &place = forms.GetSlot(slot);
        if (place && !place->GetText().empty()) {
            LogMessage(kCapLogSynonymDefined, name);
            return 0;
        }
        place = std::make_unique<TDBMBasicSimpKeyType>(name);
        key->SetSynonymsOfNumber(TDBMRecNum(entry), forms);
        return 0;
    };
    uint32_t entry = value->GetTermNumber().Get();
    if (value->IsEmpty() || entry == 0) {
        if (!isKnown) {
            TDBMRecNum added;
            if (key->AddTermText(name, added, 0, 0) != 0)
                return kCapLogNoMemory;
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
    if (known.Get() == entry)
        return 0;
    if (key->TermNumberHasRecords(known)) {
        if (key->TermNumberHasRecords(TDBMRecNum(entry)))
            return kCapLogSynonymInOther;
        // The field's new entry gives its forms to the entry in use.
        TDBMSimpSynonyms mine, theirs;
        key->GetSynonymsOfNumber(TDBMRecNum(entry), mine);
        key->GetSynonymsOfNumber(known, theirs);
        key->DeleteTermNumber(TDBMRecNum(entry));
        for (int i = 0; i < 4; ++i) {
            if (!mine.GetSlot(i))
                continue;
            if (theirs.GetSlot(i) && !theirs.GetSlot(i)->GetText().empty())
                LogMessage(kCapLogSynonymDefined, mine.GetSlot(i)->GetText());
            else
                theirs.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(mine.GetSlot(i)->GetText());
        }
        key->SetSynonymsOfNumber(known, theirs);
        value->SetTermNumber(known.Get());
        return 0;
    }
    key->DeleteTermNumber(known);
    return addForm(entry);
}

void CCapParse::StoreDateForm(TVuzDate &date, const std::string &form) {
    std::string parts[4];
    size_t p = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == 3) {
            parts[i] = form.substr(std::min(p, form.size()));
            break;
        }
        size_t q = form.find(kPartMark, p);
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
        if (parts[0].size() <= 2 && y <= 99) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            int c = local.tm_year + 1900 + 1;
            y = y + c - (c % 100);
            if (y > c)
                y -= 100;
        }
        date.SetYearWithCentury(static_cast<int16_t>(std::min(y, 32767)), 0);
    }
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

void CCapParse::StoreFieldValue(const CCapTagInfo &info, std::string text) {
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
    bool isForm = kind == TDBMBaseRefFieldType::kKindPubDate || kind == TDBMBaseRefFieldType::kKindReprint ||
                  ((field == 9 || field == 10) && text.find(kPartMark) != std::string::npos);
    if (!isForm) {
        TDBMString styled(text);
        if (def->GetCheckChars())
            ApplyTextStyles(styled);
        int max = def->GetMaxLength();
        if (max > 0 && max < styled.GetTextLength()) {
            TDBMString kept;
            styled.Mid(kept, 0, max);
            LogMessage(kCapLogTruncatedField, PlainOf(kept));
            styled = kept;
        }
        text = styled;
    }
    int problem = 0;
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
        if (field == 9 || field == 10) {
            size_t mark = text.find(kPartMark);
            std::string startPart, endPart;
            if (mark == std::string::npos)
                (field == 9 ? startPart : endPart) = text;
            else {
                startPart = text.substr(0, mark);
                endPart = text.substr(mark + 1);
            }
            const TDBMFieldDefType *startDef = fTypeDef->GetField(9);
            const TDBMFieldDefType *endDef = fTypeDef->GetField(10);
            if (!startPart.empty() && startDef && fTypeDef->IsFieldInUse(9))
                if (int rc = StoreText(9, startPart, startDef))
                    LogMessage(rc, startPart);
            if (!endPart.empty() && endDef && fTypeDef->IsFieldInUse(10))
                if (int rc = StoreText(10, endPart, endDef))
                    LogMessage(rc, endPart);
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
        size_t mark = text.find(kPartMark);
        std::string status = mark == std::string::npos ? text : text.substr(0, mark);
        std::string date = mark == std::string::npos ? std::string() : text.substr(mark + 1);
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
        LogMessage(problem, PlainOf(TDBMString(text)));
    fHasData = 1;
}

// ---- finishing and storing a reference ----

void CCapParse::CompleteReference() {
    if (auto *reprint = dynamic_cast<TDBMReprintType *>(fReference->GetField(8)))
        if (reprint->GetStatus() == 0) {
            GetReprintStatus(reprint);
            reprint->SetEmpty(0);
        }
    if (fScanForKeywords)
        fTarget->ScanReferenceKeywords(*fReference);
    if (fSortKeywords)
        fTarget->SortKeywordField(*fReference);
    auto *startPage = dynamic_cast<TDBMStrFieldType *>(fReference->GetField(9));
    auto *endPage = dynamic_cast<TDBMStrFieldType *>(fReference->GetField(10));
    if (startPage && endPage && !startPage->IsEmpty() && !endPage->IsEmpty()) {
        std::string s = PlainOf(startPage->GetText()), e = PlainOf(endPage->GetText());
        if (!e.empty() && e.size() < s.size()) {
            std::string candidate = s.substr(0, s.size() - e.size()) + e;
            if (s <= candidate)
                endPage->SetText(TDBMString(candidate));
        }
    }
}

void CCapParse::AssignReferenceID(TDBMDataBase *database, TDBMReference &ref) {
    TDBMSimpKey *key = database ? database->GetRefIDKey() : nullptr;
    auto *id = dynamic_cast<TDBMRefLabelType *>(ref.GetField(TDBMReference::kFieldRefID));
    if (!key || !id)
        return;
    auto taken = [&](const std::string &text) {
        TDBMString t(text);
        TDBMRecNum n;
        return key->FindTermTextEqual(t, n) == 0;
    };
    std::string current = PlainOf(id->GetText());
    if (!current.empty() && !taken(current))
        return;
    // The key makes the ID, as it does for the database handles; a key that makes none
    // leaves the reference's ID as it came.
    TDBMRefLabelType made;
    if (MakeNewReferenceID(*key, ref, fNumericRefIDs != 0, made) != 0)
        return;
    id->SetText(made.GetText());
    id->SetEmpty(0);
}

int CCapParse::StoreReference() {
    if (!fHasData || !fReference)
        return 0;
    if (fRangeOn && fProcessed + 1 < fRangeFrom) {
        ++fProcessed;
        return 0;
    }
    CompleteReference();
    bool import = true;
    // The test runs whatever the handling, so that the log tells how many duplicates an
    // import found also when they are imported (the default).
    if (fCheckDuplicates && fDuplicateTest && fDuplicateTest->CheckRecord(*fReference)) {
        ++fDuplicates;
        import = fDuplicateHandling == kImportDuplicates;
        if (fDuplicateHandling == kDuplicatesDatabase && fDuplicatesDatabase) {
            TDBMReference copy(*fReference);
            AssignReferenceID(fDuplicatesDatabase, copy);
            TDBMRecNum rec;
            fDuplicatesDatabase->AddReference(rec, copy);
        }
    }
    int status = 0;
    if (import && fDisplay->ConfirmReference(&status)) {
        AssignReferenceID(fTarget, *fReference);
        TDBMRecNum rec;
        const int added = fTarget->AddReference(rec, *fReference);
        if (added == 0) {
            ++fImported;
            ++fProcessed;
            return 0;
        }
        status = CapStoreFailureStatus(added);
        LogMessage(status);
    }
    ++fProcessed;
    return status;
}
