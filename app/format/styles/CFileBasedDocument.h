// CFileBasedDocument: a document that lives in one file of its own, keeps that file
// open while it is open, and stores itself as an archive that starts with a fixed
// header (two magic words, application code, document type, kind, version, summary
// title and comments). It also holds the use count through which users without a
// window keep a document open (CStyleDocRef).
//
// Header (little-endian):
//   0  u32  0x005CF4B4        4  u32  0x009AC10C
//   8  u16  application code 10  u16  document type
//   12 u16  kind             14  u16  version
//   16 string summary title, then string summary comments (counted strings)
// Reading: a wrong magic, application code or document type is a bad schema; a kind
// that differs or a version newer than GetCurrentVersion is refused, except that
// version 7 is read whatever its kind says.
//
// Contract: OpenFile and OnSaveDocument return false on failure; the status of the
// last failure is LastStatus() (StyleCodes.h). A caller that passes its own status
// holder gets no message; otherwise the failure is shown through the prompt provider.
// A failed load leaves the document empty; a failed save leaves the file as it was.
// User-interface thread only.
#pragma once

#include <string>

#include "CPFile.h"
#include "StyleCodes.h"
#include "VLArchive.h"
#include "ui_docview.h"

class CFileBasedDocument : public CDocument {
public:
    CFileBasedDocument() = default;
    ~CFileBasedDocument() override = default;

    virtual CPFile &GetFile() = 0;
    const CPFile &GetFile() const { return const_cast<CFileBasedDocument *>(this)->GetFile(); }
    virtual uint16_t GetFileKind() const = 0;
    virtual uint16_t GetCurrentVersion() const = 0;
    virtual uint16_t GetAppId() const = 0;
    virtual uint16_t GetDocTypeId() const = 0;
    std::string &GetSummaryTitle() { return GetFile().m_summaryTitle; }
    std::string &GetSummaryComments() { return GetFile().m_summaryComments; }
    uint16_t &GetVersionWord() { return GetFile().m_version; }
    int GetVersion() const { return GetFile().m_version; }

    virtual void UpdateTitle();
    void AddUse() { ++m_useCount; }
    // Closes the document when the count falls to 0 and no window shows it.
    virtual void ReleaseUse();
    int GetUseCount() const { return m_useCount; }
    virtual bool IsReadOnly() const { return GetFile().IsReadOnly(); }
    // Data exchange of every view; true when none refuses.
    virtual bool UpdateViewsData(bool saveAndValidate);
    // Opens the file at `path` and loads the document (flags: StyleOpenFlags).
    virtual bool OpenFile(const std::string &path, unsigned flags, int *callerStatus = nullptr);
    // The properties step of a first save; true to go on (here: no dialog, no change).
    virtual bool EditSummaryInfo(bool &changed);

    // Reads or writes the header; subclasses call it first from Serialize.
    void SerializeHeader(VLArchive &ar);
    // The whole document; reading or writing by the archive's direction.
    virtual void Serialize(VLArchive &ar) = 0;
    // The document's stored form (throws as Serialize does).
    std::string StoreToBytes();
    // Loads from bytes; false with LastStatus() on failure (the contents cleared).
    bool LoadFromBytes(const std::string &bytes);

    void SetTitle(const std::string &title) override;
    void SetPathName(const std::string &path, BOOL addToRecent = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnSaveDocument(const std::string &path) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;

    int LastStatus() const { return m_lastStatus; }

protected:
    // Contents of a document whose file was just created empty.
    virtual void InitNewContents() {}
    // Shows a failure unless the caller holds the status.
    void Report(int status, const std::string &defaultMessage, int *callerStatus);
    // Status of an exception met while loading or saving.
    static int StatusOfException(const std::exception &e);

    int m_lastStatus = kStyleOk;

private:
    int m_useCount = 0;
};
