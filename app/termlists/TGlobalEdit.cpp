#include "termlists/TGlobalEdit.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/ZorlCodes.h"
#include "termlists/TermListsCodes.h"

namespace {

std::string Folded(const std::string &text) {
    std::string out = text;
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && Folded(a) == Folded(b);
}

// Two texts name the same term of the key (its normal form: case, blanks after commas).
bool SameTerm(TDBMSimpKey &key, const std::string &a, const std::string &b) {
    return SameNoCase(a, b) || key.CompareTermTexts(TDBMString(a), TDBMString(b), 255) == 0;
}

// An entry of a reference belongs to a stored form: bound to the form's term (or not bound
// yet) and holding its text.
bool EntryIs(TDBMSimpKey &key, const TDBMBasicSimpKeyType &entry, uint32_t number, const std::string &text) {
    const uint32_t bound = entry.GetTermNumber().Get();
    return (bound == 0 || bound == number) && SameTerm(key, entry.GetText(), text);
}

bool StartsNoCase(const std::string &text, const std::string &prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// Looks a text up in the key: 0 and the term number, or the key's code.
int LookUp(TDBMSimpKey &key, const std::string &text, uint32_t &number) {
    TDBMString probe(text);
    TDBMRecNum n;
    int rc = key.FindTermTextEqual(probe, n);
    number = rc == 0 ? n.Get() : 0;
    return rc;
}

// The number and synonym group of a stored term; kSourceNotFound when no term has the text.
int GroupOf(TDBMSimpKey &key, const std::string &text, uint32_t &number, TDBMSimpSynonyms &group) {
    if (LookUp(key, text, number) != 0)
        return termlists::kSourceNotFound;
    return key.GetSynonymsOfNumber(TDBMRecNum(number), group);
}

} // namespace

// What an action changed, so that a failed action can be taken back. The term groups go
// back first (newest first), so every text is where it was; then each changed reference is
// stored again as it was, which re-binds its terms by their texts; last the terms the action
// made are deleted again when nothing uses them.
struct TGlobalEdit::Undo {
    struct Group {
        uint32_t number = 0;
        std::unique_ptr<TDBMSimpSynonyms> before; // the group as it was
        bool deleted = false;
    };
    std::vector<std::unique_ptr<TDBMReference>> references; // originals, in change order
    std::vector<Group> groups;                              // in change order
    std::vector<std::string> createdTexts;

    void Changed(uint32_t number, std::unique_ptr<TDBMSimpSynonyms> before, bool deleted) {
        groups.push_back({number, std::move(before), deleted});
    }

    int Rollback(TDBMDataBase &db, TDBMSimpKey &key) {
        int first = 0;
        auto keep = [&](int rc) {
            if (rc && !first)
                first = rc;
        };
        std::map<uint32_t, uint32_t> renumbered; // deleted groups come back under new numbers
        std::vector<std::pair<uint32_t, TDBMSimpSynonyms *>> again;
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            uint32_t number = renumbered.count(it->number) ? renumbered[it->number] : it->number;
            if (it->deleted) {
                const TDBMBasicSimpKeyType *firstForm = nullptr;
                for (int i = 0; !firstForm && i < it->before->GetSlotEnd(); ++i)
                    firstForm = it->before->GetSlot(i).get();
                if (!firstForm)
                    continue;
                TDBMRecNum n;
                int rc = key.AddTermText(firstForm->GetText(), n, 0, 0);
                if (rc) {
                    keep(rc);
                    continue;
                }
                renumbered[it->number] = number = n.Get();
            }
            // A group whose texts a created term holds meanwhile gets them back once that
            // term is gone.
            if (key.SetSynonymsOfNumber(TDBMRecNum(number), *it->before) != 0)
                again.emplace_back(number, it->before.get());
        }
        for (auto it = references.rbegin(); it != references.rend(); ++it)
            keep(db.UpdateReference(**it));
        for (const std::string &text : createdTexts) {
            uint32_t number = 0;
            if (LookUp(key, text, number) == 0 && !key.TermNumberHasRecords(TDBMRecNum(number)))
                keep(key.DeleteTermNumber(TDBMRecNum(number)));
        }
        for (const auto &[number, before] : again)
            keep(key.SetSynonymsOfNumber(TDBMRecNum(number), *before));
        return first;
    }
};

