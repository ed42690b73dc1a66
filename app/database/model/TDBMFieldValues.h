// Field values of references: one small class per value kind, each knowing its
// kind code, whether it is empty, how it compares with a value of the same kind
// and how it prints as plain text.
//
//   kind 0 TDBMBaseRefFieldType      nothing (base; also TDBMBasicSimpKeyType)
//   kind 1 TDBMRefTypeFieldType      reference-type number (field 1)
//   kind 2 TDBMRefLabelType          one term (the reference ID)
//   kind 3 TDBMRepeatingSimpKeyType  up to 256 terms (authors, keywords)
//   kind 4 TDBMStrFieldType          one text
//   kind 5 TDBMFreeTextType          one text (titles, notes, abstract)
//   kind 6 TDBMPubDateType           one date
//   kind 8 TDBMJournalType           one term (the periodical)
//   kind 9 TDBMReprintType           reprint status and request date
//
// Contract: values own their contents; Clone() makes a deep copy (null for the
// unused kinds 0 and 7). Comparisons of different kinds answer 0 unless a kind
// says otherwise. User-interface thread only (text comparisons use the shared
// string helper).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "TVuzDate.h"
#include "database/model/TDBMFieldValuePool.h"
#include "database/model/TDBMObject.h"
#include "database/model/TDBMRecNum.h"
#include "database/model/TDBMSlotArray.h"
#include "database/model/TDBMString.h"

class TDBMBaseRefFieldType : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMBaseRefFieldType)
public:
    enum Kind {
        kKindBase = 0,
        kKindRefType = 1,
        kKindRefLabel = 2,
        kKindTermList = 3,
        kKindString = 4,
        kKindFreeText = 5,
        kKindPubDate = 6,
        kKindJournal = 8,
        kKindReprint = 9,
    };

    TDBMBaseRefFieldType() = default;
    TDBMBaseRefFieldType(const TDBMBaseRefFieldType &) = default;
    TDBMBaseRefFieldType &operator=(const TDBMBaseRefFieldType &) = default;

    // Values and terms come from per-thread free lists (TDBMFieldValuePool.h): a whole
    // reference read makes and frees dozens of them.
    static void *operator new(std::size_t size) { return FieldValueAllocate(size); }
    static void operator delete(void *block, std::size_t size) noexcept { FieldValueFree(block, size); }

    virtual void InitKind() { fKind = kKindBase; }
    virtual int operator==(const TDBMBaseRefFieldType &o) const { return IsEqualTo(o); }
    virtual int operator!=(const TDBMBaseRefFieldType &o) const { return !IsEqualTo(o); }
    virtual int operator<(const TDBMBaseRefFieldType &o) const { return IsLess(o); }
    virtual int operator>(const TDBMBaseRefFieldType &o) const { return IsGreater(o); }
    virtual int operator<=(const TDBMBaseRefFieldType &o) const { return IsLess(o) || IsEqualTo(o); }
    virtual int operator>=(const TDBMBaseRefFieldType &o) const { return IsGreater(o) || IsEqualTo(o); }
    virtual int IsEqualTo(const TDBMBaseRefFieldType &o) const { return GetKind() == o.GetKind(); }
    virtual int IsLess(const TDBMBaseRefFieldType &o) const { return GetKind() < o.GetKind(); }
    virtual int IsGreater(const TDBMBaseRefFieldType &o) const { return GetKind() > o.GetKind(); }
    virtual int GetKind() const { return fKind; }
    virtual int IsEmpty() const { return fIsEmpty; }
    virtual void SetEmpty(int flag) { fIsEmpty = flag; }
    virtual std::string &GetPlainText(std::string &out) const { return out; }

    // Deep copy of the value; null for kinds that are not copied (0 and 7).
    virtual std::unique_ptr<TDBMBaseRefFieldType> Clone() const { return nullptr; }
    // A new empty value of a kind (1..6, 8, 9); null for any other kind.
    static std::unique_ptr<TDBMBaseRefFieldType> CreateOfKind(int kind, int refType = 0);
    // Whether CreateOfKind makes a value of this kind (else it answers null).
    static bool CanCreateKind(int kind);

