// Reads the "ReferenceEdit" values that the batch commands and the reference editor share.
#include "RefEditSettings.h"

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "ui_strings.h"

// The value names go into the string table before the reads, because the reads name their section
// and value by id alone.
RefEditSettings LoadReferenceEditSettings() {
    RefEditSettings r;
    CZorlSettings *s = GetAppSettings();
    if (!s)
        return r;
    CStringTable &t = CStringTable::Instance();
    const std::pair<unsigned, const char *> names[] = {
        {kRefEditValAutoAssign, "Ref ID Auto-assign"},
        {kRefEditValScanKeywords, "Scan for Keywords"},
        {kRefEditValCheckDup, "Check Dup Ref"},
        {kRefEditValDupOwnDb, "Dup Check against own db only"},
        {kRefEditValRefIdMode, "Ref ID Mode"},
        {kRefEditValSortKeywords, "Sort Keyword List"},
    };
    // An id the table already holds keeps its text, so a repeated call adds nothing.
    for (const auto &[id, name] : names)
        if (!t.Contains(id))
            t.Add(id, name);
    const unsigned sec = shellstr::kSecReferenceEdit;
    s->GetProfileInt(sec, kRefEditValAutoAssign, r.autoAssignRefId);
    s->GetProfileInt(sec, kRefEditValScanKeywords, r.scanKeywords);
    s->GetProfileInt(sec, kRefEditValCheckDup, r.checkDuplicates);
    s->GetProfileInt(sec, kRefEditValDupOwnDb, r.dupOwnDbOnly);
    int refIdMode = 0;
    s->GetProfileInt(sec, kRefEditValRefIdMode, refIdMode);
    // The stored mode is turned round: 0 gives numericRefIds 1, and any other number gives 0. The
    // local starts at 0, so a read that leaves it untouched ends at 1, the same as the struct's
    // default.
    r.numericRefIds = refIdMode == 0 ? 1 : 0;
    s->GetProfileInt(sec, kRefEditValSortKeywords, r.sortKeywords);
    return r;
}