TGlobalEdit::TGlobalEdit(TDBMDataBase &db, int keyKind)
    : fDb(db), fKey(db.GetKey(keyKind)), fKind(keyKind), fFields(FieldsOfKind(db, keyKind)) {}

std::vector<int> TGlobalEdit::FieldsOfKind(const TDBMDataBase &db, int keyKind) {
    switch (keyKind) {
    case TDBMDataBase::kKeyKeywords:
        return {TDBMReference::kFieldKeywords};
    case TDBMDataBase::kKeyPeriodicals:
        return {TDBMReference::kFieldPeriodical};
    case TDBMDataBase::kKeyYears:
    case TDBMDataBase::kKeyRefIDs:
        return {};
    default:
        break;
    }
    std::vector<int> fields;
    const bool all = db.HasKey(TDBMDataBase::kKeyAllAuthors);
    if (all || db.HasKey(TDBMDataBase::kKeyPrimaryAuthors))
        fields.push_back(4);
    if (all || db.HasKey(TDBMDataBase::kKeySecondaryAuthors))
        fields.push_back(14);
    if (all || db.HasKey(TDBMDataBase::kKeySeriesAuthors))
        fields.push_back(24);
    return fields;
}

bool TGlobalEdit::IsPattern(const std::string &text, std::string *prefix) {
    if (text.empty() || text.back() != '*')
        return false;
    if (prefix)
        *prefix = text.substr(0, text.size() - 1);
    return true;
}

int TGlobalEdit::CollectSources(const std::string &source, uint32_t skipNumber,
                                std::vector<SourceTerm> &out) {
    uint32_t number = 0;
    if (LookUp(*fKey, source, number) == 0) {
        // The typed form names one synonym of the group: keep the typed text's stored form.
        TDBMSimpSynonyms group;
        if (int grc = fKey->GetSynonymsOfNumber(TDBMRecNum(number), group))
            return grc;
        for (int i = 0; i < group.GetSlotEnd(); ++i)
            if (auto &slot = group.GetSlot(i);
                slot && out.empty() && SameTerm(*fKey, slot->GetText(), source))
                out.push_back({number, slot->GetText()});
        if (out.empty())
            out.push_back({number, source});
        return 0;
    }
    std::string prefix;
    if (!IsPattern(source, &prefix))
        return termlists::kSourceNotFound;
    // Every stored form that begins with the prefix, in index order.
    TDBMString text(prefix);
    TDBMRecNum n;
    int rc = fKey->FindTermTextAtLeast(text, n);
    while (rc == 0 && StartsNoCase(text, prefix)) {
        if (n.Get() != skipNumber)
            out.push_back({n.Get(), text});
        rc = fKey->FindTermTextGreater(text, n);
    }
    return 0;
}

int TGlobalEdit::CollectRecords(uint32_t termNumber, std::vector<uint32_t> &out) {
    TDBMRecNum rec;
    int rc = fKey->GetFirstRecordOfTermNumber(TDBMRecNum(termNumber), rec);
    while (rc == 0) {
        out.push_back(rec.Get());
        rc = fKey->GetNextRecordOfTermNumber(TDBMRecNum(termNumber), rec);
    }
    return 0;
}

int TGlobalEdit::BeginAction() {
    fChanged = fDone = fTotal = 0;
    return !fKey || fFields.empty() ? termlists::kNoKey : 0;
}

int TGlobalEdit::Abandon(Undo &undo, int rc) {
    undo.Rollback(fDb, *fKey);
    fChanged = 0;
    return rc;
}

void TGlobalEdit::Step() {
    ++fDone;
    if (fProgress)
        fProgress(fDone, fTotal);
}

int TGlobalEdit::StoreReference(Undo &undo, TDBMReference &original, TDBMReference &changed) {
    // While a group holds stand-in texts, the reference's sort entry still has the text its
    // first entry had when it was last stored: the text it gets back, or any other form of
    // the group. The database finds the entry by that text; a text that finds none changes
    // nothing, and the next is tried.
    const TDBMBasicSimpKeyType *first = nullptr;
    if (fSortTextsChanged)
        for (int f : fFields)
            if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(changed.GetField(f)); list && !first)
                first = list->GetTerm(0);
    int rc = 0;
    if (first) {
        std::vector<std::string> texts{first->GetText()};
        for (const std::string &t : fSortTexts)
            if (std::find(texts.begin(), texts.end(), t) == texts.end())
                texts.push_back(t);
        for (const std::string &t : texts) {
            rc = fDb.UpdateReferenceForTerm(changed, TDBMBasicSimpKeyType(TDBMString(t)), fKind);
            if (rc != kZorlSortDeleteFailed)
                break;
        }
    } else {
        rc = fDb.UpdateReference(changed);
    }
    if (rc)
        return rc;
    undo.references.push_back(std::make_unique<TDBMReference>(original));
    ++fChanged;
    return 0;
}

