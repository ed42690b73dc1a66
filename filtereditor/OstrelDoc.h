// The filter document: COstrelDoc is the editing interface through which every
// window of the filter editor reads and changes a filter, and COstrelCapDoc
// implements it over one filter model (CCapService), with opening, saving and
// the save checks. Each change marks the document modified and tells the views
// what changed with an update hint (OstrelStrings.h) and a COstrelHintValue.
//
// Contract: databases and reference types are numbered from 1 in arguments;
// tags are addressed by a CTagPosition counted from 0. Numbers out of range
// read as empty and change nothing. A filter that arrives with the maker flag
// is never written over: Save turns into Save As, and Save As refuses the file
// of a maker's filter. Questions go through the prompt provider. The document
// owns its model. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui_docview.h"

class CCapService;
class CCapTagDefinition;
class CCapTagInfo;
class CCapRefTypeDefinition;
class CCapDatabase;
class CCapTextAttribute;

// Whether a filter file has lost its write permission (the read-only attribute).
bool IsReadOnlyFilterFile(const std::string &path);

// Where a tag is: the filter's common tags (common, database -1), a reference
// type's entries for the common tags (common, database, reference type) or a
// reference type's own tags (not common). All indexes count from 0.
struct CTagPosition {
    bool fCommon = true;
    int fDatabase = -1;
    int fRefType = 0;
    int fTag = 0;
};

// A tag as the document hands it out: a definition, and for a reference
// type's tag also the entry that follows it (null for a common definition).
struct COstrelTagObject {
    CCapTagDefinition *fDefinition = nullptr;
    CCapTagInfo *fEntry = nullptr;
    explicit operator bool() const { return fDefinition != nullptr || fEntry != nullptr; }
};

// The value sent with an update hint.
class COstrelHintValue : public CObject {
public:
    explicit COstrelHintValue(int value) : fValue(value) {}
    int fValue;
};

class COstrelDoc : public CDocument {
public:
    // The text style attributes, in the filter's order.
    enum Style { kBold = 0, kItalic, kUnderline, kSuperscript, kSubscript };

    virtual bool CheckBeforeSave() { return true; }

    virtual int GetDatabaseCount() { return 0; }
    std::string &GetDatabaseLabel(int database, std::string &out);
    virtual void AddDatabase() { SetModifiedFlag(); }
    virtual void RemoveDatabase(int database) {}
    virtual void GetDatabase(int database, std::string &identifier, std::string &description);
    virtual void CopyDatabase(int database, COstrelDoc *target);
    virtual void SetDatabaseIdentifier(int database, const std::string &text);
    virtual void SetDatabaseDescription(int database, const std::string &text);
    virtual int GetDefaultDatabase() { return 0; }
    virtual void SetDefaultDatabase(int database) { SetModifiedFlag(); }

    // Separator kinds 0..4: begin marker, end marker, blank lines, first tag, last tag.
    virtual void GetReferenceSeparator(int &kind, std::string &text);
    virtual void SetReferenceSeparator(int kind, const std::string &text) { SetModifiedFlag(); }
    virtual int GetBlankLineCount() { return 1; }
    virtual void GetTagFormat(std::string &text) { text.clear(); }
    virtual void SetTagFormat(const std::string &text) { SetModifiedFlag(); }

    virtual bool IsEditable() { return true; }
    virtual CCapService *GetService() { return nullptr; }
    virtual void GetServiceName(std::string &name, std::string &description);
    virtual void SetServiceName(const std::string &name, const std::string &description) {
        SetModifiedFlag();
    }
    virtual void GetCreated(std::string &name, int64_t &time, int &version, int &revision);
    virtual void GetModified(std::string &name, int64_t &time, int &version, int &revision);

    virtual int GetRefTypeCount(int database) { return 0; }
    std::string &GetRefTypeLabel(int database, int refType, std::string &out);
    virtual void AddRefType(int database) { SetModifiedFlag(); }
    virtual void RemoveRefType(int database, int refType) { SetModifiedFlag(); }
    virtual void CopyRefType(int database, int refType, COstrelDoc *target, int targetDatabase);
    virtual void GetRefType(int database, int refType, std::string &identifier, int &number);
    virtual void SetRefTypeIdentifier(int database, int refType, const std::string &text);
    virtual void SetRefTypeNumber(int database, int refType, int number);
    virtual int GetDefaultRefType(int database) { return 0; }
    virtual void SetDefaultRefType(int database, int refType) { SetModifiedFlag(); }

    virtual int GetTagCount(const CTagPosition &pos) { return 0; }
    std::string &GetTagLabel(const CTagPosition &pos, std::string &out, int refType);
    virtual void AddTag(const CTagPosition &pos);
    virtual void RemoveTag(const CTagPosition &pos);
    virtual COstrelTagObject GetTagObject(const CTagPosition &pos) { return {}; }
    virtual void SetTagObject(const CTagPosition &pos, const COstrelTagObject &source);
    virtual void GetTag(const CTagPosition &pos, int &include, std::string &text, int &field);
    virtual void SetTagInclude(const CTagPosition &pos, int include) { SetModifiedFlag(); }
    virtual void SetTagText(const CTagPosition &pos, const std::string &text);
    virtual void SetTagField(const CTagPosition &pos, int field);
    virtual void CopyTag(const CTagPosition &pos, COstrelDoc *target, const CTagPosition &targetPos);
    virtual int FirstTag(CTagPosition &pos) { return -1; }
    virtual int NextTag(CTagPosition &pos, int &include, std::string &text, int &field);
    virtual int FirstTagOverall(CTagPosition &pos) { return -1; }
    virtual int NextTagOverall(CTagPosition &pos, std::string &text);

