// Copy Periodicals: the journal list of one database (each journal with its four name forms)
// copied into another. A journal whose names the target does not know becomes a new journal
// there; a journal the target knows by one of its names gets the forms it lacks in the slots
// that are free, as long as no other journal of the target uses that name. Nothing of the
// target is removed or renamed.
//
// Contract: answers 0 or the first code of either database; the target is changed inside one
// write bracket. `added` counts new journals, `extended` journals that got forms.
#pragma once

#include <string>
#include <vector>

class TDBMDataBase;

struct PeriodicalCopyResult {
    int added = 0;
    int extended = 0;
};

int CopyPeriodicals(TDBMDataBase &from, TDBMDataBase &to, PeriodicalCopyResult &result);

// The term-list files a folder offers as copy sources: each file whose name contains ".pst",
// named by the part before the first ".pst", in name order.
std::vector<std::string> ListPeriodicalTermLists(const std::string &folder);
