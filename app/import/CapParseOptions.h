// Parse options of filter tags: the settings of the parse methods that have
// any (case conversion, key and author separators, periodical forms, reprint
// identifiers, source subfields), and the base of the old filter components.
//
//   method  options class           values in the filter file, in order
//   1       CCapNormalParse         raw byte case conversion
//   2, 3    CCapMultiKeyParse       raw byte case; block key separator; block space
//   4       CCapPeriodicalParse     raw byte case; raw byte synonym type; block
//                                   space; block period
//   5       CCapReprintParse        flag status; [block not in file, in file, on
//                                   request]; flag request date; [block date
//                                   begins, date ends]
//   6       CCapSourceParse         int16 n; n tags; n tag infos; flag in order
//
// Contract: an options object belongs to its tag definition. Read and Write
// return 0 or an import status. Not thread-safe.
#pragma once

#include "CapModel.h"

class CCapVer100NoiseArrayType;

// Case conversions.
enum CapCaseConversion { kCaseNone = 0, kCaseUpper, kCaseLower, kCaseSentence, kCaseTitle, kCaseAuthor };

class CCapBaseType {
public:
    virtual ~CCapBaseType() = default;
    virtual int Read(CCapReader &in) = 0;
    virtual int Write(CCapWriter &out) const = 0;
    virtual void Clear() {}
    // Fills the settings from a component of an old filter; `kind` is the old
    // item's kind (the periodical form depends on it). Returns 0.
    virtual int ConvertOld(const CCapBaseType &old, int kind) { return 0; }
    // Copies the settings of an object of the same class.
    virtual void Assign(const CCapBaseType &other) {}
    // Answered by the old components only.
    virtual int IsTagRemoved() const { return 0; }
    virtual const uint8_t *GetEndsWith() const { return nullptr; }
    virtual const CCapVer100NoiseArrayType *GetReplaceItems() const { return nullptr; }
};

class CCapNormalParse : public CCapBaseType {
public:
    int Read(CCapReader &in) override;
    int Write(CCapWriter &out) const override;
    int ConvertOld(const CCapBaseType &old, int kind) override;
    void Assign(const CCapBaseType &other) override;
    uint8_t fCase = 0;
};

class CCapMultiKeyParse : public CCapNormalParse {
public:
    CCapMultiKeyParse();
    int Read(CCapReader &in) override;
    int Write(CCapWriter &out) const override;
    int ConvertOld(const CCapBaseType &old, int kind) override;
    void Assign(const CCapBaseType &other) override;
    CCapBuffer fKeySeparator;
    CCapBuffer fSpaceChar;
};

class CCapPeriodicalParse : public CCapNormalParse {
public:
    CCapPeriodicalParse();
    int Read(CCapReader &in) override;
    int Write(CCapWriter &out) const override;
    int ConvertOld(const CCapBaseType &old, int kind) override;
    void Assign(const CCapBaseType &other) override;
    int fSynonymType = 1;
    CCapBuffer fSpaceChar;
    CCapBuffer fPeriodChar;
};

class CCapReprintParse : public CCapBaseType {
public:
    CCapReprintParse();
    int Read(CCapReader &in) override;
    int Write(CCapWriter &out) const override;
    int ConvertOld(const CCapBaseType &old, int kind) override;
    void Assign(const CCapBaseType &other) override;
    int32_t fStatus = 1;
    CCapBuffer fNotInFile;
    CCapBuffer fInFile;
    CCapBuffer fOnRequest;
    int32_t fRequestDate = 1;
    CCapBuffer fDateBegins;
    CCapBuffer fDateEnds;
};

class CCapSourceParse : public CCapBaseType {
public:
    int Read(CCapReader &in) override;
    int Write(CCapWriter &out) const override;
    void Clear() override {
        fSubfields.clear();
        fSubfieldInfos.clear();
    }
    int ConvertOld(const CCapBaseType &old, int kind) override;
    // Moves the other's subfields here (only one object may own them).
    void Assign(const CCapBaseType &other) override;
    // Appends a subfield and its info; 1, or 0 when it cannot.
    int AddSubfield();

    std::vector<std::unique_ptr<CCapTagDefinition>> fSubfields;
    std::vector<CCapTagInfo> fSubfieldInfos;
    int32_t fInOrder = 1;
};
