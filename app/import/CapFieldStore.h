// CCapFieldStore: the reference an import is building and the storing of parsed
// values into its fields by the kind of each destination field (texts, keywords,
// periodicals with their synonym forms, dates, reprint states, page ranges). Parts
// of a date, page range or reprint value are separated by the byte 0xFF. Problems
// with a value go to the owner's log. One store serves one import; the filter and
// the target are borrowed from the engine.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "CapModel.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

class ICapParseHost;

// The byte that separates the parts of a date, page range or reprint value.
inline constexpr char kCapPartMark = '\xFF';

class CCapFieldStore {
public:
    explicit CCapFieldStore(ICapParseHost &host) : fHost(host) {}
    CCapFieldStore(const CCapFieldStore &) = delete;
    CCapFieldStore &operator=(const CCapFieldStore &) = delete;

    // Binds the store to the import's filter and target database.
    void Begin(CCapService *filter, TDBMDataBase *target);
    void SetAdditionalKeywords(const TDBMString keywords[5]);

    // A new, empty reference of `type` (the additional keywords put in, which alone
    // never make it storable); the former one is dropped.
    void StartReference(int type);
    void DiscardReference();
    TDBMReference *Reference() const { return fReference.get(); }
    // Whether a value was stored into the current reference.
    bool HasData() const { return fHasData != 0; }
    TDBMDataBase *Target() const { return fTarget; }
    TDBMDatabaseDef *DatabaseDef() const { return fDatabaseDef; }

    // True when the current reference's type uses `field` (0 and -1, no field, pass);
    // otherwise logs that the definition lacks it.
    bool AcceptsField(int field);
    // Stores one value into `info`'s destination field.
    void StoreFieldValue(const CCapTagInfo &info, std::string text);
    // Fills the defaults of the finished reference: the reprint status, keywords
    // from the scan and their sort when asked, the end page completed from the start.
    void CompleteReference(bool scanForKeywords, bool sortKeywords);

private:
    TDBMBaseRefFieldType *FieldValue(int field, const TDBMFieldDefType *def);
    int PrepareText(TDBMString &value, const TDBMFieldDefType *def);
    void ApplyTextStyles(TDBMString &value);
    int StoreText(int field, const std::string &text, const TDBMFieldDefType *def);
    int StoreKeyword(int field, const std::string &text, const TDBMFieldDefType *def, bool convert);
    int StorePeriodical(int field, const std::string &text, const TDBMFieldDefType *def, int synonymType);
    void StoreDateForm(TVuzDate &date, const std::string &form);

    ICapParseHost &fHost;
    CCapService *fFilter = nullptr;
    TDBMDataBase *fTarget = nullptr;
    TDBMDatabaseDef *fDatabaseDef = nullptr;
    std::unique_ptr<TDBMReference> fReference;
    TDBMRefDefType *fTypeDef = nullptr;
    int fRefType = 0;
    int fHasData = 0;
    std::array<TDBMString, 5> fAdditionalKeywords;
};
