/*
 * Opens or picks a library through the server link, puts the active product's name into texts,
 * builds template paths and key codes, and turns matched temporary citations into fields. The
 * library prompts first obtain the server, then ask it for its open libraries and default folder,
 * and show a file chooser only when the list is empty. Window and resource texts all pass through
 * one placeholder replacement. The routines keep no state of their own; which product is active is
 * asked anew on each call.
 */
#include "CommandRoutines.h"

#include "AddinPrefs.h"
#include "AddinUtility.h"
#include "CommandPrologue.h"
#include "DocumentObject.h"
#include "HostAccess.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "Progress.h"
#include "ServerInterfaces.h"
#include "TempCitationParser.h"
#include "VlCodePage.h"
#include "VlFolders.h"
#include "WideStyledString.h"
#include "ui_app.h"
#include "ui_window.h"

#include <sys/stat.h>

namespace penroost {

namespace {

constexpr unsigned kIdsUpdatingUnformatted = 22007;

// The templates' base names per product (the same names as the products' presence marks).
const char *const kTemplateNames[] = {"Penroost", "Quiverly Web Pnrt", "Vellicor Pnrt"};

} // namespace

WT::TCounted<WT::IServer> RequireLibraryServer() {
    return RequireServer(vlcom::E_FAIL, "The library program is not available.");
}

// The server is fetched before anything is shown, so an unreachable program raises its error
// without a file chooser appearing first.
bool PromptOpenLibraryIfNone() {
    auto server = RequireLibraryServer();
    std::vector<std::u16string> libraries;
    server->GetLibList(libraries);
    if (!libraries.empty())
        return true;
    std::u16string path;
    if (!PromptForLibraryFile(path, server->GetDefaultLibraryFolder()))
        return false;
    server->OpenLibrary(path);
    return true;
}

bool PromptForLibraryFile(std::u16string &path, const std::u16string &initialFolder) {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    if (IsThisProductActive()) {
        req.filter = "Databases (*.vld)|*.vld;|All Files (*.*)|*.*||";
        req.title = "Select a Vellicor database:";
    } else {
        req.filter = "Libraries (*.qvl;*.lib)|*.qvl;*.lib|All Files (*.*)|*.*||";
        req.title = "Select a Reference Library:";
    }
    req.initialDir = vl::os::WideToUtf8(initialFolder);
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    // An OK without a path counts as a cancel, which also keeps front() off an empty list; path is
    // left unchanged then.
    if (!answer.ok || answer.paths.empty())
        return false;
    path = vl::os::Utf8ToWide(answer.paths.front());
    return true;
}

// Only the first match is replaced, and "%ls" is looked for before "%s". For a product named X,
// "About %s" becomes "About X"; a pattern without a placeholder comes back as it is.
std::u16string FormatWithProductName(const std::u16string &pattern) {
    for (const std::u16string placeholder : {u"%ls", u"%s"}) {
        const size_t at = pattern.find(placeholder);
        if (at != std::u16string::npos)
            return pattern.substr(0, at) + GetProductDisplayName() + pattern.substr(at + placeholder.size());
    }
    return pattern;
}

void SetWindowTextFormatted(CWnd &window, const std::u16string &pattern) {
    window.SetWindowText(link::ToAnsi(FormatWithProductName(pattern)));
}

// The window's present text serves as the pattern, so the placeholder is gone after the first
// call.
void ApplyProductNameToWindowText(CWnd &window) {
    SetWindowTextFormatted(window, link::FromAnsi(window.GetWindowText()));
}

std::u16string LoadStringWithProductName(unsigned id) {
    return FormatWithProductName(LoadResourceString(id));
}

// Swaps the last part of the user data folder: "/x/data/prog" gives "/x/data/Quiverly". A base
// without a slash is kept whole and the folder goes beneath it.
std::string GetQuiverlyDataFolder() {
    std::string base = vl::os::UserDataFolder();
    const size_t slash = base.find_last_of('/');
    if (slash != std::string::npos)
        base.resize(slash); // the data home that holds the program's own folder
    const std::string folder = base + "/Quiverly";
    ::mkdir(folder.c_str(), 0700); // not recursive; a failure shows when the template is used
    return folder;
}

std::string GetWordTemplatePath(int productIndex) {
    // The index must be normalized before it is used, since the array access has no check of its
    // own.
    const char *name = kTemplateNames[NormalizedProduct(productIndex)];
    return GetQuiverlyDataFolder() + "/" + name + (GetWordMajorVersion() < 12 ? ".dot" : ".dotm");
}

std::string GetActiveWordTemplatePath() {
    return GetWordTemplatePath(GetActiveApplication());
}

int MakeWordKeyBinding(unsigned virtualKey, unsigned flags) {
    if (virtualKey == 0)
        return 0;
    const bool anyModifier = (flags & (0x400 | 0x100 | 0x200)) != 0;
    // 112 to 127 are the virtual keys F1 to F16; another key without a modifier would take over
    // ordinary typing.
    if (!anyModifier && (virtualKey < 112 || virtualKey > 127))
        return 0;
    // Modifiers are added above the key: 65 with flags 0x100 and 0x200 gives 65 + 512 + 256 = 833.
    int code = static_cast<int>(virtualKey & 0xFFFF);
    if (flags & 0x400)
        code += 1024;
    if (flags & 0x100)
        code += 512;
    if (flags & 0x200)
        code += 256;
    return code;
}

bool InsertMatchedCitationFields(WTDocumentImp &document, const std::vector<MatchedTempCitation> &matched,
                                 const TempCitationParser &syntax, int progressBase) {
    ProgressSetText(link::ToAnsi(LoadResourceString(kIdsUpdatingUnformatted)));
    // Running from the end keeps a replacement from shifting the text before it, where the
    // remaining ranges lie if the list is in document order. Cancelling stops before the next
    // insertion, and fields already inserted stay.
    for (size_t left = matched.size(); left > 0; --left) {
        if (!ProgressSetPos(progressBase + static_cast<int>(left)))
            return false;
        const MatchedTempCitation &m = matched[left - 1];
        document.InsertCitationField(*m.range, CStyledString(syntax.FormatCitationGroup(m.citations)),
                                     m.citations);
    }
    return true;
}

int16_t VariantToShort(const vlcom::Variant &value) {
    if (value.Type() == vlcom::VT_I2)
        return value.GetI2();
    int16_t out = 0;
    const vlcom::HRESULT hr = value.ToI2(out);
    if (vlcom::Failed(hr))
        throw vlcom::CComError(hr);
    return out;
}

} // namespace penroost
