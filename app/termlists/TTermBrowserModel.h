// What the term browser window keeps apart from its controls: the tabs of the open
// database's term lists with the row remembered for each, the row moves held back while the
// synonym pane has unsaved edits, and the values the browser's commands build from the
// highlighted terms (Copy Field, Combine Terms, quick retrieval).
//
// Contract: rows and items are 0-based list positions; -1 means no row. Single thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TDBMDataBase;
class TDBMBaseRefFieldType;

class TTermBrowserModel {
public:
    // Highest number of terms Combine Terms takes at once.
    static constexpr int kCombineLimit = 25;
    static constexpr const char *kCombineLimitMessage = "You cannot combine more than 25 terms at once!";
    // Entries a repeating term field holds; Copy Field drops further terms.
    static constexpr int kFieldEntries = 256;
    // Name of the view over every open database.
    static constexpr const char *kAllDatabasesName = "All Databases";

    // The list kinds a database offers as tabs, in tab order: authors (all authors when the
    // database keeps that key), keywords, periodicals.
    static std::vector<int> TabKinds(const TDBMDataBase &db);
    // The reference field that holds a kind's terms (0 for none).
    static int FieldOfKind(int kind);

    // ---- tabs ----
    int GetKind() const { return fKind; }
    // Stores `currentItem` as the old kind's remembered row and answers the row to show in
    // the new kind's list of `rowCount` rows (its remembered row, the first when that lies
    // beyond the list, -1 for an empty list).
    int SwitchTab(int newKind, int currentItem, int rowCount);

    // ---- held-back moves ----
    enum PromptAnswer { kSaved, kDiscarded, kCancelled };
    // A request to move from `from` to `wanted`: answers true when the move may happen now;
    // false when it is held back because synonym edits are unsaved.
    bool RequestMove(int from, int wanted, bool synonymsModified);
    bool HasHeldMove() const { return fHeld; }
    // After the save prompt: the row the list moves to (the wanted row clamped to the last of
    // `rowCount` rows, or the starting row after Cancel); the held move is then forgotten.
    int ResolveHeldMove(PromptAnswer answer, int rowCount);

    // ---- commands ----
    static bool CanCombine(int highlightedCount) { return highlightedCount <= kCombineLimit; }
    // The field value Copy Field hands to the field-assign dialog for the highlighted terms:
    // periodicals and reference IDs take the last term, years the number of the last term,
    // other kinds up to 256 entries in order.
    static std::unique_ptr<TDBMBaseRefFieldType> BuildCopyField(int kind,
                                                                const std::vector<std::string> &terms);
    // The quick-retrieval text for terms joined by a connector ("AND"/"OR"): each term
    // in braces and escaped so that it finds exactly itself; an unreadable term (null)
    // enters as "{}".
    static std::string QuickRetrievalText(const std::vector<const std::string *> &terms,
                                          const std::string &connector);

private:
    int fKind = 0;
    std::map<int, int> fRemembered;
    bool fHeld = false;
    int fHeldFrom = -1;
    int fHeldWanted = -1;
};