int TGlobalEdit::EditReferencesOfTerm(Undo &undo, uint32_t termNumber, const EntryVisit &visit,
                                      bool storeEvery) {
    std::vector<uint32_t> records;
    CollectRecords(termNumber, records);
    fTotal += records.size();
    for (uint32_t r : records) {
        TDBMRecNum rec(r);
        TDBMReference original;
        if (int rc = fDb.ReadWholeReference(rec, original))
            return rc;
        TDBMReference changed(original);
        bool any = false;
        for (int f : fFields) {
            TDBMBaseRefFieldType *value = changed.GetField(f);
            if (!value || value->IsEmpty())
                continue;
            if (value->GetKind() == TDBMBaseRefFieldType::kKindJournal) {
                any |= visit(*static_cast<TDBMJournalType *>(value)) == EntryEdit::Changed;
                continue;
            }
            if (value->GetKind() != TDBMBaseRefFieldType::kKindTermList)
                continue;
            auto *list = static_cast<TDBMRepeatingSimpKeyType *>(value);
            // A removed entry leaves its slot empty; the others keep their positions.
            for (int i = 0, last = list->GetLastIndex(); i <= last; ++i) {
                TDBMBasicSimpKeyType *term = list->GetTerm(i);
                if (!term)
                    continue;
                const EntryEdit edit = visit(*term);
                if (edit == EntryEdit::Remove)
                    list->SetTerm(i, nullptr);
                any |= edit != EntryEdit::Keep;
            }
        }
        if (storeEvery || any)
            if (int rc = StoreReference(undo, storeEvery ? changed : original, changed))
                return rc;
        Step();
    }
    return 0;
}

int TGlobalEdit::MoveEntries(Undo &undo, const SourceTerm &from, const std::string &to) {
    return EditReferencesOfTerm(
        undo, from.number,
        [&](TDBMBasicSimpKeyType &entry) {
            if (!EntryIs(*fKey, entry, from.number, from.text))
                return EntryEdit::Keep;
            entry.SetText(TDBMString(to));
            entry.SetTermNumber(0);
            return EntryEdit::Changed;
        },
        false);
}

int TGlobalEdit::DropSlot(Undo &undo, const SourceTerm &term, bool deleteWhenAlone) {
    auto before = std::make_unique<TDBMSimpSynonyms>();
    if (int rc = fKey->GetSynonymsOfNumber(TDBMRecNum(term.number), *before))
        return rc == 12011 ? 0 : rc; // already gone with an earlier form of the group
    TDBMSimpSynonyms after;
    int kept = 0, filled = 0;
    for (int i = 0; i < before->GetSlotEnd(); ++i) {
        auto &slot = before->GetSlot(i);
        if (!slot)
            continue;
        ++filled;
        if (SameTerm(*fKey, slot->GetText(), term.text))
            continue;
        after.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(*slot);
        ++kept;
    }
    if (kept == filled || (kept == 0 && !deleteWhenAlone))
        return 0; // the form is not in the group, or the group is the destination's
    int rc = 0;
    bool deleted = kept == 0;
    if (deleted) {
        if (fKey->TermNumberHasRecords(TDBMRecNum(term.number)))
            return 0;
        rc = fKey->DeleteTermNumber(TDBMRecNum(term.number));
    } else {
        rc = fKey->SetSynonymsOfNumber(TDBMRecNum(term.number), after);
    }
    if (rc)
        return rc;
    undo.Changed(term.number, std::move(before), deleted);
    return 0;
}

