// CBatchCommands: Tools > Batch Operations: the duplicate search over a reference range,
// whose groups fill the Duplicates list, and the keyword scan and keyword list sort. Each
// is enabled while a database is open.
//
// Thread: user-interface thread.
#pragma once

class CCmdTarget;
class IShellServices;

class CBatchCommands {
public:
    explicit CBatchCommands(IShellServices &services) : m_services(services) {}
    ~CBatchCommands();
    CBatchCommands(const CBatchCommands &) = delete;
    CBatchCommands &operator=(const CBatchCommands &) = delete;

    // Maps the three commands and takes the duplicate groups of every batch search.
    void Register(CCmdTarget &commands);

private:
    IShellServices &m_services;
};