protected:
    int32_t fIsEmpty = 1;
    int32_t fKind = kKindBase;
};

class TDBMRefTypeFieldType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMRefTypeFieldType)
public:
    TDBMRefTypeFieldType() { InitKind(); }
    // Holds the type number and stays empty until its owner clears the flag.
    explicit TDBMRefTypeFieldType(int refType) : fRefType(refType) { InitKind(); }
    void InitKind() override { fKind = kKindRefType; }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    int IsLess(const TDBMBaseRefFieldType &o) const override;
    int IsGreater(const TDBMBaseRefFieldType &o) const override;
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
    int GetRefType() const { return fRefType; }
    void SetRefType(int refType) { fRefType = refType; }

private:
    int32_t fRefType = 0;
};

// Texts of kinds 4 and 5.
class TDBMStrFieldType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMStrFieldType)
public:
    TDBMStrFieldType() { InitKind(); }
    explicit TDBMStrFieldType(const TDBMString &text) : fText(text) {
        InitKind();
        fIsEmpty = text.empty();
    }
    void InitKind() override { fKind = kKindString; }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    int IsLess(const TDBMBaseRefFieldType &o) const override;
    int IsGreater(const TDBMBaseRefFieldType &o) const override;
    std::string &GetPlainText(std::string &out) const override;
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
    virtual TDBMString &CopyTextTo(TDBMString &out) const { return out.AssignString(fText); }
    virtual int GetTextLength() const { return fText.GetTextLength(); }

    const TDBMString &GetText() const { return fText; }
    TDBMString &GetText() { return fText; }
    // Replaces the text; the value is empty exactly when the text is.
    void SetText(const TDBMString &text) {
        fText = text;
        fIsEmpty = text.empty();
    }

protected:
    TDBMString fText;
};

class TDBMFreeTextType : public TDBMStrFieldType {
    TDBM_DECLARE_CLASS(TDBMFreeTextType)
public:
    TDBMFreeTextType() { InitKind(); }
    explicit TDBMFreeTextType(const TDBMString &text) : TDBMStrFieldType(text) { InitKind(); }
    void InitKind() override { fKind = kKindFreeText; }
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
};

// One term of a key: its text, its term number (0 = not in the key yet) and its
// synonym number within its main term's list.
class TDBMBasicSimpKeyType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMBasicSimpKeyType)
public:
    TDBMBasicSimpKeyType() = default;
    // Empty exactly when the text is empty.
    explicit TDBMBasicSimpKeyType(const TDBMString &text) : fText(text) { fIsEmpty = text.empty(); }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    int IsLess(const TDBMBaseRefFieldType &o) const override;
    int IsGreater(const TDBMBaseRefFieldType &o) const override;
    std::string &GetPlainText(std::string &out) const override;
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;

    virtual TDBMBasicSimpKeyType &Assign(const TDBMBasicSimpKeyType &other);
    virtual int IsNewTerm() const { return fTermNumber.Get() == 0; }
    virtual int GetTermAttribute() const { return fTermAttribute; }
    virtual TDBMString &CopyTextTo(TDBMString &out) const { return out.AssignString(fText); }
    virtual int GetTextLength() const { return fText.GetTextLength(); }
    virtual int CompareText(const TDBMBasicSimpKeyType &other) const;
    virtual int CompareTextNoCase(const TDBMBasicSimpKeyType &other) const;
    virtual const TDBMRecNum &GetTermNumber() const { return fTermNumber; }

    const TDBMString &GetText() const { return fText; }
    TDBMString &GetText() { return fText; }
    void SetText(const TDBMString &text) {
        fText = text;
        fIsEmpty = text.empty();
    }
    void SetTermNumber(uint32_t n) { fTermNumber.Set(n); }
    void SetTermAttribute(int attribute) { fTermAttribute = attribute; }

protected:
    TDBMString fText;
    TDBMRecNum fTermNumber;
    int32_t fTermAttribute = 0;
};

class TDBMRefLabelType : public TDBMBasicSimpKeyType {
    TDBM_DECLARE_CLASS(TDBMRefLabelType)
public:
    TDBMRefLabelType() { InitKind(); }
    explicit TDBMRefLabelType(const TDBMBasicSimpKeyType &term) {
        Assign(term);
        InitKind();
    }
    void InitKind() override { fKind = kKindRefLabel; }
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
};

