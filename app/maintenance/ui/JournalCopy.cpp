// Periodicals copied into a journal index: one periodical at a time, a synonym set of any
// index, and the import of a database's or a term list file's periodicals.
#include "JournalCopy.h"

#include "CopySource.h"

#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using journalcopy::Forms;
using journalcopy::kForms;

namespace {

// Collation keys are compared over this many bytes when two names are matched.
constexpr int kCompareBytes = 255;

// Merges periodical names into an index whose entries are synonym sets, with one slot for each
// form of a name. CCopyJournalIndex takes one periodical at a time: it looks up the forms and,
// depending on which entries hold them, adds an entry, leaves things alone, fills one entry or
// spreads the forms over several. ImportJournalTermList feeds it from a database or a text file
// inside one write bracket on the destination. CopySynonymSet is a separate path that only adds
// terms, for any index, under its own bracket.
bool FindEqual(TDBMSimpKey &key, const std::string &text, uint32_t &entry) {
    TDBMString probe(text);
    TDBMRecNum number;
    // Number 0 counts as not found even when the call succeeds, which lets 0 mean "no entry" in
    // `m_found`. `entry` is written only on a match.
    if (key.FindTermTextEqual(probe, number) != 0 || number.Get() == 0)
        return false;
    entry = number.Get();
    return true;
}

bool SameName(TDBMSimpKey &key, const std::string &a, const std::string &b) {
    // The index's own comparison decides, not the bytes, so two spellings it holds equal are one
    // name.
    return key.CompareTermTexts(TDBMString(a), TDBMString(b), kCompareBytes) == 0;
}

std::unique_ptr<TDBMBasicSimpKeyType> NewTerm(const std::string &text) {
    auto term = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(text));
    term->SetTermAttribute(-1); // the index numbers it
    return term;
}

Forms FormsOf(TDBMSimpSynonyms &set) {
    Forms forms;
    // An empty slot becomes an empty string, and the merge code reads an empty string as a form
    // that is absent.
    for (int f = 0; f < kForms; ++f)
        if (auto &slot = set.GetSlot(f))
            forms[size_t(f)] = std::string(slot->GetText());
    return forms;
}

// A new entry holding `set`'s terms in their slots.
int AddEntry(TDBMSimpKey &key, TDBMSimpSynonyms &set) {
    TDBMRecNum number;
    return key.WriteTermNumberSynonyms(set, number, TDBMRecNum(), 0);
}

