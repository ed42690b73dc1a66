// Document templates: creating a document with its frame and view, default titles,
// and closing or saving every document of a template.
#include "ui_doctemplate.h"

#include "ui_apphooks.h"
#include "ui_strings.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
VL_IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass *docClass, const CRuntimeClass *frameClass,
                           const CRuntimeClass *viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
    // Documents still open lose their template; they are the framework's to delete.
    for (CDocument *d : m_docs)
        d->m_pDocTemplate = nullptr;
}

void CDocTemplate::SetFactories(DocFactory doc, FrameFactory frame, ViewFactory view) {
    m_docFactory = std::move(doc);
    m_frameFactory = std::move(frame);
    m_viewFactory = std::move(view);
}

BOOL CDocTemplate::GetDocString(std::string &out, DocStringIndex index) const {
    std::string all = CStringTable::Instance().Get(m_nIDResource);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos) {
            out.clear();
            return FALSE;
        }
        start = nl + 1;
    }
    size_t end = all.find('\n', start);
    out = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

CDocument *CDocTemplate::CreateNewDocument() {
    CDocument *doc = m_docFactory
                         ? m_docFactory()
                         : (m_pDocClass ? DynamicDowncast<CDocument>(m_pDocClass->CreateObject()) : nullptr);
    if (doc)
        AddDocument(doc);
    return doc;
}

CFrameWnd *CDocTemplate::CreateNewFrame(CDocument *doc, CFrameWnd *other) {
    CFrameWnd *frame =
        m_frameFactory
            ? m_frameFactory()
            : (m_pFrameClass ? DynamicDowncast<CFrameWnd>(m_pFrameClass->CreateObject()) : nullptr);
    if (!frame)
        return nullptr;
    CCreateContext ctx;
    ctx.m_pCurrentFrame = other;
    ctx.m_pCurrentDoc = doc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    ctx.m_viewFactory = m_viewFactory;
    UiAppHooks *app = UiAppHooks::Current();
    CWnd *parent = app ? app->AppMainWindow() : nullptr;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &ctx))
        return nullptr; // a frame that failed has deleted itself
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument *doc) {
    std::string name;
    if (!GetDocString(name, docName) || name.empty())
        name = "Untitled";
    doc->SetTitle(name + std::to_string(++m_nUntitledCount));
}

void CDocTemplate::AddDocument(CDocument *doc) {
    if (std::find(m_docs.begin(), m_docs.end(), doc) == m_docs.end())
        m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument *doc) {
    std::erase(m_docs, doc);
    if (doc->m_pDocTemplate == this)
        doc->m_pDocTemplate = nullptr;
}

CDocument *CDocTemplate::OpenDocumentFile(const std::string &path, BOOL makeVisible) {
    CDocument *doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // While the frame is being built the document must not close itself.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd *frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    if (path.empty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow(); // the document goes with its last view
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

BOOL CDocTemplate::SaveAllModified() {
    std::vector<CDocument *> docs = m_docs;
    for (CDocument *d : docs)
        if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end() && !d->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    std::vector<CDocument *> docs = m_docs;
    for (CDocument *d : docs)
        if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end())
            d->OnCloseDocument();
}
