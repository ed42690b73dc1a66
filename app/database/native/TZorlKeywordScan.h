// TZorlKeywordScan: the keyword scan of a native database: finds, in the free-text fields of a
// reference or in one value, the phrases that are already keywords of the database (through
// the program-wide scanner cScanKey) and adds them to a keyword list; and sorts a reference's
// keyword field.
//
// Contract: each scan runs inside a read bracket of the database's transaction handler and
// answers the number of keywords added (ScanReference: a bracket's code when it could not
// begin; ScanField: 0 then). User-interface thread only.
#pragma once

class TDBMBaseRefFieldType;
class TDBMReference;
class TDBMRepeatingSimpKeyType;
class TZorlDBContext;
class TZorlDBMSimpKey;

class TZorlKeywordScan {
public:
    TZorlKeywordScan(TZorlDBContext &database, TZorlDBMSimpKey &keywords)
        : fDb(database), fKeywords(keywords) {}

    // Scans the free-text fields of `ref` into its keyword field.
    int ScanReference(TDBMReference &ref);
    // Scans `value` into `keywords`, made when null (the caller owns it).
    int ScanField(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords);
    static int SortKeywordField(TDBMReference &ref);

private:
    TZorlDBContext &fDb;
    TZorlDBMSimpKey &fKeywords;
};