std::string Trimmed(const std::string &text) {
    // std::isspace must not get a negative value, hence the unsigned char for bytes above 127. It
    // also removes the carriage return that std::getline may leave at the end of a line.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t begin = 0, end = text.size();
    while (begin < end && space(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && space(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void TellFailures(int failed) {
    if (failed > 0)
        UiMessageBox(StringFormat("%d periodical(s) could not be copied into the database.", failed),
                     MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// ---- one periodical ----

CCopyJournalIndex::CCopyJournalIndex(journalcopy::Merger merger, bool *cancelAll)
    : m_merger(std::move(merger)), m_cancelAll(cancelAll) {}

int CCopyJournalIndex::Run(TDBMSimpSynonyms &incoming, TDBMSimpKey *destination, int requestedForm,
                           std::string *outName) {
    // The destination is remembered, so a later call may pass null to go on with the same index.
    if (destination)
        m_destination = destination;
    if (!m_destination)
        return kDBMNotSupported;
    for (int f = 0; f < kForms; ++f) {
        auto &slot = incoming.GetSlot(f);
        // The forms are copied and trimmed here, and `incoming` stays as it was. A form of blanks
        // only becomes empty and is ignored from here on.
        m_working[size_t(f)] = slot ? Trimmed(slot->GetText()) : std::string();
    }
    m_wantName = outName != nullptr;
    // The value is later used as an index into the forms, so it is forced into range.
    m_requestedForm = std::clamp(requestedForm, 0, kForms - 1);
    m_name.clear();
    int rc = Classify(m_outcome);
    if (rc == 0) {
        switch (m_outcome) {
        case kNew: {
            TDBMSimpSynonyms set;
            for (int f = 0; f < kForms; ++f)
                if (!m_working[size_t(f)].empty())
                    set.GetSlot(f) = NewTerm(m_working[size_t(f)]);
            // A periodical without text in any form is also classified as kNew; its empty set is
            // passed over and counts as success.
            rc = set.GetLastUsedSlot() < 0 ? 0 : AddEntry(*m_destination, set);
            break;
        }
        case kPresent:
            break;
        case kMergeInto:
            // All the forms that were found share one entry here and the others hold 0, so the
            // maximum is that entry: 0 and 42 give 42.
            rc = MergeIntoEntry(*std::max_element(m_found.begin(), m_found.end()));
            break;
        case kSplit:
            rc = SplitAndMerge();
            break;
        }
    }
    if (outName)
        *outName = m_name;
    return rc;
}

// Looks up each form that has text and records its entry in `m_found`. Two forms both found in
// entry 12 give kPresent; one in 12 and one unknown give kMergeInto; one in 12 and one in 30 give
// kSplit; none found gives kNew.
int CCopyJournalIndex::Classify(Outcome &outcome) {
    uint32_t entry = 0;
    bool allFound = true, oneEntry = true, anyFound = false;
    for (int f = 0; f < kForms; ++f) {
        m_found[size_t(f)] = 0;
        if (m_working[size_t(f)].empty())
            continue;
        uint32_t found = 0;
        if (!FindEqual(*m_destination, m_working[size_t(f)], found)) {
            allFound = false;
            continue;
        }
        m_found[size_t(f)] = found;
        // Each hit is compared with the hit before it. If the entries are not all equal, some pair
        // in a row differs, so one pass is enough.
        if (anyFound && found != entry)
            oneEntry = false;
        entry = found;
        anyFound = true;
    }
    if (!anyFound)
        outcome = kNew;
    else if (!oneEntry)
        outcome = kSplit;
    else
        outcome = allFound ? kPresent : kMergeInto;
    return 0;
}

// Brings the forms in `m_working` into one stored entry: gaps are filled, equal names are left
// alone, and differing names for the same form are put to the merger. Nothing is written when
// there is no change.
int CCopyJournalIndex::MergeIntoEntry(uint32_t entry) {
    TDBMSimpSynonyms set;
    if (int rc = m_destination->GetSynonymsOfNumber(TDBMRecNum(entry), set))
        return rc;
    const Forms existing = FormsOf(set);
    Forms merged = existing;
    bool conflict = false, changed = false;
    for (int f = 0; f < kForms; ++f) {
        const std::string &in = m_working[size_t(f)];
        if (in.empty())
            continue;
        if (!existing[size_t(f)].empty()) {
            // Both sides have this form. Only a different name is a conflict; the stored one stays
            // in `merged` for now.
            conflict |= !SameName(*m_destination, existing[size_t(f)], in);
            continue;
        }
        // A name already held in another slot is not added again. The search covers `merged`, so
        // names added earlier in this loop count too.
        const bool held = std::any_of(merged.begin(), merged.end(), [&](const std::string &m) {
            return !m.empty() && SameName(*m_destination, m, in);
        });
        if (!held) {
            // A missing form goes into its own slot: the slot says which form it is.
            merged[size_t(f)] = in;
            changed = true;
        }
    }
    if (conflict) {
        // `chosen` starts as the proposed result, so a merger that answers kMerge without touching
        // it accepts the stored names plus the filled gaps. Without a merger, a conflict is
        // skipped.
        Forms chosen = merged;
        const int answer = m_merger ? m_merger(merged, m_working, chosen) : journalcopy::kSkip;
        if (answer == journalcopy::kMerge) {
            merged = chosen;
            changed = true;
        } else {
            // Any answer but kMerge leaves the entry as stored, so the gaps filled above are
            // dropped as well.
            changed = false;
            if (m_cancelAll)
                *m_cancelAll = answer == journalcopy::kCancelAll;
        }
    }
    if (!changed)
        return 0;
    for (int f = 0; f < kForms; ++f) {
        auto &slot = set.GetSlot(f);
        const std::string &name = merged[size_t(f)];
        if (name == existing[size_t(f)])
            continue; // unchanged forms keep their stored numbers
        // A name left empty by the merger removes that form from the entry.
        slot = name.empty() ? nullptr : NewTerm(name);
    }
    // `set` is the object read at the start, so slots past kForms go back as they were read.
    if (int rc = m_destination->SetSynonymsOfNumber(TDBMRecNum(entry), set))
        return rc;
    if (m_wantName) {
        // The requested form is preferred, then form 0, then form 1: a request for form 1 of a
        // periodical that has only form 0 answers form 0.
        for (int f : {m_requestedForm, 0, 1})
            if (!merged[size_t(f)].empty()) {
                m_name = merged[size_t(f)];
                break;
            }
        // In a split, this makes the first entry that changes supply the name; later ones do not
        // replace it.
        m_wantName = false;
    }
    return 0;
}

// Handles forms that belong to different entries, one entry for each pass. Forms found in 12 and
// 30 take two passes: the first merges into 12, the second into 30.
int CCopyJournalIndex::SplitAndMerge() {
    Forms remaining = m_working;
    // Local copies are needed because `m_working` is refilled on each pass as the input of
    // MergeIntoEntry.
    const auto found = m_found;
    int first = 0;
    while (std::any_of(remaining.begin(), remaining.end(), [](const std::string &s) { return !s.empty(); })) {
        uint32_t entry = 0;
        for (int f = 0; f < kForms && !entry; ++f)
            if (!remaining[size_t(f)].empty())
                entry = found[size_t(f)];
        m_working = Forms{};
        for (int f = 0; f < kForms; ++f) {
            // Forms of other entries wait for a later pass, while a form found nowhere joins the
            // current one. Each pass takes at least one form, so the loop ends.
            if (remaining[size_t(f)].empty() || (found[size_t(f)] != 0 && found[size_t(f)] != entry))
                continue;
            m_working[size_t(f)] = remaining[size_t(f)];
            remaining[size_t(f)].clear();
        }
        int rc = 0;
        if (entry) {
            rc = MergeIntoEntry(entry);
        } else {
            TDBMSimpSynonyms set;
            for (int f = 0; f < kForms; ++f)
                if (!m_working[size_t(f)].empty())
                    set.GetSlot(f) = NewTerm(m_working[size_t(f)]);
            rc = AddEntry(*m_destination, set);
        }
        // The first failure is the one reported, and the loop goes on so that the remaining
        // entries still get their forms.
        if (rc != 0 && first == 0)
            first = rc;
    }
    return first;
}

// ---- a synonym set of any index ----

namespace {

int AddSynonymToEntry(TDBMSimpKey &key, const std::string &text, int slot, uint32_t entry) {
    uint32_t holder = 0;
    // A term the index already holds stays where it is, even under another entry, and counts as
    // success.
    if (FindEqual(key, text, holder))
        return 0;
    TDBMSimpSynonyms set;
    // The set is read again for each term, so slots filled by earlier calls are seen as taken.
    if (int rc = key.GetSynonymsOfNumber(TDBMRecNum(entry), set))
        return rc;
    const int capacity = key.GetSynonymCapacity();
    int place = -1;
    if (capacity < TDBMSimpSynonyms::kSlots) {
        // Slots name forms here: only the term's own slot will do.
        if (slot < capacity && !set.GetSlot(slot))
            place = slot;
    } else {
        // The last slot is left out, as in the loops of CopySynonymSet.
        for (int s = 0; s < TDBMSimpSynonyms::kSlots - 1 && place < 0; ++s)
            if (!set.GetSlot(s))
                place = s;
    }
    // With no free place the term gets an entry of its own, in its own slot where the index has
    // that slot, else in slot 0.
    if (place < 0) {
        TDBMSimpSynonyms own;
        own.GetSlot(slot < capacity ? slot : 0) = NewTerm(text);
        return AddEntry(key, own);
    }
    set.GetSlot(place) = NewTerm(text);
    return key.SetSynonymsOfNumber(TDBMRecNum(entry), set);
}

} // namespace

// Adds the set's terms to the entry that already holds one of them, or makes a new entry when none
// is known. A key kind of -1 and a null database fall back to the values in `target`; -1 comes
// back when either is still missing.
int CopySynonymSet(SynonymCopyTarget &target, TDBMSimpSynonyms &set, int keyKind, TDBMDataBase *database) {
    if (keyKind == -1)
        keyKind = target.keyKind;
    if (!database)
        database = target.database;
    if (keyKind == -1 || !database)
        return -1;
    TDBMWriteBracket write(*database);
    if (write.BeginResult())
        return write.BeginResult();
    TDBMSimpKey *key = database->GetKey(keyKind);
    if (!key)
        return kDBMNotSupported;
    uint32_t entry = 0;
    bool known = false;
    // The first known term picks the entry. With slot 0 found in entry 8 and slot 1 in entry 20,
    // entry 8 is extended and the term of slot 1 stays in 20.
    for (int s = 0; s < TDBMSimpSynonyms::kSlots - 1 && !known; ++s)
        if (auto &term = set.GetSlot(s); term && !term->GetText().empty())
            known = FindEqual(*key, term->GetText(), entry);
    int rc = 0;
    if (!known) {
        // New terms are made from the texts, so the caller's set keeps its own and no number from
        // another index is carried over.
        TDBMSimpSynonyms copy;
        for (int s = 0; s < TDBMSimpSynonyms::kSlots - 1; ++s)
            if (auto &term = set.GetSlot(s); term && !term->GetText().empty())
                copy.GetSlot(s) = NewTerm(term->GetText());
        rc = copy.GetLastUsedSlot() < 0 ? 0 : AddEntry(*key, copy);
    } else {
        for (int s = 0; s < TDBMSimpSynonyms::kSlots - 1 && rc == 0; ++s)
            if (auto &term = set.GetSlot(s); term && !term->GetText().empty())
                rc = AddSynonymToEntry(*key, term->GetText(), s, entry);
    }
    // The bracket is ended after a failure too; the code of the copy outranks the code of the end.
    const int end = write.End();
    return rc != 0 ? rc : end;
}

// ---- importing a database's or a term list's periodicals ----

bool SplitTermListLine(const std::string &line, std::string &fullName, std::string &abbreviation) {
    // "Nature", a tab and "Nat." give a full name and an abbreviation. A line without a tab is an
    // abbreviation alone, and one with nothing but blanks answers false.
    const size_t tab = line.find('\t');
    fullName = tab == std::string::npos ? std::string() : Trimmed(line.substr(0, tab));
    abbreviation = Trimmed(tab == std::string::npos ? line : line.substr(tab + 1));
    return !fullName.empty() || !abbreviation.empty();
}

namespace {

int ImportTermList(const std::string &source, TDBMSimpKey &key, const journalcopy::Merger &merger,
                   const journalcopy::Progress &progress, int &failed) {
    std::ifstream in(source);
    if (!in) {
        UiMessageBox(
            StringFormat("The file %s cannot be opened.  The periodicals will not be copied into the "
                         "database.",
                         source.c_str()),
            MB_OK | MB_ICONERROR);
        return journalcopy::kSourceNotOpened;
    }
    // All lines are read first because the progress callback needs the total.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    bool cancelAll = false;
    CCopyJournalIndex copy(merger, &cancelAll);
    const int total = static_cast<int>(lines.size());
    // A cancel from the merger or the progress callback ends the loop without an error;
    // periodicals already copied are not taken back here.
    for (int i = 0; i < total && !cancelAll; ++i) {
        if (progress && !progress(i + 1, total))
            break;
        std::string full, abbreviation;
        // A blank line names no periodical: it is passed over, not stored as an empty one.
        if (!SplitTermListLine(lines[size_t(i)], full, abbreviation))
            continue;
        TDBMSimpSynonyms forms;
        if (!full.empty())
            forms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(full));
        // Equal names are stored once, as the full form. An empty abbreviation may be set here,
        // but Run treats it as absent.
        if (abbreviation != full)
            forms.GetSlot(1) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(abbreviation));
        std::string name;
        if (copy.Run(forms, &key, 0, &name) != 0)
            ++failed;
    }
    return 0;
}

int ImportDatabase(TDBMDataBase &from, TDBMSimpKey &key, const journalcopy::Merger &merger,
                   const journalcopy::Progress &progress, int &failed) {
    TDBMSimpKey *source = from.GetKey(TDBMDataBase::kKeyPeriodicals);
    // A source without a periodicals index has nothing to copy, which is no error.
    if (!source)
        return 0;
    CCopyJournalIndex copy(merger, nullptr);
    const int total = source->GetTermCount();
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i + 1, total))
            break;
        TDBMString text;
        TDBMRecNum number;
        TDBMSimpSynonyms forms;
        // The steps stop at the first that fails, so a periodical that cannot be read is not
        // passed to Run and is counted once.
        if (source->GetTermTextAt(i, text, number) != 0 || source->GetSynonymsOfNumber(number, forms) != 0 ||
            copy.Run(forms, &key, 0, nullptr) != 0)
            ++failed;
    }
    return 0;
}

} // namespace

int ImportJournalTermList(const std::string &source, TDBMDataBase &destination,
                          const journalcopy::Merger &merger, const journalcopy::Progress &progress,
                          CDBHDatabaseList *openDatabases, int *failed) {
    int failures = 0;
    // Set before the first return, so the caller's count is defined on the early exits too.
    if (failed)
        *failed = 0;
    TZorlDataBase probe;
    const bool isDatabase = probe.Exists(source) != 0;
    // The database test comes first, then ".pst" in any letter case. A ".pst" file that does not
    // exist passes here and is reported when ImportTermList tries to open it.
    if (!isDatabase && Lower(source).find(".pst") == std::string::npos) {
        UiMessageBox(StringFormat("The file %s cannot be found. The periodicals will not be copied into the "
                                  "database.",
                                  source.c_str()),
                     MB_OK | MB_ICONERROR);
        return journalcopy::kSourceNotFound;
    }
    TDBMSimpKey *key = destination.GetKey(TDBMDataBase::kKeyPeriodicals);
    if (!key)
        return kDBMNotSupported;

    // `from.db` stays null for a term list, and that decides below which import runs.
    CopySource from;
    if (isDatabase) {
        // The destination's own files under another spelling hold nothing new.
        std::error_code ec;
        if (std::filesystem::equivalent(source + ".vld", destination.GetPathString() + ".vld", ec))
            return 0;
        if (int rc = OpenCopySource(source, openDatabases, true,
                                    "The periodicals will not be copied into the database.", from);
            rc != 0)
            return rc;
    }
    int rc = 0;
    {
        // One bracket spans the whole import. It is ended by hand because its code is needed, and
        // that code counts only when the import itself gave none.
        TDBMWriteBracket write(destination);
        if (write.BeginResult()) {
            rc = write.BeginResult();
        } else {
            rc = from.db ? ImportDatabase(*from.db, *key, merger, progress, failures)
                         : ImportTermList(source, *key, merger, progress, failures);
            if (const int end = write.End(); rc == 0 && end != 0)
                rc = end;
        }
    }
    from.Close();
    // ImportTermList has already told the user about a file it could not open.
    if (rc != 0 && rc != journalcopy::kSourceNotOpened)
        UiMessageBox(StringFormat("The periodicals could not be copied into the database (error %d).", rc),
                     MB_OK | MB_ICONERROR);
    // Single failures do not change `rc`, so a result of 0 may come with a count above 0.
    TellFailures(failures);
    if (failed)
        *failed = failures;
    return rc;
}
