/*
 * Turns style files into the lines of a drop-down and translates between a line, a file path and
 * the style name that gets stored. AddFile and AddFolderFiles collect items, Populate sorts them
 * and fills the control, and from then on a control index serves as an index into m_items, so both
 * must keep the same order. ExchangeStyle builds on ExchangePath and handles bare names itself.
 * Previews come from GetStylePreview unless m_source is replaced; it asks a COM object for the
 * bytes and may throw, which BrowseForStyle and CStylePreviewer turn into an empty preview.
 */
#include "StyleChoice.h"

#include "ComRuntime.h"
#include "Dispatch.h"
#include "VLServer.h"
#include "VlCodePage.h"

#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_prompt.h"
#include "ui_context.h"
#include "ui_richedit.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace penroost {

namespace {

// The main program's bibliography object and the two members the preview calls.
constexpr const char kBibliographyClsid[] = "{39656934-995D-11D0-B5A3-00609715DEB2}";
// The members are called by these dispatch ids and not by name, so the numbers must agree with the
// object's interface.
constexpr vlcom::DISPID kInitialize = 1, kGetPreviewData = 8;

// Empty means that GetStylePreview creates the object from kBibliographyClsid.
std::string g_previewProgId;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}
std::u16string Wide(const std::string &s) {
    return vl::os::Utf8ToWide(s);
}

// Folds ASCII letters only, so an accented capital and its small letter stay different in the
// comparisons below.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}
std::u16string LowerText(std::u16string s) {
    for (char16_t &c : s)
        c = Lower(c);
    return s;
}
bool EqualNoCase(const std::u16string &a, const std::u16string &b) {
    return a.size() == b.size() && LowerText(a) == LowerText(b);
}
// Orders by code unit after folding, not by the user's language. Sorting and binary search of the
// include list must both use this order.
bool LessNoCase(const std::u16string &a, const std::u16string &b) {
    return LowerText(a) < LowerText(b);
}

std::u16string FileNameOf(const std::u16string &path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}
// The slash is not part of the result: "/Styles/APA.os" gives "/Styles", while "/APA.os" and a
// bare "APA" both give an empty folder.
std::u16string FolderOf(const std::u16string &path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// A full path names a folder, a file and its extension.
bool IsFullPath(const std::u16string &path) {
    // The dot must have text on both sides, so "/Styles/.os" and "/Styles/APA." are not full
    // paths, and neither is a relative "Styles/APA.os".
    const std::u16string name = FileNameOf(path);
    const size_t dot = name.find_last_of(u'.');
    return !path.empty() && path[0] == u'/' && dot != std::u16string::npos && dot > 0 && dot + 1 < name.size();
}

} // namespace

std::u16string GetStylesFolder() {
    return Wide(AddinStylesFolder());
}

std::u16string StyleNameForPath(const std::u16string &path) {
    return StyleNameFromPath(Utf8(path));
}

std::u16string StyleDisplayName(const std::u16string &path, const std::u16string &defaultExtension) {
    std::u16string name = FileNameOf(path);
    const size_t dot = name.find_last_of(u'.');
    // With ".os" as default, "APA.os" becomes "APA" and "APA.txt" stays whole. A file named just
    // ".os" keeps its name, since its label would otherwise be empty.
    if (dot != std::u16string::npos && dot > 0 && name.substr(dot) == defaultExtension)
        name.resize(dot);
    return name;
}