    // Reordering, as the grids do by dragging rows: the element at `from`
    // moves to `to` (databases and reference types from 1, tags from 0).
    virtual void MoveDatabase(int from, int to) { SetModifiedFlag(); }
    virtual void MoveRefType(int database, int from, int to);
    virtual void MoveTag(const CTagPosition &pos, int to) { COstrelDoc::AddTag(pos); }

    virtual bool GetContainsAnsi() { return true; }
    virtual void SetContainsAnsi(bool ansi) { SetModifiedFlag(); }
    virtual void GetStyleSequences(int style, std::string &start, std::string &stop);
    virtual void SetStyleSequences(int style, const std::string &start, const std::string &stop) {
        SetModifiedFlag();
    }

    // The access text of the filter: READ ONLY, READ-WRITE or the maker's.
    int GetAccessStringId();

protected:
    // Tells every view of `hint`, with `value` when the hint carries one.
    void SendHint(int hint, int value = 0);
};

class COstrelCapDoc : public COstrelDoc {
public:
    COstrelCapDoc();
    ~COstrelCapDoc() override;

    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const std::string &path) override;
    BOOL OnSaveDocument(const std::string &path) override;
    BOOL DoFileSave() override;
    BOOL DoSave(const std::string &path, BOOL replace = TRUE) override;

    bool CheckBeforeSave() override;
    int GetDatabaseCount() override;
    void AddDatabase() override;
    void RemoveDatabase(int database) override;
    void GetDatabase(int database, std::string &identifier, std::string &description) override;
    void CopyDatabase(int database, COstrelDoc *target) override;
    void SetDatabaseIdentifier(int database, const std::string &text) override;
    void SetDatabaseDescription(int database, const std::string &text) override;
    int GetDefaultDatabase() override;
    void SetDefaultDatabase(int database) override;
    void GetReferenceSeparator(int &kind, std::string &text) override;
    void SetReferenceSeparator(int kind, const std::string &text) override;
    int GetBlankLineCount() override;
    void GetTagFormat(std::string &text) override;
    void SetTagFormat(const std::string &text) override;
    bool IsEditable() override;
    CCapService *GetService() override { return fService.get(); }
    void GetServiceName(std::string &name, std::string &description) override;
    void SetServiceName(const std::string &name, const std::string &description) override;
    void GetCreated(std::string &name, int64_t &time, int &version, int &revision) override;
    void GetModified(std::string &name, int64_t &time, int &version, int &revision) override;
    int GetRefTypeCount(int database) override;
    void AddRefType(int database) override;
    void RemoveRefType(int database, int refType) override;
    void CopyRefType(int database, int refType, COstrelDoc *target, int targetDatabase) override;
    void GetRefType(int database, int refType, std::string &identifier, int &number) override;
    void SetRefTypeIdentifier(int database, int refType, const std::string &text) override;
    void SetRefTypeNumber(int database, int refType, int number) override;
    int GetDefaultRefType(int database) override;
    void SetDefaultRefType(int database, int refType) override;
    int GetTagCount(const CTagPosition &pos) override;
    void AddTag(const CTagPosition &pos) override;
    void RemoveTag(const CTagPosition &pos) override;
    COstrelTagObject GetTagObject(const CTagPosition &pos) override;
    void SetTagObject(const CTagPosition &pos, const COstrelTagObject &source) override;
    void GetTag(const CTagPosition &pos, int &include, std::string &text, int &field) override;
    void SetTagInclude(const CTagPosition &pos, int include) override;
    void SetTagText(const CTagPosition &pos, const std::string &text) override;
    void SetTagField(const CTagPosition &pos, int field) override;
    void CopyTag(const CTagPosition &pos, COstrelDoc *target, const CTagPosition &targetPos) override;
    int FirstTag(CTagPosition &pos) override;
    int NextTag(CTagPosition &pos, int &include, std::string &text, int &field) override;
    int FirstTagOverall(CTagPosition &pos) override;
    int NextTagOverall(CTagPosition &pos, std::string &text) override;
    void MoveDatabase(int from, int to) override;
    void MoveRefType(int database, int from, int to) override;
    void MoveTag(const CTagPosition &pos, int to) override;
    bool GetContainsAnsi() override;
    void SetContainsAnsi(bool ansi) override;
    void GetStyleSequences(int style, std::string &start, std::string &stop) override;
    void SetStyleSequences(int style, const std::string &start, const std::string &stop) override;

    // Whether the filter is new (never saved).
    bool IsNew() const;
    // The code of the last failed load or save, 0 after a success.
    int LastError() const { return fLastError; }

private:
    CCapDatabase *Database(int database) const;
    CCapRefTypeDefinition *RefType(int database, int refType) const;
    CCapTextAttribute *Attribute(int style) const;
    // The tag hint's value for a position: -1 for common tags, else
    // reference-type index * 65536 + database number.
    static int TagHintValue(const CTagPosition &pos);
    // Marks the document changed and tells the views the tags at `pos` changed.
    void TagsChanged(const CTagPosition &pos);
    // Whether `path` holds a filter that carries the maker flag.
    static bool IsMakerFilterFile(const std::string &path);
    bool SettleOverall(CTagPosition &pos) const;

    std::unique_ptr<CCapService> fService;
    int fLastError = 0;
};