class TDBMJournalType : public TDBMBasicSimpKeyType {
    TDBM_DECLARE_CLASS(TDBMJournalType)
public:
    TDBMJournalType() { InitKind(); }
    explicit TDBMJournalType(const TDBMBasicSimpKeyType &term) {
        Assign(term);
        InitKind();
    }
    void InitKind() override { fKind = kKindJournal; }
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
};

// Up to 256 terms, in slots from 0 without gaps; the list owns them.
class TDBMRepeatingSimpKeyType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMRepeatingSimpKeyType)
public:
    static constexpr int kSlots = 256;

    TDBMRepeatingSimpKeyType() { InitKind(); }
    TDBMRepeatingSimpKeyType(const TDBMRepeatingSimpKeyType &other);
    TDBMRepeatingSimpKeyType &operator=(const TDBMRepeatingSimpKeyType &other);
    void InitKind() override { fKind = kKindTermList; }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;

    // Highest index of a used slot, -1 for an empty list.
    virtual int GetLastIndex() const;
    // Sorts the terms by their case-folded comparison forms; answers 1 (and
    // marks the list not empty) when the order changed, else 0.
    virtual int SortTerms();

    TDBMBasicSimpKeyType *GetTerm(int index) const;
    // Stores a term in a slot (the list owns it); false for a bad index.
    bool SetTerm(int index, std::unique_ptr<TDBMBasicSimpKeyType> term);
    // Puts a copy of the term in the first free slot; answers its index or -1.
    int AddTerm(const TDBMBasicSimpKeyType &term);
    void RemoveAll();

private:
    TDBMSlotArray<TDBMBasicSimpKeyType, kSlots> fTerms;
};

class TDBMPubDateType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMPubDateType)
public:
    TDBMPubDateType() { InitKind(); }
    void InitKind() override { fKind = kKindPubDate; }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    int IsLess(const TDBMBaseRefFieldType &o) const override;
    int IsGreater(const TDBMBaseRefFieldType &o) const override;
    std::string &GetPlainText(std::string &out) const override;
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
    const TVuzDate &GetDate() const { return fDate; }
    TVuzDate &GetDate() { return fDate; }
    void SetDate(const TVuzDate &date) {
        fDate = date;
        fIsEmpty = 0;
    }

private:
    TVuzDate fDate;
};

class TDBMReprintType : public TDBMBaseRefFieldType {
    TDBM_DECLARE_CLASS(TDBMReprintType)
public:
    enum Status { kInFile = 1, kNotInFile = 2, kOnRequest = 3 };

    TDBMReprintType() { InitKind(); }
    void InitKind() override { fKind = kKindReprint; }
    int IsEqualTo(const TDBMBaseRefFieldType &o) const override;
    int IsLess(const TDBMBaseRefFieldType &) const override { return 0; }
    int IsGreater(const TDBMBaseRefFieldType &) const override { return 0; }
    std::unique_ptr<TDBMBaseRefFieldType> Clone() const override;
    int GetStatus() const { return fStatus; }
    void SetStatus(int status) {
        fStatus = status;
        fIsEmpty = 0;
    }
    const TVuzDate &GetRequestDate() const { return fRequestDate; }
    void SetRequestDate(const TVuzDate &date) { fRequestDate = date; }

private:
    int32_t fStatus = 0;
    TVuzDate fRequestDate;
};

// The value as a T: `Usual` is the class it mostly is, recognised by its type alone; any
// other class is cast as dynamic_cast casts it. Null for a null value or another class.
template <class T, class Usual = T> T *FieldValueAs(TDBMBaseRefFieldType *value) {
    if (!value)
        return nullptr;
    if (typeid(*value) == typeid(Usual))
        return static_cast<Usual *>(value);
    return dynamic_cast<T *>(value);
}
template <class T, class Usual = T> const T *FieldValueAs(const TDBMBaseRefFieldType *value) {
    return FieldValueAs<T, Usual>(const_cast<TDBMBaseRefFieldType *>(value));
}
