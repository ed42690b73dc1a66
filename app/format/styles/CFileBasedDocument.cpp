// The archive header, the open and save sequences and the use count of file-based
// documents.
#include "CFileBasedDocument.h"

#include "ui_app.h"
#include "ui_frame.h"

namespace {

const char *const kFailedToOpen = "Failed to open document.";
const char *const kFailedToSave = "Failed to save document.";
const char *const kInvalidFileName = "Invalid file name.";

} // namespace

// ---- header ----

void CFileBasedDocument::SerializeHeader(VLArchive &ar) {
    CPFile &file = GetFile();
    if (ar.IsStoring()) {
        // Version 0 stands for a document whose version was not set yet; a version set beforehand
        // by the subclass is written as it is.
        if (file.m_version == 0)
            file.m_version = GetCurrentVersion();
        ar.WriteDWord(kArchiveMagic1);
        ar.WriteDWord(kArchiveMagic2);
        ar.WriteWord(GetAppId());
        ar.WriteWord(GetDocTypeId());
        ar.WriteWord(GetFileKind());
        ar.WriteWord(file.m_version);
        ar.WriteString(file.m_summaryTitle);
        ar.WriteString(file.m_summaryComments);
        return;
    }
    uint32_t magic1 = ar.ReadDWord();
    uint32_t magic2 = ar.ReadDWord();
    uint16_t app = ar.ReadWord();
    uint16_t type = ar.ReadWord();
    // Identity is tested before kind and version are read, so a foreign file is reported as a bad
    // schema and not as a wrong version.
    if (magic1 != kArchiveMagic1 || magic2 != kArchiveMagic2 || app != GetAppId() || type != GetDocTypeId())
        throw StyleError(kStyleBadSchema, "not a document of this kind");
    uint16_t kind = ar.ReadWord();
    uint16_t version = ar.ReadWord();
    // Kept in the file object because a subclass's Serialize reads it after this call to choose
    // the layout of the rest.
    file.m_version = version;
    // The exemption skips both tests, so a version-7 file passes even where the current version is
    // 6.
    if (version != kStyleVersionAnyKind && (kind != GetFileKind() || version > GetCurrentVersion()))
        throw StyleError(kStyleBadVersion, "wrong kind or newer version");
    file.m_summaryTitle = ar.ReadString();
    file.m_summaryComments = ar.ReadString();
}

int CFileBasedDocument::StatusOfException(const std::exception &e) {
    // A StyleError carries its own status and is looked for first. Archive errors are sorted by
    // cause, and any other exception counts as a damaged file.
    if (auto *s = dynamic_cast<const StyleError *>(&e))
        return s->Status();
    if (auto *a = dynamic_cast<const VLArchiveException *>(&e))
        return a->GetCause() == VLArchiveException::kBadSchema ? kStyleBadSchema : kStyleDamaged;
    return kStyleDamaged;
}

std::string CFileBasedDocument::StoreToBytes() {
    // An archive made without bytes stores into its own buffer; one made from bytes, as in
    // LoadFromBytes, reads them. Serialize takes its direction from that.
    VLArchive ar;
    Serialize(ar);
    return ar.Buffer();
}

bool CFileBasedDocument::LoadFromBytes(const std::string &bytes) {
    // Serialize may leave members alone that an older version does not store, so they must hold
    // their defaults before reading starts.
    DeleteContents();
    try {
        VLArchive ar(bytes);
        Serialize(ar);
    } catch (const std::bad_alloc &) {
        // bad_alloc is a std::exception as well, so it needs its own handler ahead of the general
        // one; otherwise running out of memory would be reported as a damaged file.
        throw;
    } catch (const std::exception &e) {
        m_lastStatus = StatusOfException(e);
        // An exception can come halfway through the file, so whatever was already read is dropped.
        DeleteContents();
        return false;
    }
    m_lastStatus = kStyleOk;
    return true;
}

// ---- open ----

