// Change events: one process-wide broadcast of database opens, closes, changes
// by other program instances and reference additions, updates and deletions.
// A client receives events exactly while it exists: its constructor registers
// it with the process-wide source and its destructor removes it.
//
// Contract: broadcasts call the clients in registration order; a client may add
// or remove clients (itself or others) while it is being called: removed
// clients are not called again, and the list stays sound. The source lives from
// first use to program exit. User-interface thread only.
#pragma once

#include <list>

class TDBMDataBase;
class TDBMReference;

class IDatabaseEventClient {
public:
    IDatabaseEventClient();
    IDatabaseEventClient(const IDatabaseEventClient &);
    IDatabaseEventClient &operator=(const IDatabaseEventClient &) = default;

    virtual void OnDatabaseOpened(TDBMDataBase * /*db*/) {}
    virtual void OnDatabaseClosed(TDBMDataBase * /*db*/) {}
    // Another program instance changed the shared database.
    virtual void OnDatabaseChanged(TDBMDataBase * /*db*/) {}
    virtual void OnReferenceAdded(TDBMDataBase * /*db*/, TDBMReference * /*ref*/) {}
    virtual void OnReferenceUpdated(TDBMDataBase * /*db*/, TDBMReference * /*before*/,
                                    TDBMReference * /*after*/) {}
    virtual void OnReferenceDeleted(TDBMDataBase * /*db*/, TDBMReference * /*ref*/) {}
    virtual ~IDatabaseEventClient();
};

class IDatabaseEventSource {
public:
    virtual void NotifyDatabaseOpened(TDBMDataBase *db) = 0;
    virtual void NotifyDatabaseClosed(TDBMDataBase *db) = 0;
    virtual void NotifyDatabaseChanged(TDBMDataBase *db) = 0;
    virtual void NotifyReferenceAdded(TDBMDataBase *db, TDBMReference *ref) = 0;
    virtual void NotifyReferenceUpdated(TDBMDataBase *db, TDBMReference *before, TDBMReference *after) = 0;
    virtual void NotifyReferenceDeleted(TDBMDataBase *db, TDBMReference *ref) = 0;
    virtual void AddClient(IDatabaseEventClient *client) = 0;
    virtual void RemoveClient(IDatabaseEventClient *client) = 0;

protected:
    ~IDatabaseEventSource() = default;
};

class CDatabaseEventSource : public IDatabaseEventSource {
public:
    CDatabaseEventSource() = default;
    ~CDatabaseEventSource();

    void NotifyDatabaseOpened(TDBMDataBase *db) override;
    void NotifyDatabaseClosed(TDBMDataBase *db) override;
    void NotifyDatabaseChanged(TDBMDataBase *db) override;
    void NotifyReferenceAdded(TDBMDataBase *db, TDBMReference *ref) override;
    void NotifyReferenceUpdated(TDBMDataBase *db, TDBMReference *before, TDBMReference *after) override;
    void NotifyReferenceDeleted(TDBMDataBase *db, TDBMReference *ref) override;
    // Appends the client (a client registered twice is called twice).
    void AddClient(IDatabaseEventClient *client) override;
    // Removes every entry that holds the client.
    void RemoveClient(IDatabaseEventClient *client) override;
    int GetClientCount() const;

private:
    template <class F> void Broadcast(F call);

    std::list<IDatabaseEventClient *> fClients; // null: removed during a broadcast
    int fBroadcasting = 0;
};

// The process-wide source, made on first use; null once it has been destroyed
// at program exit.
CDatabaseEventSource *GetDatabaseEventSource();
