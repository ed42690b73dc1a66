// The native database's term keys.
#include "database/native/TZorlKeySet.h"

#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlFileTable.h"

// Makes the five term keys of one database context, owns them and hands them out by key kind. Bind
// gives the keys their engine numbers from the file table, and Unbind puts -1 in place of each
// number. The reference ID key is the odd one: Get, Bind, Unbind and DropCursors all go to its
// helper and not to the key object itself, so it is the helper that keeps step with the other four
// keys.
TZorlKeySet::TZorlKeySet(TZorlDBContext *database)
    : fAuthors(std::make_unique<TZorlDBMSimpKey>(database, TDBMDataBase::kKeyAllAuthors, 1)),
      fKeywords(std::make_unique<TZorlDBMSimpKey>(database, TDBMDataBase::kKeyKeywords, 0)),
      fJournals(std::make_unique<TZorlDBMJournalSimpKey>(database)),
      fYears(std::make_unique<TZorlDBMPubDateSimpKey>(database)),
      fRefIDs(std::make_unique<TZorlDBMRefIDSimpKey>(database, TDBMDataBase::kKeyRefIDs)) {}

TZorlKeySet::~TZorlKeySet() = default;

TZorlDBMRefIDSimpKeyHelper &TZorlKeySet::RefIDHelper() const {
    return *fRefIDs->GetHelper();
}

TZorlDBMSimpKey *TZorlKeySet::Get(int keyKind) const {
    switch (keyKind) {
    case TDBMDataBase::kKeyAllAuthors:
    case TDBMDataBase::kKeyPrimaryAuthors:
    case TDBMDataBase::kKeySecondaryAuthors:
    case TDBMDataBase::kKeySeriesAuthors:
        return fAuthors.get();
    case TDBMDataBase::kKeyKeywords:
        return fKeywords.get();
    case TDBMDataBase::kKeyPeriodicals:
        return fJournals.get();
    case TDBMDataBase::kKeyYears:
        return fYears.get();
    case TDBMDataBase::kKeyRefIDs:
        return fRefIDs->GetHelper();
    default:
        return nullptr;
    }
}

void TZorlKeySet::Bind(const TZorlFileTable &files) {
    // The sequence index, data file and reference set numbers are common to all five keys; only
    // the third argument, the key's own file, differs.
    const int seq = files.GetFileNumber(TZorlFileTable::kSeqIndex);
    const int data = files.GetFileNumber(TZorlFileTable::kDataFile);
    const int refSet = files.GetFileNumber(TZorlFileTable::kRefSet);
    fAuthors->Bind(seq, data, files.GetFileNumber(TZorlFileTable::kAuthors), refSet);
    fKeywords->Bind(seq, data, files.GetFileNumber(TZorlFileTable::kKeywords), refSet);
    fJournals->Bind(seq, data, files.GetFileNumber(TZorlFileTable::kJournal), refSet);
    fYears->Bind(seq, data, files.GetFileNumber(TZorlFileTable::kPubYear), refSet);
    fRefIDs->GetHelper()->Bind(seq, data, files.GetFileNumber(TZorlFileTable::kRefID), refSet);
}

void TZorlKeySet::Unbind() {
    // The cast gives the braced list one element type, without which the range loop could not
    // deduce it: the helper's pointer type differs from that of the other four.
    for (TZorlDBMSimpKey *key : {fAuthors.get(), fKeywords.get(), fJournals.get(), fYears.get(),
                                 static_cast<TZorlDBMSimpKey *>(fRefIDs->GetHelper())})
        key->Bind(-1, -1, -1, -1);
}

void TZorlKeySet::DropCursors() {
    for (TZorlDBMSimpKey *key : {fAuthors.get(), fKeywords.get(), fJournals.get(), fYears.get(),
                                 static_cast<TZorlDBMSimpKey *>(fRefIDs->GetHelper())})
        key->DropCursor();
}
