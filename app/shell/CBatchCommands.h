// CBatchCommands: Tools > Batch Operations: the duplicate search over a reference range,
// whose groups fill the Duplicates list, and the keyword scan and keyword list sort. Each
// is enabled while a database is open.
//
// Thread: user-interface thread.
#pragma once

#include "CShellCommandSet.h"

class CBatchCommands : public CShellCommandSet {
public:
    using CShellCommandSet::CShellCommandSet;
    ~CBatchCommands() override;

    // Maps the three commands and takes the duplicate groups of every batch search.
    void Register(CCmdTarget &commands) override;
};
