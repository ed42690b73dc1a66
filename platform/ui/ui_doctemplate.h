// Document templates: the tie between a resource id (menu, title and document
// strings), a document class, a frame class and a view class. A template creates a
// document with its frame and view, keeps the list of its open documents, and gives
// new documents their default titles.
//
// Ownership: the application owns its templates (CWinApp::AddDocTemplate); documents
// belong to the framework and leave their template's list when they are deleted.
// Thread: user-interface thread.
#pragma once

#include "ui_frame.h"

#include <functional>
#include <string>
#include <vector>

class CDocTemplate : public CCmdTarget {
    VL_DECLARE_DYNAMIC(CDocTemplate)
public:
    // Indexes of the '\n'-separated parts of the template's document string.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    using DocFactory = std::function<CDocument *()>;
    using FrameFactory = std::function<CFrameWnd *()>;
    using ViewFactory = std::function<CView *()>;

    // The classes must be dynamically creatable (VL_IMPLEMENT_DYNCREATE), or factories
    // must be set with SetFactories before the first document is opened.
    CDocTemplate(UINT resourceId, const CRuntimeClass *docClass, const CRuntimeClass *frameClass,
                 const CRuntimeClass *viewClass);
    ~CDocTemplate() override;
    void SetFactories(DocFactory doc, FrameFactory frame, ViewFactory view);

    UINT GetResourceId() const { return m_nIDResource; }
    BOOL GetDocString(std::string &out, DocStringIndex index) const;

    virtual CDocument *OpenDocumentFile(const std::string &path, BOOL makeVisible = TRUE);
    virtual CDocument *CreateNewDocument();
    virtual CFrameWnd *CreateNewFrame(CDocument *doc, CFrameWnd *other);
    virtual void InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument *doc);
    virtual void AddDocument(CDocument *doc);
    virtual void RemoveDocument(CDocument *doc);
    const std::vector<CDocument *> &GetDocuments() const { return m_docs; }
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);

protected:
    UINT m_nIDResource;
    const CRuntimeClass *m_pDocClass;
    const CRuntimeClass *m_pFrameClass;
    const CRuntimeClass *m_pViewClass;
    DocFactory m_docFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::vector<CDocument *> m_docs;
    UINT m_nUntitledCount = 0;
};

class CMultiDocTemplate : public CDocTemplate {
    VL_DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
};
