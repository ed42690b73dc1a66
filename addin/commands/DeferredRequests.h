// What the desktop programs' automation objects queue: each request becomes one deferred
// action (CommandDispatcher.h) that runs from the message loop, in the order the requests
// came, with copies of the values the request carried.
//
// Thread: user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace penroost {

// The changed record's values (four strings from the sibling program with match flag 0,
// six from this product with match flag 1), handed to the citation update.
using ChangedRecordHandler = std::function<void(const std::vector<std::u16string> &values, int matchFlag)>;
void SetChangedRecordHandler(ChangedRecordHandler handler);

// The open citation search dialog, when one is open: it repeats its search in refresh mode.
class ISearchRefreshTarget {
public:
    virtual ~ISearchRefreshTarget() = default;
    virtual void RefreshSearch() = 0;
};
void SetOpenSearchDialog(ISearchRefreshTarget *dialog);
ISearchRefreshTarget *OpenSearchDialog();

// Style-list refreshes go to the ribbon (HostAccess.h).
void QueueInsertCitations();
void QueueFormatBibliography();
void QueueDisplayAddinPrefs();
void QueueImportTravelingLibrary();
void QueueNotifyChangedRecord(std::vector<std::u16string> values, int matchFlag);
void QueueNotifyChangedStyles();
void QueueNotifyDBStatusChanged();

} // namespace penroost
