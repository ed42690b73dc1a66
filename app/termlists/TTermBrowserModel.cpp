/*
 * Turns the term browser's tab changes, row moves and commands into plain values. A row move asked
 * for while synonym edits are unsaved is held by RequestMove and ended by ResolveHeldMove once the
 * prompt is answered. SwitchTab keeps one row per kind, and the static functions use no stored
 * state.
 */
#include "termlists/TTermBrowserModel.h"

#include <algorithm>
#include <cstdlib>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "termlists/TermRetrievalText.h"

std::vector<int> TTermBrowserModel::TabKinds(const TDBMDataBase &db) {
    std::vector<int> kinds;
    if (db.HasKey(TDBMDataBase::kKeyAllAuthors))
        kinds.push_back(TDBMDataBase::kKeyAllAuthors);
    else if (db.HasKey(TDBMDataBase::kKeyPrimaryAuthors))
        kinds.push_back(TDBMDataBase::kKeyPrimaryAuthors);
    for (int kind : {TDBMDataBase::kKeyKeywords, TDBMDataBase::kKeyPeriodicals})
        if (db.HasKey(kind))
            kinds.push_back(kind);
    return kinds;
}

int TTermBrowserModel::FieldOfKind(int kind) {
    // Indexed by kind: entry 0 is a filler, and kinds 1 and 8 share field 4.
    static const int kFields[] = {0, 4, 7, 11, 14, 24, 5, 2, 4};
    return kind >= 1 && kind <= 8 ? kFields[kind] : 0;
}

int TTermBrowserModel::SwitchTab(int newKind, int currentItem, int rowCount) {
    // Kind 0 means no tab was shown yet, so there is no row to keep.
    if (fKind)
        fRemembered[fKind] = currentItem;
    fKind = newKind;
    if (rowCount <= 0)
        return -1;
    auto it = fRemembered.find(newKind);
    const int row = it == fRemembered.end() ? 0 : it->second;
    // The list may be shorter than when the row was stored: row 9 remembered for a list of 5 gives
    // row 0, as does a remembered -1.
    return row >= 0 && row < rowCount ? row : 0;
}

bool TTermBrowserModel::RequestMove(int from, int wanted, bool synonymsModified) {
    if (!synonymsModified)
        return true;
    // Only the first held request sets the start: moves 2 to 5 and then 5 to 7 leave start 2 and
    // target 7, so Cancel goes back to 2.
    if (!fHeld)
        fHeldFrom = from;
    fHeld = true;
    fHeldWanted = wanted;
    return false;
}

int TTermBrowserModel::ResolveHeldMove(PromptAnswer answer, int rowCount) {
    const int from = fHeldFrom, wanted = fHeldWanted;
    fHeld = false;
    fHeldFrom = fHeldWanted = -1;
    if (rowCount <= 0)
        return -1;
    const int row = answer == kCancelled ? from : wanted;
    return std::clamp(row, 0, rowCount - 1);
}

std::unique_ptr<TDBMBaseRefFieldType>
TTermBrowserModel::BuildCopyField(int kind, const std::vector<std::string> &terms) {
    switch (kind) {
    case TDBMDataBase::kKeyPeriodicals: {
        auto value = std::make_unique<TDBMJournalType>();
        if (!terms.empty())
            value->SetText(TDBMString(terms.back()));
        return value;
    }
    case TDBMDataBase::kKeyRefIDs: {
        auto value = std::make_unique<TDBMRefLabelType>();
        if (!terms.empty())
            value->SetText(TDBMString(terms.back()));
        return value;
    }
    case TDBMDataBase::kKeyYears: {
        auto value = std::make_unique<TDBMPubDateType>();
        if (!terms.empty()) {
            TVuzDate date;
            // atoi gives 0 for text that does not begin with a number, so such a term still sets a
            // year.
            date.SetYearWithCentury(int16_t(std::atoi(terms.back().c_str())), 0);
            value->SetDate(date);
        }
        return value;
    }
    default: {
        auto value = std::make_unique<TDBMRepeatingSimpKeyType>();
        // A negative AddTerm result ends the copy; the terms added before it stay in the value.
        for (const std::string &t : terms)
            if (value->AddTerm(TDBMBasicSimpKeyType(TDBMString(t))) < 0)
                break;
        return value;
    }
    }
}

std::string TTermBrowserModel::QuickRetrievalText(const std::vector<const std::string *> &terms,
                                                  const std::string &connector) {
    std::string out;
    for (const std::string *t : terms) {
        // Even an empty term writes "{}", so `out` is empty only before the first term.
        if (!out.empty())
            out += " " + connector + " ";
        out += "{" + (t ? EscapeRetrievalText(*t) : std::string()) + "}";
    }
    return out;
}