int TGlobalEdit::RemoveGroup(Undo &undo, uint32_t termNumber) {
    auto before = std::make_unique<TDBMSimpSynonyms>();
    if (int rc = fKey->GetSynonymsOfNumber(TDBMRecNum(termNumber), *before))
        return rc;
    std::vector<std::string> forms;
    for (int i = 0; i < before->GetSlotEnd(); ++i)
        if (auto &slot = before->GetSlot(i))
            forms.push_back(slot->GetText());
    auto inGroup = [&](const std::string &text) {
        return std::any_of(forms.begin(), forms.end(),
                           [&](const std::string &f) { return SameTerm(*fKey, f, text); });
    };
    // A periodical in use is never deleted (Delete refuses it), so only list entries go.
    if (int rc = EditReferencesOfTerm(
            undo, termNumber,
            [&](TDBMBasicSimpKeyType &entry) {
                return inGroup(entry.GetText()) ? EntryEdit::Remove : EntryEdit::Keep;
            },
            false))
        return rc;
    if (int rc = fKey->DeleteTermNumber(TDBMRecNum(termNumber)))
        return rc;
    undo.Changed(termNumber, std::move(before), true);
    return 0;
}

int TGlobalEdit::Replace(const std::string &source, const std::string &destination) {
    if (int rc = BeginAction())
        return rc;
    if (destination.empty())
        return termlists::kNoDestination;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    uint32_t destNumber = 0;
    const bool destStored = LookUp(*fKey, destination, destNumber) == 0;
    uint32_t sourceNumber = 0;
    if (fKind == TDBMDataBase::kKeyPeriodicals && !destStored && IsPattern(source) &&
        LookUp(*fKey, source, sourceNumber) != 0)
        return termlists::kPatternToNewJournal;
    std::vector<SourceTerm> sources;
    if (int rc = CollectSources(source, destStored ? destNumber : 0, sources))
        return rc;
    Undo undo;
    int rc = 0;
    if (!destStored) {
        // The destination becomes a term of its own even when no reference moves to it.
        TDBMRecNum made;
        rc = fKey->AddTermText(TDBMString(destination), made, 0, 0);
        if (rc)
            return rc;
        undo.createdTexts.push_back(destination);
    }
    for (const SourceTerm &s : sources) {
        if (s.text == destination)
            continue;
        const bool sameGroup = destStored && s.number == destNumber;
        if (sameGroup && SameTerm(*fKey, s.text, destination)) {
            // A new spelling of the same form: the group's slot takes the typed text.
            auto before = std::make_unique<TDBMSimpSynonyms>();
            rc = fKey->GetSynonymsOfNumber(TDBMRecNum(s.number), *before);
            TDBMSimpSynonyms after;
            for (int i = 0; rc == 0 && i < before->GetSlotEnd(); ++i)
                if (auto &slot = before->GetSlot(i)) {
                    after.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(*slot);
                    if (SameTerm(*fKey, slot->GetText(), s.text))
                        after.GetSlot(i)->SetText(TDBMString(destination));
                }
            if (rc == 0)
                rc = fKey->SetSynonymsOfNumber(TDBMRecNum(s.number), after);
            if (rc == 0) {
                undo.Changed(s.number, std::move(before), false);
                rc = MoveEntries(undo, s, destination);
            }
        } else {
            rc = MoveEntries(undo, s, destination);
            if (rc == 0)
                rc = DropSlot(undo, s, !sameGroup);
        }
        if (rc)
            break;
    }
    if (rc)
        return Abandon(undo, rc);
    return bracket.End();
}

int TGlobalEdit::Delete(const std::string &source) {
    if (int rc = BeginAction())
        return rc;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    std::vector<SourceTerm> sources;
    if (int rc = CollectSources(source, 0, sources))
        return rc;
    std::vector<uint32_t> groups;
    for (const SourceTerm &s : sources)
        if (std::find(groups.begin(), groups.end(), s.number) == groups.end())
            groups.push_back(s.number);
    if (fKind == TDBMDataBase::kKeyPeriodicals)
        for (uint32_t g : groups)
            if (fKey->TermNumberHasRecords(TDBMRecNum(g)))
                return termlists::kJournalInUse;
    Undo undo;
    int rc = 0;
    for (uint32_t g : groups)
        if ((rc = RemoveGroup(undo, g)) != 0)
            break;
    if (rc)
        return Abandon(undo, rc);
    return bracket.End();
}

// ---- synonym groups ----

int TGlobalEdit::ReadGroup(const std::string &term, std::vector<std::string> &forms) {
    forms.clear();
    if (!fKey)
        return termlists::kNoKey;
    uint32_t number = 0;
    TDBMSimpSynonyms group;
    if (int rc = GroupOf(*fKey, term, number, group))
        return rc;
    for (int i = 0; i < group.GetSlotEnd(); ++i)
        if (auto &slot = group.GetSlot(i))
            forms.push_back(slot->GetText());
    return 0;
}

