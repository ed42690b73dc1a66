// The native database's journal key: one term per journal, its synonyms chosen by the
// value's attribute (full name and abbreviations), commas kept.
#include "database/native/TZorlDBMSimpKey.h"

TDBM_IMPLEMENT_CLASS(TZorlDBMJournalSimpKey, TZorlDBMSimpKey)

TZorlDBMJournalSimpKey::TZorlDBMJournalSimpKey(TZorlDBContext *database) : TZorlDBMSimpKey(database, 3, 0) {
    fByAttribute = true;
    fForms.SetCollapseCommas(false);
}
