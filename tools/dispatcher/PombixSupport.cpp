// Module counts, settings, the failure rule, messages and file questions of the dispatcher.
#include "PombixSupport.h"

#include <atomic>
#include <new>

#include "ComRuntime.h"
#include "PombixInterfaces.h"
#include "VlFiles.h"
#include "VlSettings.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_window.h"

namespace pombix {

namespace vs = vl::settings;

namespace {
// Holds the services the other parts lean on: module counts, settings, failure messages and file
// questions. Every setting is read and written below one key of the current user, and a failed
// read gives the caller's default. StandardFileChoice joins several of them: the remembered path
// opens the question, and the answer is remembered before it goes to the caller.
std::atomic<int32_t> g_objects{0};
std::atomic<int32_t> g_locks{0};

std::string KeyPath(const std::string &subkey) {
    return subkey.empty() ? std::string(kSettingsKey) : std::string(kSettingsKey) + "\\" + subkey;
}
} // namespace

void ObjectCreated() {
    ++g_objects;
}
void ObjectDestroyed() {
    --g_objects;
}
// An unlock that finds the count at zero is ignored, so a surplus one does not cancel a later
// lock.
void LockModule(bool lock) {
    if (lock)
        ++g_locks;
    else if (g_locks > 0)
        --g_locks;
}
bool ModuleInUse() {
    return g_objects > 0 || g_locks > 0;
}
int32_t LiveObjectCount() {
    return g_objects;
}

// A missing key and a missing value both give def. A value that was read is returned as it is,
// even when empty.
std::string ReadSetting(const std::string &subkey, const std::string &name, const std::string &def) {
    vs::Key k;
    std::string text;
    if (vs::Key::Open(vs::Root::CurrentUser, KeyPath(subkey), k) != vs::kOk ||
        k.GetString(name, text) != vs::kOk)
        return def;
    return text;
}

uint32_t ReadSettingNumber(const std::string &subkey, const std::string &name, uint32_t def) {
    vs::Key k;
    uint32_t n = 0;
    if (vs::Key::Open(vs::Root::CurrentUser, KeyPath(subkey), k) != vs::kOk ||
        k.GetNumber(name, n) != vs::kOk)
        return def;
    return n;
}

// A failed write is dropped silently; the caller cannot tell, and the next read gives the old
// value or the default.
void WriteSetting(const std::string &subkey, const std::string &name, const std::string &text) {
    vs::Key k;
    if (vs::Key::Create(vs::Root::CurrentUser, KeyPath(subkey), k) == vs::kOk)
        k.SetString(name, text);
}

void WriteSettingNumber(const std::string &subkey, const std::string &name, uint32_t number) {
    vs::Key k;
    if (vs::Key::Create(vs::Root::CurrentUser, KeyPath(subkey), k) == vs::kOk)
        k.SetNumber(name, number);
}

// Throws the current exception again to sort it by type. With no exception in flight, that throw
// would end the program.
void ReportCurrentException() {
    try {
        throw;
    } catch (const SilentCancel &) {
    } catch (const std::bad_alloc &) {
        ShowMessage("Insufficient memory to perform operation.");
    } catch (const ServerError &e) {
        ShowMessage(e.what());
    } catch (...) {
        // A plain runtime_error also ends here, so its own text is not shown; only a ServerError
        // gets that.
        ShowMessage("Internal application error.");
    }
}

int ShowMessage(const std::string &text, UINT type) {
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = kAppTitle;
    req.type = type;
    // The focus is often in a control, so the box is given that control's top-level window as
    // owner; without a focus it has none.
    if (CWnd *focus = UiContext::Get().GetFocus())
        if (CWnd *top = focus->GetNonChildAncestor())
            req.owner = top->GetSafeHwnd();
    return UiContext::Get().Prompts().MessageBox(req);
}

std::string DescribeStatus(vlcom::HRESULT hr) {
    std::string text = vlcom::HResultText(hr);
    return text.empty() ? "No error message is available." : text;
}

std::string ShortForm(const std::string &path) {
    return path;
}

void CopyToBuffer(char *buffer, size_t size, const std::string &text) {
    if (buffer == nullptr || size == 0)
        return;
    // One byte is kept for the zero: 300 characters into a 260-byte buffer leave 259.
    const size_t n = std::min(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
}

// "/a/b.vl" gives "/a" and "b.vl", "/b.vl" gives "/" and "b.vl", and a bare "b.vl" has an empty
// folder.
void SplitPath(const std::string &path, std::string &folder, std::string &file) {
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        folder.clear();
        file = path;
        return;
    }
    folder = path.substr(0, cut + 1);
    file = path.substr(cut + 1);
    if (folder.size() > 1)
        folder.pop_back(); // the one trailing separator; the root stays "/"
}

// Keeps the separator, unlike SplitPath, so callers can append a name directly.
std::string FolderOf(const std::string &path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool StandardFileChoice(const FileQuestion &q, char *buffer) {
    std::string folder, file;
    // The stored value is a whole path and supplies both folder and suggested name. A default
    // folder must therefore end in "/", or its last part would be taken for the file name.
    SplitPath(ReadSetting(q.subkey, q.value, q.defaultFolder), folder, file);
    UiFileRequest req;
    req.kind = q.mustExist ? UiFileRequest::Open : UiFileRequest::Save;
    req.title = q.title;
    req.filter = q.filter;
    req.defaultExt = q.ext;
    req.fileName = file;
    req.initialDir = folder;
    if (CWnd *focus = UiContext::Get().GetFocus())
        if (CWnd *top = focus->GetNonChildAncestor())
            req.owner = top->GetSafeHwnd();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return false;
    std::string chosen = q.shortForm ? ShortForm(answer.paths[0]) : answer.paths[0];
    // Stored before the extension is dropped, so the next question suggests the full name.
    WriteSetting(q.subkey, q.value, chosen);
    if (q.dropExtension) {
        // Only a dot behind the last slash starts an extension: "/a.b/c.txt" becomes "/a.b/c",
        // while "/a.b/c" stays whole.
        const size_t slash = chosen.find_last_of('/');
        const size_t dot = chosen.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            chosen.resize(dot);
    }
    CopyToBuffer(buffer, kPathBufferSize, chosen);
    return true;
}

std::string GetProgramFolder(const vlcom::Guid &clsid, const char *serverKey) {
    vs::Key k;
    std::string file;
    // A value that is too long or names no file is passed over, and the second lookup gets its
    // turn.
    if (vs::Key::Open(vs::Root::ClassesRoot, "CLSID\\" + clsid.ToString() + "\\" + serverKey, k) == vs::kOk &&
        k.GetString("", file) == vs::kOk && file.size() < kPathBufferSize && vl::os::IsRegularFile(file))
        return FolderOf(file);
    // A program of this system registers its classes with the automation layer, which
    // names its program file.
    vlcom::ServerClassRegistration reg;
    if (vlcom::ComLookupServerClass(clsid.ToString(), reg) == vlcom::S_OK && !reg.command.empty() &&
        vl::os::IsRegularFile(reg.command[0]))
        return FolderOf(reg.command[0]);
    return {};
}

} // namespace pombix
