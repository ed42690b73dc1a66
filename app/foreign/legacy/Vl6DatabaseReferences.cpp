// Stored references of an old database: up to four parts in the record store, read
// into a record field by field and written back together with the index entries of
// their fields (reference IDs, term lists, indexed years, periodicals).
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Database.h"

#include <algorithm>
#include <filesystem>

namespace legacy {

namespace {

// Terms are compared in upper case, so "Cells" and "cells" are one term. The posting methods use
// this to post or unpost a record once per term, however often the list repeats it.
bool repeatsEarlier(const std::vector<Vl6TermNode> &list, std::size_t i) {
    const std::string upper = upperKey(list[i].text);
    for (std::size_t j = 0; j < i; ++j)
        if (upperKey(list[j].text) == upper)
            return true;
    return false;
}

// Gives the first item equal in upper case, or null, also for a null list. The pointer leads into
// the list and holds only while its terms are not resized.
const Vl6TermNode *equalItem(const Vl6FieldValue *list, const std::string &text) {
    if (!list)
        return nullptr;
    const std::string upper = upperKey(text);
    for (const auto &node : list->terms)
        if (upperKey(node.text) == upper)
            return &node;
    return nullptr;
}

// Unposting a record that a term no longer lists leaves nothing to undo.
int unposted(int status) {
    return status == kNotPosted ? kOk : status;
}

} // namespace

// Lets convertPart turn the term and periodical ids found in a part into text without knowing the
// database. It keeps a plain reference, so it must not outlive the database; loadReferenceParts
// makes one for the length of a single call.
class Vl6DatabaseResolver : public Vl6PartResolver {
public:
    explicit Vl6DatabaseResolver(Vl6Database &db) : db_(db) {}
    int termText(std::uint32_t termId, std::string &text) override { return db_.termText(termId, text); }
    int periodicalName(std::uint32_t id, std::string &text) override { return db_.periodicalName(id, text); }

private:
    Vl6Database &db_;
};

Vl6Selection Vl6Database::fullSelection() {
    Vl6Selection s;
    // Any non-zero value selects a field, as loadReferenceParts tests against 0 only.
    s.fill(255);
    return s;
}

int Vl6Database::loadDefinitions(const std::string &folder) {
    // Databases of the six-character ID rules take the engine's older definitions.
    int s = kDefFileMissing;
    if (oldIdFormat_ && !definitionsFolder.empty())
        s = defs_.load((std::filesystem::path(definitionsFolder) / "Vl5DefDB.Dat").string());
    // The start value kDefFileMissing makes this step run whenever the older definitions were not
    // tried or did not load. Each later file is a fallback for the one before, and the status of
    // the last attempt is returned.
    if (s != kOk)
        s = defs_.load((std::filesystem::path(folder) / "Vellicor0.Dat").string());
    if (s != kOk && !definitionsFolder.empty())
        s = defs_.load((std::filesystem::path(definitionsFolder) / "Vl6DefDB.dat").string());
    return s;
}

// Part 0 is read first because it leads to everything else: the type, which picks the layouts of
// the later parts, and their ids. Parts holding no selected field are not read. The record is
// cleared at the start, and after an error it may be partly filled.
int Vl6Database::loadReferenceParts(const Vl6Selection &request, Vl6RefRecord &record,
                                    std::uint32_t recordId) {
    Vl6Selection selection = request;
    // Field 1 holds the type, and the type is needed below whatever the caller asked for.
    selection[1] = 1;
    record.clear();
    if (!open_)
        return kNotOpen;
    // kNilId serves as a bit mask here, removing bits above those an id can use.
    recordId &= kNilId;
    Vl6DatabaseResolver resolver(*this);
    Vl6ReadState state;
    state.olderForm = readOnly_ && version() == "1990a";
    std::vector<std::uint8_t> bytes;
    if (int s = store_.read(recordId, bytes))
        return s;
    const Vl6Layout &a0 = defs_.partLayout(0, 0);
    Vl6ParsedPart parsed = parsePart(a0, bytes, state);
    convertPart(a0, bytes, parsed, state, selection, record, resolver);
    record.parts[0] = recordId;
    // A part 0 that stops after the entries of the older form is whole in that form.
    if (parsed.failedAt != 0 && a0.older != 0 && parsed.failedAt > a0.older && !state.marker) {
        parsed.failedAt = 0;
        state.olderAllowed = true;
    }
    if (partDamaged(a0, parsed, state))
        return kDamaged;

    const int t = record.type();
    std::array<bool, 4> needed{};
    for (int f = 1; f <= kFields; ++f) {
        if (selection[f] == 0)
            continue;
        const int p = defs_.partOfField(f);
        // Whether a part 3 field exists depends on the type; one the type lacks must not cause a
        // read of part 3.
        if (p == 3 && !defs_.fieldPresent(t, f))
            continue;
        needed[static_cast<std::size_t>(p)] = true;
    }
    for (int p = 1; p <= 3; ++p) {
        // A part that was never stored (nothing of it to write) holds no values.
        if (!needed[static_cast<std::size_t>(p)] || record.parts[p] == kNilId)
            continue;
        if (int s = store_.read(record.parts[p], bytes))
            return s;
        const Vl6Layout &layout = defs_.partLayout(p, t);
        parsed = parsePart(layout, bytes, state);
        convertPart(layout, bytes, parsed, state, selection, record, resolver);
        if (partDamaged(layout, parsed, state))
            return kDamaged;
    }
    return kOk;
}

// Unlike loadReferenceParts, this also gives every field of the type a value. Filling in a missing
// reference ID can reserve one, so a record loaded here and then thrown away should go through
// releaseRecord.
int Vl6Database::loadReference(Vl6RefRecord &record, std::uint32_t recordId) {
    int s = loadReferenceParts(fullSelection(), record, recordId);
    if (s == kOk)
        completeRecord(record, record.type());
    return s;
}

void Vl6Database::initFieldValue(std::optional<Vl6FieldValue> &cell, int t, int f) {
    if (!cell)
        return;
    Vl6FieldValue &v = *cell;
    switch (defs_.fieldKind(t, f)) {
    case kKindType:
        v.bytes.assign(1, static_cast<std::uint8_t>(t));
        break;
    case kKindRefId: {
        std::string key;
        v.text.clear();
        // The new ID is reserved at once; otherwise a second record begun before this one is
        // stored would be offered the same ID. If no ID can be found the text stays empty.
        if (autoRefIds_ && open_ && nextFreeRefId(key) == kOk) {
            v.text = key;
            reserveRefId(key);
        }
        break;
    }
    case kKindText:
        v.text.clear();
        break;
    case kKindDate:
        v.date = {};
        // Only dates whose year is indexed start with the current year; other dates start empty.
        if (defs_.dateKeyFlag(t, f) != 0)
            v.date.year = dateValueToday().year;
        break;
    case kKindNumber:
        v.bytes.assign(256, 0);
        break;
    case kKindJournal:
        v.journal = {};
        break;
    case kKindReprint: {
        const Vl6EngineDate d = today();
        v.bytes = {2, d.year, d.month, d.day};
        break;
    }
    case kKindThreeA:
    case kKindThreeB:
        v.bytes.assign(3, 0);
        break;
    default:
        break;
    }
}

// Values already present are kept, apart from the type byte, which is set to t. Missing fields of
// the type are allocated first and then given their start value, as initFieldValue does nothing
// with an empty cell.
void Vl6Database::completeRecord(Vl6RefRecord &record, int t) {
    if (record.field(1))
        record.field(1)->bytes.assign(1, static_cast<std::uint8_t>(t));
    for (int f = 1; f <= kFields; ++f)
        if (defs_.fieldPresent(t, f) && !record.field(f)) {
            record.field(f) = allocValue(defs_.fieldKind(t, f));
            initFieldValue(record.field(f), t, f);
        }
}

void Vl6Database::releaseRecord(Vl6RefRecord &record) {
    // The type and the ID text must be read before clear. releaseRefId ignores an ID that was not
    // reserved.
    if (defs_.fieldPresent(record.type(), 2) && record.field(2))
        releaseRefId(record.field(2)->asText());
    record.clear();
}

int Vl6Database::recordRefId(std::uint32_t recordId, std::string &text) {
    Vl6Selection only{};
    only[2] = 1;
    Vl6RefRecord rec;
    int s = loadReferenceParts(only, rec, recordId);
    // A reference without an ID field gives an empty text and still kOk.
    if (s == kOk)
        text = rec.field(2) ? idShown(rec.field(2)->asText()) : std::string();
    return s;
}

// Posts the terms that are new and unposts those that are gone. Going from "Alpha, Beta" to "beta,
// Gamma" leaves the posting of Beta alone, posts Gamma and unposts Alpha. A null old list means
// everything is new; a null new list means everything goes. The items of the new list leave with
// their term ids set, ready to be written into the part.
int Vl6Database::updateTermListPostings(int key, std::uint32_t recordId, const Vl6FieldValue *old,
                                        Vl6FieldValue *now) {
    if (now)
        for (std::size_t i = 0; i < now->terms.size(); ++i) {
            Vl6TermNode &node = now->terms[i];
            if (node.text.empty())
                continue;
            if (repeatsEarlier(now->terms, i)) {
                // equalItem returns the first equal item, which this loop has already dealt with,
                // so its term id is known by now.
                node.termId = equalItem(now, node.text)->termId;
                continue;
            }
            // The record is already posted under this term, so only a missing term id is copied
            // over; one the caller set is kept.
            if (const Vl6TermNode *was = equalItem(old, node.text)) {
                if (node.termId == kNilId)
                    node.termId = was->termId;
                continue;
            }
            // addPosting fills in node.termId, which the stored list needs.
            if (int s = addPosting(key, node.text, recordId, node.termId))
                return s;
        }
    if (old)
        for (std::size_t i = 0; i < old->terms.size(); ++i) {
            const Vl6TermNode &node = old->terms[i];
            // Items never written (no text, no term) were never posted.
            if (node.text.empty() || node.termId == kNilId || repeatsEarlier(old->terms, i) ||
                equalItem(now, node.text))
                continue;
            if (int s = unposted(removePosting(key, node.termId, recordId)))
                return s;
        }
    return kOk;
}

// Used when a field disappears altogether. The same items are skipped as in
// updateTermListPostings: empty ones, ones without a term, and repeats that the first occurrence
// has covered.
int Vl6Database::removeTermListPostings(int key, std::uint32_t recordId, const Vl6FieldValue &list) {
    for (std::size_t i = 0; i < list.terms.size(); ++i) {
        const Vl6TermNode &node = list.terms[i];
        if (node.text.empty() || node.termId == kNilId || repeatsEarlier(list.terms, i))
            continue;
        if (int s = unposted(removePosting(key, node.termId, recordId)))
            return s;
    }
    return kOk;
}

// The index is keyed by year alone, not by the full date. On removal a missing year term is an
// error, while a term that does not list the record counts as done.
int Vl6Database::yearPosting(std::int16_t year, std::uint32_t recordId, bool add) {
    std::string term = yearTerm(year, twoByteYears());
    std::uint32_t termId = 0;
    if (add)
        return addPosting(kDateKey, term, recordId, termId);
    bool found = false;
    if (int s = findTermExact(kDateKey, term, termId, found))
        return s;
    if (!found)
        return kIndexStepFailed;
    return unposted(removePosting(kDateKey, termId, recordId));
}

// Brings the index entries of one field from its old value to the new one. old is null for a new
// reference and may point to an empty cell; both mean there is nothing to remove. The cell can be
// changed on the way: IDs are put into shown form, and terms and journals receive their ids.
// saveReference therefore calls this before it builds the parts.
int Vl6Database::updateFieldKeys(int t, std::uint32_t recordId, std::optional<Vl6FieldValue> *old,
                                 std::optional<Vl6FieldValue> &cell, int f) {
    const bool hadOld = old && *old;
    switch (defs_.fieldKind(t, f)) {
    case kKindRefId: {
        // Every reference has an entry, so the record-number index can be rebuilt from them.
        const bool oldEntry = hadOld;
        const bool newEntry = cell.has_value();
        const std::string oldKey = oldEntry ? idKey((*old)->asText()) : std::string();
        const std::string newKey = newEntry ? idKey(cell->asText()) : std::string();
        // Keys are compared, not texts: IDs that differ only in case leave the index untouched.
        // When the key does change, the old entry goes before the new one is added.
        if (oldEntry && (!newEntry || oldKey != newKey) && deleteRefId(oldKey) != kOk)
            return kIndexStepFailed;
        if (newEntry && (!oldEntry || oldKey != newKey) && addRefId(newKey, recordId) != kOk)
            return kIndexStepFailed;
        if (cell) {
            cell->form = Vl6FieldValue::Form::Text;
            // The text is taken back from the key, so the stored part shows the ID exactly as the
            // index knows it.
            cell->text = newEntry ? idShown(newKey) : std::string();
        }
        return kOk;
    }
    case kKindTermList: {
        int key = 0;
        std::uint8_t flag = 0;
        defs_.termListKey(t, f, key, flag);
        return updateTermListPostings(key, recordId, hadOld ? &**old : nullptr, cell ? &*cell : nullptr);
    }
    case kKindDate: {
        if (defs_.dateKeyFlag(t, f) == 0)
            return kOk;
        const bool newDate = cell && cell->form == Vl6FieldValue::Form::Date;
        const bool oldDate = hadOld && (*old)->form == Vl6FieldValue::Form::Date;
        // An unchanged date needs no index work. Moving from 3 May to 4 May of one year does not
        // count as unchanged: the year is unposted and posted again.
        if (oldDate && newDate && (*old)->date.sameDay(cell->date) && (*old)->date.text == cell->date.text)
            return kOk;
        if (oldDate)
            if (int s = yearPosting((*old)->date.year, recordId, false))
                return s;
        return newDate ? yearPosting(cell->date.year, recordId, true) : kOk;
    }
    case kKindJournal: {
        // The same text keeps its periodical and posting, and the cell is left as it is.
        if (hadOld && cell && (*old)->asText() == cell->asText())
            return kOk;
        if (hadOld && (*old)->form == Vl6FieldValue::Form::Journal)
            removePeriodicalPosting((*old)->journal.periodicalId, recordId);
        if (!cell)
            return kOk;
        Vl6JournalNode node;
        node.text = cell->asText();
        std::string spaced = node.text;
        normalizeSpacing(spaced);
        // A blank journal is filed under a fixed name, so that each journal value has a periodical
        // to be posted to.
        if (spaced.empty())
            node.text = kNoPeriodicalName;
        std::string name = node.text;
        int form = 0;
        bool found = false;
        if (int s = findPeriodicalExact(name, node.periodicalId, form, found))
            return s;
        if (!found) {
            Vl6PeriodicalForms forms;
            // A period in the name marks it as an abbreviation: "J. Biol. Chem." goes to form 1,
            // "Nature" to form 0.
            forms[node.text.find('.') != std::string::npos ? 1 : 0] = node.text;
            std::uint32_t added = 0;
            addPeriodical(forms, added);
            name = node.text;
            // Success is judged by this second lookup, which also supplies the periodical's id.
            if (findPeriodicalExact(name, node.periodicalId, form, found) != kOk || !found)
                return kIndexStepFailed;
        }
        // The form is set before posting, so that removeFieldKeys recognises the cell as a journal
        // if saveReference has to undo a new reference.
        cell->form = Vl6FieldValue::Form::Journal;
        cell->journal = node;
        return addPeriodicalPosting(node.periodicalId, recordId);
    }
    default:
        return kOk;
    }
}

// The counterpart of updateFieldKeys for a field that goes away, used for a type change, an erased
// reference and the undo of a failed new one. An empty cell has no entries, so it returns kOk.
int Vl6Database::removeFieldKeys(int t, std::uint32_t recordId, std::optional<Vl6FieldValue> &cell, int f) {
    if (!cell)
        return kOk;
    switch (defs_.fieldKind(t, f)) {
    case kKindRefId:
        return deleteRefId(idKey(cell->asText())) == kOk ? kOk : kIndexStepFailed;
    case kKindTermList: {
        int key = 0;
        std::uint8_t flag = 0;
        defs_.termListKey(t, f, key, flag);
        return removeTermListPostings(key, recordId, *cell);
    }
    case kKindDate:
        if (defs_.dateKeyFlag(t, f) == 0 || cell->form != Vl6FieldValue::Form::Date)
            return kOk;
        return yearPosting(cell->date.year, recordId, false);
    case kKindJournal:
        // Only a cell in journal form carries a periodical id to unpost from.
        if (cell->form != Vl6FieldValue::Form::Journal)
            return kOk;
        return unposted(removePeriodicalPosting(cell->journal.periodicalId, recordId));
    default:
        return kOk;
    }
}

// Index entries are updated first, then the parts are written. A null old means a new reference.
// For a changed one, old must hold the values now in the store, because they decide which entries
// are removed.
int Vl6Database::saveReference(Vl6RefRecord *old, Vl6RefRecord &record) {
    if (!open_ || readOnly_)
        return kNotOpen;
    markOpen();
    Vl6RefRecord none;
    const bool isNew = old == nullptr;
    std::vector<std::uint32_t> added; // store records made by this save
    if (isNew) {
        record.parts = {kNilId, kNilId, kNilId, kNilId};
        // The entries of the fields need the record id, so a one-byte record is stored to obtain
        // it; part 0 replaces it at the end.
        if (int s = store_.add({1}, record.parts[0]))
            return s;
        added.push_back(record.parts[0]);
        old = &none;
    }
    const std::uint32_t n = record.parts[0];
    const int t = record.type(), oldType = old->type();
    int status = kOk;
    // After a change of type, fields the new type does not have would keep their entries, as the
    // loop below visits only fields of the new type.
    if (!isNew)
        for (int f = 1; f <= kFields && status == kOk; ++f)
            if (defs_.fieldPresent(oldType, f) && !defs_.fieldPresent(t, f))
                status = removeFieldKeys(oldType, n, old->field(f), f);
    for (int f = 1; f <= kFields && status == kOk; ++f)
        if (defs_.fieldPresent(t, f))
            status = updateFieldKeys(t, n, isNew ? nullptr : &old->field(f), record.field(f), f);
    // Parts are written from 3 down to 0 because part 0 carries the ids of the others, and those
    // are settled only once they have been added or removed.
    for (int p = 3; p >= 0 && status == kOk; --p) {
        const bool pad = p == 0 || (p == 3 && (t == 1 || t == 4 || t == 6));
        const std::vector<std::uint8_t> bytes = buildPart(defs_.partLayout(p, t), record, false, pad);
        std::uint32_t &id = record.parts[static_cast<std::size_t>(p)];
        if (p == 0) {
            // Part 0 is the reference itself and must keep its id, so it is never removed; if
            // empty, it is stored as a single byte.
            status = store_.update(n, bytes.empty() ? std::vector<std::uint8_t>{1} : bytes);
        } else if (bytes.empty()) {
            // A part with nothing in it is not kept: the store holds no empty records.
            if (id != kNilId)
                status = store_.remove(id);
            id = kNilId;
        } else if (id == kNilId) {
            status = store_.add(bytes, id);
            if (status == kOk)
                added.push_back(id);
        } else {
            status = store_.update(id, bytes);
        }
    }
    if (status != kOk && isNew) {
        // A new reference that could not be stored whole leaves nothing behind.
        for (int f = 1; f <= kFields; ++f)
            if (defs_.fieldPresent(t, f))
                removeFieldKeys(t, n, record.field(f), f);
        for (std::uint32_t id : added)
            store_.remove(id);
        record.parts = {kNilId, kNilId, kNilId, kNilId};
    }
    return status;
}

int Vl6Database::storeNewReference(Vl6RefRecord &record) {
    int s = saveReference(nullptr, record);
    if (s == kOk) {
        // The count and the record number follow only after the reference is stored whole, since a
        // failed save takes its records back.
        bumpCount(kReferenceKey, 1);
        s = addRecordNumber(record.parts[0]);
    }
    return s;
}

// The stored state is loaded afresh for comparison, so the caller does not have to keep the old
// values. The parts of record must be those of the stored reference, because saveReference updates
// the records they name.
int Vl6Database::storeChangedReference(Vl6RefRecord &record) {
    Vl6RefRecord scratch;
    int s = loadReference(scratch, record.parts[0]);
    if (s == kOk)
        s = saveReference(&scratch, record);
    // Runs on every path, as loading may have reserved an ID for a reference that had none.
    releaseRecord(scratch);
    return s;
}

int Vl6Database::eraseReference(std::uint32_t recordId) {
    if (!open_ || readOnly_)
        return kNotOpen;
    recordId &= kNilId;
    Vl6RefRecord scratch;
    // loadReference is not used here: it would fill missing fields with start values, and
    // removeFieldKeys would then look for entries that were never made.
    int s = loadReferenceParts(fullSelection(), scratch, recordId);
    if (s != kOk)
        return s;
    markOpen();
    const int t = scratch.type();
    for (int f = 1; f <= kFields && s == kOk; ++f)
        if (defs_.fieldPresent(t, f))
            s = removeFieldKeys(t, recordId, scratch.field(f), f);
    // Part 0 goes last, after the parts whose ids it holds.
    for (int p = 3; p >= 0 && s == kOk; --p)
        if (scratch.parts[static_cast<std::size_t>(p)] != kNilId)
            s = store_.remove(scratch.parts[static_cast<std::size_t>(p)]);
    releaseRecord(scratch);
    if (s == kOk)
        bumpCount(kReferenceKey, -1);
    // The record number is removed even if an earlier step failed, and the first error is the one
    // returned.
    if (int r = deleteRecordNumber(recordId); r && s == kOk)
        s = r;
    return s;
}

int Vl6Database::readRecord(std::uint32_t recordId) {
    // Whatever current_ held is dropped first, so a failed read does not leave the previous
    // reference in place.
    clearRecord();
    return loadReference(current_, recordId);
}

int Vl6Database::readRecordParts(std::uint32_t recordId, const Vl6Selection &request) {
    clearRecord();
    return loadReferenceParts(request, current_, recordId);
}

int Vl6Database::addRecord(std::uint32_t &recordId) {
    int s = storeNewReference(current_);
    if (s == kOk)
        recordId = current_.parts[0];
    return s;
}

int Vl6Database::rewriteRecord(std::uint32_t recordId) {
    // Only the id of part 0 is set; the ids of parts 1 to 3 come from current_. The reference
    // being rewritten therefore has to be the one current_ was read from or added as.
    current_.parts[0] = recordId & kNilId;
    return storeChangedReference(current_);
}

int Vl6Database::deleteRecord(std::uint32_t recordId) {
    return eraseReference(recordId);
}

} // namespace legacy
