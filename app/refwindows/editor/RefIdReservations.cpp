// The process-wide table of reserved Ref IDs and the lookups of stored ones.
#include "RefIdReservations.h"

#include <cctype>
#include <map>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"

namespace {
// (database, normalised ID) -> the editor that holds it.
std::map<std::pair<const TDBMDataBase *, std::string>, const void *> &Table() {
    // The table is built on the first call, so it does not depend on the order in which static
    // objects start up. Entries leave it only through ReleaseRefIdReservation.
    static std::map<std::pair<const TDBMDataBase *, std::string>, const void *> table;
    return table;
}
} // namespace

std::string NormaliseRefId(TDBMDataBase &db, const std::string &text) {
    TDBMString t(text), plain;
    if (t.IsRTF())
        t = TDBMString(t.GetPlainText(plain, 1, 0));
    if (TDBMSimpKey *key = db.GetRefIDKey()) {
        key->NormaliseTermText(t);
        return t.GetString();
    }
    std::string s = t.GetString();
    // toupper is undefined for negative values, which a plain char may give for bytes above 127,
    // hence the cast to unsigned char first.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool ReserveRefId(TDBMDataBase &db, const std::string &text, const void *owner) {
    // emplace leaves an existing entry as it is, so it->second is the current holder. The same
    // owner may reserve again and gets true, but nothing is counted: one release ends the
    // reservation.
    auto [it, inserted] = Table().emplace(std::make_pair(&db, NormaliseRefId(db, text)), owner);
    return inserted || it->second == owner;
}

void ReleaseRefIdReservation(TDBMDataBase &db, const std::string &text, const void *owner) {
    auto it = Table().find({&db, NormaliseRefId(db, text)});
    // The owner test keeps one editor from dropping another's reservation; releasing an ID that is
    // not in the table does nothing.
    if (it != Table().end() && it->second == owner)
        Table().erase(it);
}

bool IsRefIdReservedByOther(TDBMDataBase &db, const std::string &text, const void *owner) {
    auto it = Table().find({&db, NormaliseRefId(db, text)});
    return it != Table().end() && it->second != owner;
}

uint32_t StoredRefIdOwner(TDBMDataBase &db, const std::string &text) {
    TDBMSimpKey *key = db.GetRefIDKey();
    if (!key || text.empty())
        return 0;
    TDBMString t(text);
    TDBMRecNum term;
    if (key->FindTermTextEqual(t, term) != 0)
        return 0;
    TDBMRecNum rec;
    if (key->GetFirstRecordOfTermNumber(term, rec) != 0)
        return 0xFFFFFFFFu; // held by the key without a posting: treat as taken
    return rec.Get();
}