// A text no term holds, used to free a group's texts while its forms move.
std::string TGlobalEdit::FreePlaceholder(int &serial) {
    for (;;) {
        std::string text = "~vl-moving-" + std::to_string(++serial);
        uint32_t number = 0;
        if (LookUp(*fKey, text, number) != 0)
            return text;
    }
}

// Stores every reference of a term again with its entries of that term re-bound by text. A
// reference reads its entries back with the texts its term now holds, so `renamed` maps those
// texts (placeholders while a group gives up its texts) to the texts the entries are to hold;
// an entry of the term with a text the map lacks keeps its text.
int TGlobalEdit::Rebind(Undo &undo, uint32_t termNumber,
                        const std::vector<std::pair<std::string, std::string>> &renamed,
                        const std::vector<std::string> &formerForms) {
    // The texts are the ones the reference had before the action, so the stored form is also
    // what an undo stores again.
    fSortTextsChanged = true;
    fSortTexts = formerForms;
    for (const auto &[now, then] : renamed)
        fSortTexts.push_back(then);
    struct Reset {
        TGlobalEdit &edit;
        ~Reset() {
            edit.fSortTextsChanged = false;
            edit.fSortTexts.clear();
        }
    } reset{*this};
    return EditReferencesOfTerm(
        undo, termNumber,
        [&](TDBMBasicSimpKeyType &entry) {
            const uint32_t bound = entry.GetTermNumber().Get();
            if (bound != 0 && bound != termNumber)
                return EntryEdit::Keep;
            for (const auto &[now, then] : renamed)
                if (SameTerm(*fKey, entry.GetText(), now)) {
                    entry.SetText(TDBMString(then));
                    entry.SetTermNumber(0);
                    return EntryEdit::Changed;
                }
            if (bound == termNumber)
                entry.SetTermNumber(0);
            return EntryEdit::Changed;
        },
        true);
}

int TGlobalEdit::Extract(const std::string &form) {
    if (int rc = BeginAction())
        return rc;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    uint32_t number = 0;
    auto before = std::make_unique<TDBMSimpSynonyms>();
    if (int rc = GroupOf(*fKey, form, number, *before))
        return rc;
    // The form's slot first takes a stand-in text, so that its own text is free for the new
    // term while the references still find theirs (and their sort entries, made with the
    // form's text when it is a first author); the references then move to the new term, and
    // the group gives up the slot.
    int serial = 0;
    const std::string standIn = FreePlaceholder(serial);
    TDBMSimpSynonyms renamed, after;
    std::string stored;
    std::vector<std::string> forms;
    int kept = 0;
    for (int i = 0; i < before->GetSlotEnd(); ++i) {
        auto &slot = before->GetSlot(i);
        if (!slot)
            continue;
        forms.push_back(slot->GetText());
        renamed.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(*slot);
        if (stored.empty() && SameTerm(*fKey, slot->GetText(), form)) {
            stored = slot->GetText();
            renamed.GetSlot(i)->SetText(TDBMString(standIn));
            continue;
        }
        after.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(*slot);
        ++kept;
    }
    if (kept == 0 || stored.empty())
        return 0;
    Undo undo;
    int rc = fKey->SetSynonymsOfNumber(TDBMRecNum(number), renamed);
    if (rc == 0) {
        undo.Changed(number, std::move(before), false);
        TDBMRecNum made;
        rc = fKey->AddTermText(TDBMString(stored), made, 0, 0);
        if (rc == 0)
            undo.createdTexts.push_back(stored);
    }
    if (rc == 0)
        rc = Rebind(undo, number, {{standIn, stored}}, forms);
    if (rc == 0)
        rc = fKey->SetSynonymsOfNumber(TDBMRecNum(number), after);
    if (rc)
        return Abandon(undo, rc);
    return bracket.End();
}

