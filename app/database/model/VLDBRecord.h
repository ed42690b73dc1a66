// VLDBRecord: a reference as formatting, export, automation and the add-in link
// see it: 37 styled field texts with a second copy of their format runs, the
// reference type and record number, the four name forms of the periodical and
// one extra text. CVLWorkform and CVLWorkformServer describe the reference
// types (names, numbered field labels) from a database definition.
//
// Contract: records own their styled strings; workforms only point into the
// definition they were built from, which must outlive them. Field numbers
// 1..37; calls with other numbers change nothing. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CStyledString.h"
#include "database/model/TDBMObject.h"

class TDBMRefDefType;
class TDBMDatabaseDef;

class VLDBRecord : public TDBMObject {
    TDBM_DECLARE_CLASS(VLDBRecord)
public:
    static constexpr int kFields = 37;
    static constexpr int kPeriodicalForms = 4;
    static constexpr size_t kMaxFaceChars = 33;
    // Record number the formatting engine gives a record not in a database.
    static constexpr int32_t kNoRecord = 999999;
    // Field codes resolved per record.
    static constexpr int kCodePageRange = 43; // "+"
    static constexpr int kCodeAnyAuthorTitle = 250;
    static constexpr int kCodeCitationNumber = 251;
    static constexpr int kCodeAnyDate = 253;
    static constexpr int kCodeAnyTitle = 254;
    static constexpr int kCodeAnyAuthor = 255;

    VLDBRecord() = default;

    int16_t GetRefType() const { return fRefType; }
    void SetRefType(int16_t type) { fRefType = type; }
    int32_t GetRecNum() const { return fRecNum; }
    void SetRecNum(int32_t n) { fRecNum = n; }

    // 0..3 a periodical form, -1 the extra text, any other index an empty string.
    const CStyledString &GetExtraText(int index) const;
    void SetExtraText(const CStyledString &text, int index);
    // The field number a field code stands for in this record (see the codes).
    int ResolveFieldCode(int code) const;
    // The field a code resolves to; for "+" the page range, rebuilt on each call;
    // an empty string for codes that name no field.
    const CStyledString &GetFieldByCode(int code);
    const CStyledString &GetField(int field) const;
    // Copies text and runs into the field and its saved runs, then gives runs
    // without face or size the defaults.
    void SetField(const CStyledString &text, int field);
    // Stores the defaults (null: empty face; longer faces are cut to 33
    // characters) and fills them into every field's runs that lack them.
    void SetFontDefaults(const char *face, int16_t size);
    const std::string &GetDefaultFace() const { return fDefaultFace; }
    int16_t GetDefaultSize() const { return fDefaultSize; }
    // Clears the defaults and brings field runs and saved runs into step.
    void SyncFieldStyles();
    // Field 11 from periodical form `index`, else form `fallback`, else the
    // extra text; the index 4 stands for no form.
    void FillFieldWithFallback(int index, int fallback);
    const CStyleRunArray &GetSavedRuns(int field) const;

private:
    void ApplyDefaults(CStyledString &s) const;

    int16_t fRefType = 0;
    int32_t fRecNum = 0;
    std::array<CStyledString, kFields> fFields;
    std::array<CStyleRunArray, kFields> fSavedRuns;
    int16_t fDefaultSize = 0;
    std::string fDefaultFace;
    std::array<CStyledString, kPeriodicalForms> fPeriodicalForms;
    CStyledString fExtraText;
    CStyledString fPageRange;
};

class CVLWorkform : public TDBMObject {
    TDBM_DECLARE_CLASS(CVLWorkform)
public:
    CVLWorkform() = default;
    CVLWorkform(int16_t refType, const TDBMRefDefType *def) : fRefType(refType), fRefTypeDef(def) {}

    virtual int HasField(int field) const;
    // "[07] Label" for field 7, "[12] Label" for field 12.
    virtual std::string &GetFieldLabel(std::string &out, int field) const;
    // Appends the numbered labels of the defined fields, in field-number order.
    virtual void GetFieldLabels(std::vector<std::string> &labels) const;
    virtual std::string &GetName(std::string &out) const;
    virtual int GetRefType() const { return fRefType; }

private:
    int16_t fRefType = 0;
    const TDBMRefDefType *fRefTypeDef = nullptr;
};

class CVLWorkformServer {
public:
    static constexpr int kGenericType = 33;

    // Workforms 1..35 over the types of `def` (the program's built-in
    // definition); `def` must outlive the server.
    explicit CVLWorkformServer(const TDBMDatabaseDef *def);
    virtual ~CVLWorkformServer() = default;

    // The number of types offered by name (all but the generic type): 34.
    virtual int GetCount() const { return 34; }
    virtual void GetRefTypeNames(std::vector<std::string> &names) const;
    // The type whose name equals `name` ignoring case (not the generic type);
    // -1 when none.
    virtual int FindRefType(const std::string &name) const;
    virtual CVLWorkform *GetDefaultWorkform() { return GetWorkform(-1); }
    // -1 and unknown numbers give the generic type's workform.
    virtual CVLWorkform *GetWorkform(int refType);
    virtual std::string GetRefTypeName(int refType);

private:
    std::array<CVLWorkform, 36> fWorkforms;
};
