// XML records import: stores the records of an XML records document as new
// references of a database, or reads one record into an existing reference.
//
// Contract: the database stays the caller's, open for writing. Each import says
// how many records it stored, how many the duplicate test refused and how many
// could not be stored, and why a document was refused. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CStyledString.h"

class QVWRT_Document;
class TDBMDataBase;
class TDBMReference;

struct CXmlImportOptions {
    // Keep a record's "rec-number" as its reference ID when the database accepts it.
    bool retainReferenceIds = false;
    // Answers true when a new reference counts as a duplicate and must not be stored.
    std::function<bool(const TDBMReference &)> duplicateTest;
};

struct CXmlImportResult {
    int records = 0;    // "record" elements read
    int stored = 0;     // references added
    int duplicates = 0; // refused by the duplicate test
    int failed = 0;     // the database refused to store them
    std::string error;  // why the document was refused, or why the import stopped (a full disk)
    bool Ok() const { return error.empty() && failed == 0; }
};

// Builds one reference from field texts by the database definition's field kinds.
class CXmlRecordBuilder {
public:
    explicit CXmlRecordBuilder(TDBMDataBase &db);
    ~CXmlRecordBuilder();

    // A new reference of `refType`; 0 and numbers above 35 become the generic type.
    void CreateReference(int refType);
    TDBMReference *GetReference() const { return fRef.get(); }
    std::unique_ptr<TDBMReference> TakeReference() { return std::move(fRef); }
    // Adds the text to the field as its kind reads it (lists get one entry per line).
    void SetFieldText(int field, const CStyledString &text);
    void SetReprint(int status, const std::string &date);
    // A name of the reference's periodical: 0 full, 1 to 3 the abbreviations. Store gives
    // the periodical's entry the names it has no form for yet.
    void SetPeriodicalName(int variant, const CStyledString &text);
    // Reference ID (kept when `keepGivenId` and free, else a new number), then
    // added. 0 or the database's code; `recOut` the new record number.
    int Store(bool keepGivenId, uint32_t &recOut);

private:
    int FieldKind(int field) const;
    void StorePeriodicalNames();
    TDBMDataBase &fDb;
    std::string fPeriodicalNames[4];
    std::unique_ptr<TDBMReference> fRef;
};

class CXmlRecordImport {
public:
    CXmlRecordImport();
    ~CXmlRecordImport();
    CXmlImportResult ImportFile(TDBMDataBase &db, const std::string &path, const CXmlImportOptions &options);
    CXmlImportResult ImportBuffer(TDBMDataBase &db, const void *bytes, size_t length,
                                  const CXmlImportOptions &options);
    // Reads the first record of the buffer into `ref`: fields present in the XML
    // replace the reference's; others stay. False with `error` on a bad document.
    bool ReadRecordInto(TDBMDataBase &db, TDBMReference &ref, const void *bytes, size_t length,
                        std::string &error);

private:
    CXmlImportResult ImportDocument(TDBMDataBase &db, const CXmlImportOptions &options);
    std::unique_ptr<QVWRT_Document> fDoc;
};
