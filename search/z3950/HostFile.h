// The host file (the user's hosts, their databases and search fields, as tagged
// values in the archive form) and the saved logins kept apart from it in the
// per-user settings, protected. Runs on the caller's thread.
//
// File: int32 host count, then per host: byte 0, tagged values, tag 4.
// Tag rule: one tag byte; tags 127-255 carry a text, 0-126 an int32, except
// tag 12 (int64), tag 134 (bit-set text), tag 1 (a database record follows),
// tag 13 (int32 count then that many search-field records) and tag 4 (end, no value).
//   host:     128 name, 129 description, 130 address, 131 location, 132 library type,
//             133 URL, 5 port, 6 setting 6, 8 test status, 10 setting 10,
//             11 search each database, 12 setting 12, 134 options, 21 requires user
//             name, 136 user name, 22 requires password, 137 password (always
//             empty), 1 database..., 4
//   database: 128 name, 129 description, 7 record type, 23 character set,
//             138 format, 13 search fields, 4
//   field:    135 name (63 chars kept), 14 normaliser, 15 use, 16 relation,
//             17 position, 18 structure, 19 truncation, 20 completeness, 4
#pragma once

#include "HostDefs.h"

#include <cstdint>
#include <string>

class CArchiveReader;
class CArchiveWriter;

// The largest host file read: real ones hold some hundred hosts in well under a megabyte.
constexpr uint64_t kMaxHostFileBytes = uint64_t(64) << 20;

// Replaces the list's hosts with those of the host file, then reads the saved logins.
// False (with the reason in `error`) when the file cannot be read, is larger than
// kMaxHostFileBytes or is damaged; hosts read before the damage stay in the list. A missing
// file is created empty. Reading takes time linear in the file's size.
bool LoadHosts(CHostArray &hosts, std::string *error = nullptr);
// Writes the saved logins, then the host file (atomically: temp file and rename).
bool SaveHosts(CHostArray &hosts, std::string *error = nullptr);

// Codec of the file body, used by LoadHosts/SaveHosts and by tests.
void WriteHostFile(const CHostArray &hosts, CArchiveWriter &ar);
void ReadHostFile(CHostArray &hosts, CArchiveReader &ar); // throws CArchiveError

void LoadLogins(CHostArray &hosts);

// What became of a login to be remembered.
enum class LoginSave {
    Saved,       // stored (an empty login counts: there is nothing to store)
    LineBreak,   // holds a CR or LF, which the saved form could not give back
    NotProtected // no usable per-user key: logins are never stored unprotected
};
// Rewrites the whole logins section. A login that cannot be stored keeps the value
// stored before; when the key is unusable the person is told (FrwgDialogs().message).
// An empty login whose stored value cannot be opened (it was sealed under a key that is
// unusable now) keeps that value too.
// False when any login was not stored.
bool SaveLogins(const CHostArray &hosts);
// Writes the one value of a host; nothing is written unless the answer is Saved. The
// person is told when the key is unusable.
LoginSave SaveLogin(const CHost &host);
bool IsStorableLogin(const std::string &userName, const std::string &password);

// The marked list: per database byte 1, host address, host port, database name; then byte 0.
void StoreMarkedList(const CDatabaseArray &list, CArchiveWriter &ar);
void LoadMarkedList(CDatabaseArray &list, const CHostArray &hosts, CArchiveReader &ar);

extern const char kHostFileSection[]; // "Farrowgate API\HostFile"
