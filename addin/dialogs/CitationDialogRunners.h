// What the add-in's commands call to open the citation dialogs: each runs one modally over
// the current server and answers true on OK with the results filled in.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "EditCitationDialog.h"

#include <string>
#include <vector>

namespace penroost {

// Find Citation(s): groupCount is the size of the group at the insertion point.
bool RunFindCitationsDialog(int groupCount, const std::u16string &searchText, WT::IMDLSink *documentSink,
                            std::vector<WT::Citation> &chosen);
// Find Figure(s).
bool RunFindFiguresDialog(const std::u16string &searchText, WT::IMDLSink *documentSink,
                          std::vector<WT::Figure> &chosen);
// Edit Citation(s): the items are replaced by the edited ones on OK only.
bool RunEditCitationsDialog(int selected, std::vector<EditCitationItem> &items);
// Insert Note.
bool RunInsertNoteDialog(std::u16string &note);
// Makes the matching of temporary citations ask through the find-citation dialog.
void InstallCitationChooser();

} // namespace penroost