void CFileBasedDocument::Report(int status, const std::string &defaultMessage, int *callerStatus) {
    // Recorded in both cases, so LastStatus() also works for a caller that holds the status and
    // gets no message.
    m_lastStatus = status;
    if (callerStatus) {
        *callerStatus = status;
        return;
    }
    std::string detail = StyleStatusText(status);
    UiMessageBox(detail.empty() ? defaultMessage : defaultMessage + "\n" + detail,
                 MB_OK | MB_ICONEXCLAMATION);
}

bool CFileBasedDocument::OpenFile(const std::string &path, unsigned flags, int *callerStatus) {
    CPFile &file = GetFile();
    file.SetFilePath(path);
    bool created = false;
    // kOpenCreateNew creates whether or not the file exists; kOpenCreateIfMissing does so only
    // when it does not.
    if ((flags & kOpenCreateNew) || ((flags & kOpenCreateIfMissing) && !file.Exists())) {
        m_strPathName = path;
        DeleteContents();
        if (!file.Create()) {
            Report(kStyleCannotOpen, kFailedToOpen, callerStatus);
            return false;
        }
        created = true;
    }
    // Without kOpenReadOnly, a file that refuses writing is still opened for reading. The next
    // test turns that fallback into a failure for callers that pass kOpenNeedWrite.
    bool opened =
        (flags & kOpenReadOnly) ? file.OpenReadOnly() : (file.OpenReadWrite() || file.OpenReadOnly());
    if (opened && (flags & kOpenNeedWrite) && file.IsReadOnly()) {
        file.Close();
        opened = false;
        Report(kStyleAccessDenied, kFailedToOpen, callerStatus);
        return false;
    }
    if (!opened) {
        Report(file.LastError() == EACCES ? kStyleAccessDenied : kStyleCannotOpen, kFailedToOpen,
               callerStatus);
        return false;
    }
    // Must return before the reading below: the new file has no header yet, and SerializeHeader
    // would refuse it.
    if (created) {
        // A new empty file holds a new document until the first save.
        DeleteContents();
        InitNewContents();
        // Set after InitNewContents, and on purpose: the contents exist only in memory until they
        // are saved.
        SetModifiedFlag(TRUE);
        m_lastStatus = kStyleOk;
        return true;
    }
    // The whole file is read into memory, so its size is bounded first.
    uint64_t length = 0;
    try {
        length = file.GetLength();
    } catch (const std::exception &) {
        length = 0; // ReadAll reports a file that cannot be read
    }
    if (length > kMaxStyleFileBytes) {
        file.Abort();
        DeleteContents();
        Report(kStyleFileTooLarge, kFailedToOpen, callerStatus);
        return false;
    }
    std::string bytes;
    if (!file.ReadAll(bytes) || !LoadFromBytes(bytes)) {
        // A failed load has already put its reason into m_lastStatus; the general status serves
        // when no reason is recorded.
        int status = m_lastStatus != kStyleOk ? m_lastStatus : kStyleCannotOpen;
        file.Abort();
        DeleteContents();
        Report(status, kFailedToOpen, callerStatus);
        return false;
    }
    SetModifiedFlag(FALSE);
    return true;
}

// ---- save ----

bool CFileBasedDocument::EditSummaryInfo(bool &changed) {
    changed = false;
    return true;
}