std::u16string NormalizeStyleName(const std::u16string &name) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (const char16_t c : name) {
        // Blanks, tabs and control characters all end a word. The exchange empties the word as it
        // is stored, so a run of blanks adds no empty words.
        if (c <= 32) {
            if (!word.empty())
                words.push_back(std::exchange(word, {}));
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    // Only a whole first word counts, and only one is dropped: "The  Lancet" gives "lancet", but
    // "Theory" keeps its start. The entries must be lower case because the folded word is compared
    // with them.
    static const char16_t *const kArticles[] = {u"a", u"an", u"l", u"la", u"le", u"les", u"the"};
    if (!words.empty() && std::any_of(std::begin(kArticles), std::end(kArticles),
                                      [&](const char16_t *a) { return LowerText(words.front()) == a; }))
        words.erase(words.begin());
    std::u16string joined;
    for (const std::u16string &w : words)
        joined += (joined.empty() ? u"" : u" ") + w;
    return LowerText(joined);
}

// ---- CFileListComboBox ---------------------------------------------------------------------

void CFileListComboBox::Clear() {
    m_items.clear();
    ResetContent();
}

void CFileListComboBox::AddFile(const std::u16string &path) {
    // The include list holds labels, not paths, and is matched in any ASCII case. It is set only
    // while AddFolderFiles runs, so a single file added by the exchange functions is never
    // filtered out.
    const std::u16string label = StyleDisplayName(path, m_defaultExtension);
    if (m_include && !m_include->empty() &&
        !std::binary_search(m_include->begin(), m_include->end(), label, LessNoCase))
        return;
    // The folder is part of the key, so files with the same name in different folders sort by
    // folder: "/Styles/The Lancet.os" gets "lancet (/Styles)". The control does not show the item
    // until Populate runs.
    m_items.push_back({NormalizeStyleName(label) + u" (" + FolderOf(path) + u")", path});
}

void CFileListComboBox::AddFolderFiles(const std::u16string &folders,
                                       const std::vector<std::u16string> &includeList) {
    // The include list is searched by halves: keep a sorted copy.
    std::vector<std::u16string> sorted = includeList;
    std::sort(sorted.begin(), sorted.end(), LessNoCase);
    // Points at a local vector, so it has to be cleared again before this method returns.
    m_include = &sorted;
    size_t start = 0;
    // An end at the string's length moves start one past it, which ends the loop. An empty list or
    // a trailing ';' yields an empty piece, which is skipped below.
    while (start <= folders.size()) {
        size_t end = folders.find(u';', start);
        if (end == std::u16string::npos)
            end = folders.size();
        std::u16string folder = folders.substr(start, end - start);
        // Trailing slashes go, but the root folder "/" stays.
        while (folder.size() > 1 && folder.back() == u'/')
            folder.pop_back();
        // In name order, so that equal sort keys keep one order from run to run.
        std::vector<std::string> entries;
        // With the error code, a folder that cannot be opened gives an empty range, so it adds
        // nothing and the next one is still read.
        std::error_code ec;
        if (!folder.empty())
            for (const auto &entry : std::filesystem::directory_iterator(Utf8(folder), ec))
                entries.push_back(entry.path().string());
        std::sort(entries.begin(), entries.end());
        for (const std::string &entry : entries)
            AddFile(Wide(entry));
        start = end + 1;
    }
    m_include = nullptr;
}

void CFileListComboBox::Populate() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const PathListItem &a, const PathListItem &b) { return LessNoCase(a.sortKey, b.sortKey); });
    // The lines are added in item order because ExchangePath reads the selected index as a
    // position in m_items.
    ResetContent();
    std::u16string previous;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const std::u16string label = StyleDisplayName(m_items[i].path, m_defaultExtension);
        // Compares bare labels, not the text shown, so every repeat after the first gets its
        // folder: "/a/APA.os" and "/b/APA.os" show as "APA" and "APA (/b)".
        const bool same = i > 0 && label == previous;
        AddString(Utf8(same ? label + u" (" + FolderOf(m_items[i].path) + u")" : label));
        previous = label;
    }
}

int CFileListComboBox::FindPath(const std::u16string &path) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (EqualNoCase(m_items[i].path, path))
            return static_cast<int>(i);
    return -1;
}

void CFileListComboBox::ExchangePath(CDataExchange *pDX, std::u16string &path) {
    // No selection stores an empty path.
    if (pDX->m_bSaveAndValidate) {
        const int sel = GetCurSel();
        path = sel >= 0 && sel < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(sel)].path
                                                                   : std::u16string();
        return;
    }
    int index = FindPath(path);
    // A path outside the list is added so that it can be selected. Populate may move every item,
    // hence the second search for the index.
    if (index < 0) {
        AddFile(path);
        Populate();
        index = FindPath(path);
    }
    SetCurSel(index);
}

void ExchangeStyle(CDataExchange *pDX, CFileListComboBox &combo, std::u16string &style) {
    if (pDX->m_bSaveAndValidate) {
        std::u16string path;
        combo.ExchangePath(pDX, path);
        style = StyleNameForPath(path);
        return;
    }
    // Loading also rewrites the caller's value: a full path directly in the Styles folder becomes
    // its bare name here, which decides the branch below.
    style = StyleNameForPath(style);
    if (IsFullPath(style)) {
        combo.ExchangePath(pDX, style);
        return;
    }
    if (style.empty()) {
        combo.SetCurSel(-1); // no style yet: nothing to add or select
        return;
    }
    // An unlisted name is added with the bare name as its path. Saving reads that path back, so a
    // style whose file is absent from the list keeps its name.
    if (combo.FindStringExact(-1, Utf8(style)) < 0) {
        combo.AddFile(style);
        combo.Populate();
    }
    combo.SelectString(-1, Utf8(style));
}

