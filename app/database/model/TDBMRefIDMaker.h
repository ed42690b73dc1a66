// The one way a new reference ID is made, whoever asks (the import, the database handles,
// the reference editor): the database's reference-ID key proposes it, either as the next
// free number or from the year of the reference's publication date and its first author.
//
// Contract: answers 0, or kDBMNotSupported when the key makes no IDs (`out` is then left as
// it was). Inside whatever bracket the caller holds; the key takes its own read bracket.
#pragma once

#include "database/model/TDBMString.h"

class TDBMBasicSimpKeyType;
class TDBMReference;
class TDBMSimpKey;

// The year of the publication date (field 5) written whole, or "" when there is none.
TDBMString ReferenceIDYearText(const TDBMReference &ref);
// The text of the first author (field 4) as stored, or "" when there is none.
TDBMString ReferenceIDAuthorText(const TDBMReference &ref);

int MakeNewReferenceID(TDBMSimpKey &key, const TDBMReference &ref, bool numeric, TDBMBasicSimpKeyType &out);
