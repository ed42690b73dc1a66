// The process-wide change-event source. Entries removed while a broadcast runs
// are blanked and swept afterwards, so that any client may unregister itself or
// another client from inside a notification.
#include "database/model/TDBMEvents.h"

#include <iterator>
#include <memory>

namespace {
// Clients enlist and leave through their own constructors and destructors, and each Notify method
// hands a lambda to Broadcast, which walks the shared list. They reach the source through
// GetDatabaseEventSource and must test its answer for null, since a client with static lifetime
// can outlive the source. A depth counter decides whether a removal may unlink its entry at once.
bool gSourceGone = false;

struct SourceHolder {
    std::unique_ptr<CDatabaseEventSource> source = std::make_unique<CDatabaseEventSource>();
    ~SourceHolder() {
        source.reset();
        // A plain bool has no destructor, so it stays readable while later static objects are
        // destroyed and ask for the source.
        gSourceGone = true;
    }
};
} // namespace

CDatabaseEventSource *GetDatabaseEventSource() {
    if (gSourceGone)
        return nullptr;
    static SourceHolder holder;
    return holder.source.get();
}

IDatabaseEventClient::IDatabaseEventClient() {
    if (CDatabaseEventSource *s = GetDatabaseEventSource())
        s->AddClient(this);
}

// The copy enlists itself under its own address; a defaulted copy constructor would leave it
// unregistered.
IDatabaseEventClient::IDatabaseEventClient(const IDatabaseEventClient &) : IDatabaseEventClient() {}

IDatabaseEventClient::~IDatabaseEventClient() {
    if (CDatabaseEventSource *s = GetDatabaseEventSource())
        s->RemoveClient(this);
}

CDatabaseEventSource::~CDatabaseEventSource() = default;

void CDatabaseEventSource::AddClient(IDatabaseEventClient *client) {
    if (client)
        fClients.push_back(client);
}

void CDatabaseEventSource::RemoveClient(IDatabaseEventClient *client) {
    for (auto it = fClients.begin(); it != fClients.end();) {
        if (*it == client) {
            // Unlinking now could invalidate the iterator a running Broadcast holds as its next
            // step.
            if (fBroadcasting) {
                *it = nullptr;
                ++it;
            } else {
                it = fClients.erase(it);
            }
        } else {
            ++it;
        }
    }
}

int CDatabaseEventSource::GetClientCount() const {
    int n = 0;
    for (IDatabaseEventClient *c : fClients)
        if (c)
            ++n;
    return n;
}

template <class F> void CDatabaseEventSource::Broadcast(F call) {
    ++fBroadcasting;
    for (auto it = fClients.begin(); it != fClients.end();) {
        // The successor is fixed before the call, so a client appended during the last entry's
        // call waits for the next broadcast.
        auto next = std::next(it);
        if (IDatabaseEventClient *c = *it)
            call(c);
        it = next;
    }
    // Broadcasts may nest: an inner one lowers the depth from 2 to 1 and must not sweep, because
    // the outer loop still holds iterators into the list.
    if (--fBroadcasting == 0)
        fClients.remove(nullptr);
}

void CDatabaseEventSource::NotifyDatabaseOpened(TDBMDataBase *db) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnDatabaseOpened(db); });
}
void CDatabaseEventSource::NotifyDatabaseClosed(TDBMDataBase *db) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnDatabaseClosed(db); });
}
void CDatabaseEventSource::NotifyDatabaseChanged(TDBMDataBase *db) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnDatabaseChanged(db); });
}
void CDatabaseEventSource::NotifyReferenceAdded(TDBMDataBase *db, TDBMReference *ref) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnReferenceAdded(db, ref); });
}
void CDatabaseEventSource::NotifyReferenceUpdated(TDBMDataBase *db, TDBMReference *before,
                                                  TDBMReference *after) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnReferenceUpdated(db, before, after); });
}
void CDatabaseEventSource::NotifyReferenceDeleted(TDBMDataBase *db, TDBMReference *ref) {
    Broadcast([&](IDatabaseEventClient *c) { c->OnReferenceDeleted(db, ref); });
}