bool BrowseForStyle(const std::u16string &start, std::u16string &path) {
    UiFileRequest request;
    request.kind = UiFileRequest::Open;
    request.title = "Open Output Style";
    request.filter = "Output Styles (*.os)|*.os|All Files (*.*)|*.*||";
    request.defaultExt = "os";
    if (!start.empty()) {
        std::error_code ec;
        // A start that does not exist is no directory either and is split as a file path into
        // folder and name.
        if (std::filesystem::is_directory(Utf8(start), ec)) {
            request.initialDir = Utf8(start);
        } else {
            request.fileName = Utf8(FileNameOf(start));
            request.initialDir = Utf8(FolderOf(start));
        }
        while (request.initialDir.size() > 1 && request.initialDir.back() == '/')
            request.initialDir.pop_back();
    }
    // The chooser previews the selected style as the main program formats it.
    request.preview = [](const std::string &file) {
        std::vector<uint8_t> bytes;
        // GetStylePreview throws when the object returns data of the wrong type. That must not
        // break out through the chooser's callback.
        try {
            if (!GetStylePreview(Wide(file), bytes))
                return std::string();
        } catch (const std::exception &) {
            return std::string(); // a preview that cannot be read shows nothing
        }
        return std::string(bytes.begin(), bytes.end());
    };
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(request);
    // On cancel the caller's path is left as it was.
    if (!answer.ok || answer.paths.empty())
        return false;
    path = Wide(answer.paths.front());
    return true;
}

// Takes effect at the next preview, since each one creates its object anew.
void SetStylePreviewProgId(std::string progIdOrClsid) {
    g_previewProgId = std::move(progIdOrClsid);
}

bool GetStylePreview(const std::u16string &path, std::vector<uint8_t> &buffer) {
    // Wildcards and characters that cannot belong to one plain file name are refused before the
    // file system or the COM object is touched.
    if (path.empty() || path.find_first_of(u"*?<>|\"") != std::u16string::npos)
        return false;
    struct stat st{};
    const std::string file = Utf8(path);
    // Only a readable regular file goes on, so selecting a folder does not create the object.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(file.c_str(), R_OK) != 0)
        return false;
    // A new object for every preview; the reference goes on every path.
    CBasePtr<vlcom::IDispatch> object;
    const vlcom::HRESULT hr =
        vlcom::ComCreateInstance(g_previewProgId.empty() ? kBibliographyClsid : g_previewProgId, object.Out());
    // A success code without an object is reported as E_FAIL. This is the one failure that shows a
    // message; the later ones just return false.
    if (vlcom::Failed(hr) || !object) {
        UiMessageBox(vlcom::HResultText(vlcom::Failed(hr) ? hr : vlcom::E_FAIL), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    vlcom::CDispatchDriver driver(object.Get());
    bool ok = false;
    // Both the call's result code and the boolean it returns have to be good.
    if (vlcom::Failed(driver.Call(kInitialize).ToBool(ok)) || !ok)
        return false;
    // Passed by reference for the object to fill; Deref then reaches the value it stored.
    vlcom::Variant data;
    if (vlcom::Failed(driver.Call(kGetPreviewData, {vlcom::Variant::Str(path), vlcom::Variant::ByRef(&data)})
                          .ToBool(ok)) ||
        !ok)
        return false;
    if (data.Deref().Type() != (vlcom::VT_ARRAY | vlcom::VT_UI1))
        throw vlcom::CComError(vlcom::E_INVALIDARG);
    // Assigned only after every check, so a failed call leaves the caller's buffer unchanged.
    buffer = data.Deref().GetBytes();
    return true;
}

void CStylePreviewer::OnFileNameChange(const std::u16string &path) {
    if (path == m_last)
        return;
    // Remembered before the attempt, so a file that fails is not tried again until a different
    // path has come in between.
    m_last = path;
    std::vector<uint8_t> bytes;
    bool shown = false;
    try {
        shown = m_source && m_source(path, bytes);
    } catch (const std::exception &) {
        shown = false; // a preview that cannot be read shows nothing
    }
    if (!shown || m_preview.StreamIn(SF_RTF, std::string(bytes.begin(), bytes.end())) == 0)
        m_preview.SetWindowText({}); // nothing to show, or not RTF: the preview is cleared
}

} // namespace penroost