int TGlobalEdit::Combine(const std::string &term, const std::string &other) {
    if (int rc = BeginAction())
        return rc;
    if (fKind == TDBMDataBase::kKeyPeriodicals)
        return termlists::kNothingToCombine;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    uint32_t target = 0, source = 0;
    if (LookUp(*fKey, term, target) != 0 || LookUp(*fKey, other, source) != 0)
        return termlists::kSourceNotFound;
    if (target == source)
        return termlists::kNothingToCombine;
    auto targetBefore = std::make_unique<TDBMSimpSynonyms>();
    auto sourceBefore = std::make_unique<TDBMSimpSynonyms>();
    if (int rc = fKey->GetSynonymsOfNumber(TDBMRecNum(target), *targetBefore))
        return rc;
    if (int rc = fKey->GetSynonymsOfNumber(TDBMRecNum(source), *sourceBefore))
        return rc;
    std::vector<std::string> moving;
    for (int i = 0; i < sourceBefore->GetSlotEnd(); ++i)
        if (auto &slot = sourceBefore->GetSlot(i))
            moving.push_back(slot->GetText());
    std::vector<std::pair<std::string, std::string>> renamed; // placeholder -> former text
    // The merged group: the target's forms in their slots, the others in the free slots.
    TDBMSimpSynonyms merged;
    int free = 0;
    for (int i = 0; i < targetBefore->GetSlotEnd(); ++i)
        if (auto &slot = targetBefore->GetSlot(i))
            merged.GetSlot(i) = std::make_unique<TDBMBasicSimpKeyType>(*slot);
    for (const std::string &text : moving) {
        while (free < TDBMSimpSynonyms::kSlots - 1 && merged.GetSlot(free))
            ++free;
        if (free >= TDBMSimpSynonyms::kSlots - 1)
            return termlists::kSynonymLimit;
        merged.GetSlot(free) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(text));
    }
    // The other group first gives up its texts, so that the merged group may hold them.
    Undo undo;
    TDBMSimpSynonyms placeholders;
    int serial = 0;
    for (int i = 0; i < sourceBefore->GetSlotEnd(); ++i)
        if (auto &slot = sourceBefore->GetSlot(i)) {
            renamed.emplace_back(FreePlaceholder(serial), slot->GetText());
            placeholders.GetSlot(i) =
                std::make_unique<TDBMBasicSimpKeyType>(TDBMString(renamed.back().first));
        }
    int rc = fKey->SetSynonymsOfNumber(TDBMRecNum(source), placeholders);
    if (rc == 0) {
        undo.Changed(source, std::move(sourceBefore), false);
        rc = fKey->SetSynonymsOfNumber(TDBMRecNum(target), merged);
    }
    if (rc == 0) {
        undo.Changed(target, std::move(targetBefore), false);
        rc = Rebind(undo, source, renamed);
    }
    if (rc == 0) {
        auto emptied = std::make_unique<TDBMSimpSynonyms>();
        rc = fKey->GetSynonymsOfNumber(TDBMRecNum(source), *emptied);
        if (rc == 0)
            rc = fKey->DeleteTermNumber(TDBMRecNum(source));
        if (rc == 0)
            undo.Changed(source, std::move(emptied), true);
    }
    if (rc)
        return Abandon(undo, rc);
    return bracket.End();
}

int TGlobalEdit::AddSynonym(const std::string &term, const std::string &text) {
    if (!fKey)
        return termlists::kNoKey;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    uint32_t number = 0, existing = 0;
    if (LookUp(*fKey, term, number) != 0)
        return termlists::kSourceNotFound;
    if (LookUp(*fKey, text, existing) == 0)
        return termlists::kTextInUse;
    TDBMSimpSynonyms group;
    if (int rc = fKey->GetSynonymsOfNumber(TDBMRecNum(number), group))
        return rc;
    const int capacity = std::min(fKey->GetSynonymCapacity(), TDBMSimpSynonyms::kSlots - 1);
    int slot = 0;
    while (slot < capacity && group.GetSlot(slot))
        ++slot;
    if (slot >= capacity)
        return termlists::kSynonymLimit;
    group.GetSlot(slot) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(text));
    if (int rc = fKey->SetSynonymsOfNumber(TDBMRecNum(number), group))
        return rc;
    return bracket.End();
}

