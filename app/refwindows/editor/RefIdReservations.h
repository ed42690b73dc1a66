// Ref IDs that open editors have handed out but not yet stored, per database: an ID
// reserved by one editor is never proposed to, or stored by, another. Comparisons use
// the Ref ID key's normalised form (NormaliseRefId).
//
// Thread: user-interface thread (no lock).
#pragma once

#include <string>

class TDBMDataBase;

// The key's normalised form of an ID text (upper case by the key's rule); the plain
// upper-case text when the database has no Ref ID key.
std::string NormaliseRefId(TDBMDataBase &db, const std::string &text);
// Reserves for `owner`; false when another owner holds it.
bool ReserveRefId(TDBMDataBase &db, const std::string &text, const void *owner);
void ReleaseRefIdReservation(TDBMDataBase &db, const std::string &text, const void *owner);
bool IsRefIdReservedByOther(TDBMDataBase &db, const std::string &text, const void *owner);
// The record that stores the ID in the database (0: none).
uint32_t StoredRefIdOwner(TDBMDataBase &db, const std::string &text);