BOOL CFileBasedDocument::OnSaveDocument(const std::string &path) {
    // The views hand over their pending edits first, since the bytes stored below come from the
    // document alone. A view that refuses stops the save.
    if (!UpdateViewsData(true))
        return FALSE;
    CPFile &file = GetFile();
    const bool isNew = !file.IsOpen();
    // A read-only file blocks only a save onto itself; saving under another path goes on.
    if (!isNew && file.IsReadOnly() && path == file.GetFilePath()) {
        Report(kStyleAccessDenied, kFailedToSave, nullptr);
        return FALSE;
    }
    // The properties step belongs to a first save without a title. Its refusal ends the save
    // without a message and without touching a file.
    if (isNew && GetSummaryTitle().empty()) {
        bool changed = false;
        if (!EditSummaryInfo(changed))
            return FALSE;
    }
    std::string bytes;
    try {
        // The whole document is stored in memory before any file is touched, so an exception from
        // Serialize cannot leave a half-written file.
        bytes = StoreToBytes();
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        Report(StatusOfException(e), kFailedToSave, nullptr);
        return FALSE;
    }
    // The new contents go to a temporary file beside the target, renamed over it: the
    // old file stays whole until the new one is complete, and a save under another
    // name leaves the old file unchanged.
    if (!file.Replace(path, bytes)) {
        Report(kStyleWriteFailed, isNew ? kInvalidFileName : kFailedToSave, nullptr);
        // Keep holding the old file when the new one could not be written.
        if (!isNew && !file.IsOpen()) {
            // m_strPathName still names the old file here, because it changes only after a
            // successful Replace. Reopening prefers write access and falls back to reading, as in
            // OpenFile.
            file.SetFilePath(m_strPathName);
            file.OpenReadWrite() || file.OpenReadOnly();
        }
        return FALSE;
    }
    m_strPathName = path;
    m_lastStatus = kStyleOk;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// ---- titles, views, use count, closing ----

void CFileBasedDocument::SetTitle(const std::string &title) {
    CDocument::SetTitle(IsReadOnly() ? title + " (Read-Only)" : title);
}

void CFileBasedDocument::UpdateTitle() {
    std::string title = GetSummaryTitle();
    size_t slash = m_strPathName.find_last_of('/');
    std::string fileTitle = slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
    // Summary title and file name are joined: title "Notes" and path "/a/notes.x" give "Notes -
    // notes.x". If both are empty, a title set earlier stays, and only a document without one
    // becomes "Untitled".
    if (!fileTitle.empty()) {
        if (!title.empty())
            title += " - ";
        title += fileTitle;
    }
    if (title.empty()) {
        if (!m_strTitle.empty())
            return;
        title = "Untitled";
    }
    SetTitle(title);
}

void CFileBasedDocument::SetPathName(const std::string &path, BOOL addToRecent) {
    // Set before UpdateTitle, which takes the file name from it.
    m_strPathName = path;
    UpdateTitle();
    if (addToRecent)
        if (CWinApp *app = CWinApp::GetApp())
            app->AddToRecentFileList(path);
}

BOOL CFileBasedDocument::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    InitNewContents();
    return TRUE;
}

bool CFileBasedDocument::UpdateViewsData(bool) {
    return true; // the style windows add their data exchange
}

BOOL CFileBasedDocument::SaveModified() {
    if (!UpdateViewsData(true))
        return FALSE;
    return CDocument::SaveModified();
}

void CFileBasedDocument::ReleaseUse() {
    // An extra release is ignored, so the count never falls below 0.
    if (m_useCount <= 0)
        return;
    // OnCloseDocument may delete this object, so neither this method nor its caller may use the
    // document after the last release.
    if (--m_useCount == 0 && GetViews().empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CFileBasedDocument::OnCloseDocument() {
    // Switched off while the windows go down, so that losing the last view cannot delete the
    // document while this loop still uses it.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!GetViews().empty()) {
        CView *v = GetViews().front();
        CFrameWnd *frame = v->GetParentFrame();
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        else
            v->DestroyWindow();
        // A view that is still listed after its window was destroyed is taken out by hand;
        // otherwise the loop would never end.
        if (!GetViews().empty() && GetViews().front() == v)
            RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    // The windows are gone but the contents and the open file stay. The last ReleaseUse then finds
    // no views and calls this method again to finish the work.
    if (m_useCount > 0)
        return; // a user without a window still holds the document
    DeleteContents();
    GetFile().Close();
    // Has to stay the last step, as no member may be touched after it.
    if (m_bAutoDelete)
        delete this;
}