int TGlobalEdit::SetJournalForms(const std::string &term, const std::array<std::string, 4> &forms,
                                 std::string &shown) {
    shown = term;
    if (int rc = BeginAction())
        return rc;
    const auto first = std::find_if(forms.begin(), forms.end(), [](const std::string &f) { return !f.empty(); });
    if (first == forms.end())
        return termlists::kNoDestination;
    TDBMWriteBracket bracket(fDb);
    if (bracket.BeginResult())
        return bracket.BeginResult();
    uint32_t number = 0;
    auto before = std::make_unique<TDBMSimpSynonyms>();
    if (int rc = GroupOf(*fKey, term, number, *before))
        return rc;
    // A name of another periodical, or one name in two places, would make two periodicals one.
    for (size_t i = 0; i < forms.size(); ++i) {
        if (forms[i].empty())
            continue;
        uint32_t other = 0;
        if (LookUp(*fKey, forms[i], other) == 0 && other != number)
            return termlists::kTextInUse;
        for (size_t j = i + 1; j < forms.size(); ++j)
            if (!forms[j].empty() && SameTerm(*fKey, forms[i], forms[j]))
                return termlists::kTextInUse;
    }
    bool same = true;
    for (int s = 0; s < std::max<int>(before->GetSlotEnd(), int(forms.size())); ++s) {
        const TDBMBasicSimpKeyType *slot = s < before->GetSlotEnd() ? before->GetSlot(s).get() : nullptr;
        const std::string now = slot ? std::string(slot->GetText()) : std::string();
        same &= now == (s < int(forms.size()) ? forms[size_t(s)] : std::string());
    }
    if (same) {
        shown = *first;
        return 0;
    }
    // Every stored name first gives up its text to a stand-in, so that the names may go to
    // their new places while the references still find theirs.
    std::vector<std::pair<std::string, std::string>> renamed; // stand-in -> stored name
    std::vector<std::pair<int, std::string>> givenUp;         // place and name
    std::vector<std::string> former;
    TDBMSimpSynonyms standIns;
    int serial = 0;
    for (int s = 0; s < before->GetSlotEnd(); ++s)
        if (auto &slot = before->GetSlot(s)) {
            const std::string text = slot->GetText();
            former.push_back(text);
            renamed.emplace_back(FreePlaceholder(serial), text);
            standIns.GetSlot(s) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(renamed.back().first));
            if (std::none_of(forms.begin(), forms.end(),
                             [&](const std::string &f) { return !f.empty() && SameTerm(*fKey, f, text); }))
                givenUp.emplace_back(s, text);
        }
    Undo undo;
    int rc = fKey->SetSynonymsOfNumber(TDBMRecNum(number), standIns);
    if (rc == 0)
        undo.Changed(number, std::move(before), false);
    // A name given up becomes a periodical of its own, in the place it had.
    std::vector<uint32_t> made;
    auto store = [&](const std::vector<std::pair<int, std::string>> &names) {
        TDBMRecNum n;
        int src = fKey->AddTermText(TDBMString(names.front().second), n, 0, 0);
        if (src)
            return src;
        made.push_back(n.Get());
        TDBMSimpSynonyms group;
        for (const auto &[place, text] : names)
            group.GetSlot(place) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(text));
        return fKey->SetSynonymsOfNumber(n, group);
    };
    for (size_t i = 0; rc == 0 && i < givenUp.size(); ++i)
        rc = store({givenUp[i]});
    std::vector<std::pair<int, std::string>> names;
    for (size_t s = 0; s < forms.size(); ++s)
        if (!forms[s].empty())
            names.emplace_back(int(s), forms[s]);
    if (rc == 0)
        rc = store(names);
    // The references follow their names; the old record then holds stand-ins only.
    if (rc == 0)
        rc = Rebind(undo, number, renamed, former);
    if (rc == 0) {
        auto emptied = std::make_unique<TDBMSimpSynonyms>();
        rc = fKey->GetSynonymsOfNumber(TDBMRecNum(number), *emptied);
        if (rc == 0)
            rc = fKey->DeleteTermNumber(TDBMRecNum(number));
        if (rc == 0)
            undo.Changed(number, std::move(emptied), true);
    }
    if (rc) {
        // The new records give their names back first, so that the old one can have them
        // again; once the references are back there, the new records go.
        for (uint32_t n : made) {
            TDBMSimpSynonyms freed;
            freed.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(FreePlaceholder(serial)));
            fKey->SetSynonymsOfNumber(TDBMRecNum(n), freed);
        }
        Abandon(undo, rc);
        for (uint32_t n : made)
            if (!fKey->TermNumberHasRecords(TDBMRecNum(n)))
                fKey->DeleteTermNumber(TDBMRecNum(n));
        return rc;
    }
    shown = *first;
    return bracket.End();
}
