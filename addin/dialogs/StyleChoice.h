// How this product's format-bibliography page lists, names and lets the user pick output
// styles: the drop-down of style files, the rules between a style file's path and the
// style name the document stores, the open-file choice of a style and the preview of a
// style file, whose text comes from the running main program.
//
// A style lying directly in the Styles folder is stored by its bare name (the file title);
// any other by its full path.
//
// Thread: user-interface thread.
#pragma once

#include "ui_listctrls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDataExchange;
class CRichEditCtrl;

namespace penroost {

// The Styles folder, ending in a slash.
std::u16string GetStylesFolder();
// The bare name when the path lies directly in the Styles folder, else the path unchanged.
std::u16string StyleNameForPath(const std::u16string &path);

// The label of a path: its file name, without the extension when that equals the default
// extension exactly (case-sensitive).
std::u16string StyleDisplayName(const std::u16string &path, const std::u16string &defaultExtension);
// The name for sorting: split into words, a leading article ("A", "AN", "L", "LA", "LE",
// "LES", "THE", any case) dropped, joined with single blanks, in lower case.
std::u16string NormalizeStyleName(const std::u16string &name);

class CFileListComboBox : public CComboBox {
public:
    struct PathListItem {
        std::u16string sortKey, path;
    };

    std::u16string m_defaultExtension = u".os";

    void Clear();
    // Appends a file's item unless an include list is set and lacks its label.
    void AddFile(const std::u16string &path);
    // Every entry of each ';'-separated folder, limited to the include list when not empty.
    void AddFolderFiles(const std::u16string &folders, const std::vector<std::u16string> &includeList);
    // Sorts the items and refills the list; a label equal to the one before gets its folder.
    void Populate();
    int FindPath(const std::u16string &path) const;
    void ExchangePath(CDataExchange *pDX, std::u16string &path);
    const std::vector<PathListItem> &Items() const { return m_items; }

private:
    std::vector<PathListItem> m_items;
    const std::vector<std::u16string> *m_include = nullptr;
};

// Data exchange of a style name through the list.
void ExchangeStyle(CDataExchange *pDX, CFileListComboBox &combo, std::u16string &style);

// The open-file choice of a style file, from a folder or a file; true with the full path.
bool BrowseForStyle(const std::u16string &start, std::u16string &path);

// The preview of a style file as RTF bytes, from the main program's bibliography object;
// false when the path is unsafe or unreadable, or the program cannot preview it.
bool GetStylePreview(const std::u16string &path, std::vector<uint8_t> &buffer);
// Who makes the main program's object (tests serve their own); empty restores the real one.
void SetStylePreviewProgId(std::string progIdOrClsid);

// Keeps a preview control showing the chosen file: each new path is previewed once, a
// failure clears the preview.
class CStylePreviewer {
public:
    explicit CStylePreviewer(CRichEditCtrl &preview) : m_preview(preview) {}
    void OnFileNameChange(const std::u16string &path);
    std::function<bool(const std::u16string &, std::vector<uint8_t> &)> m_source = GetStylePreview;

private:
    CRichEditCtrl &m_preview;
    std::u16string m_last;
};

} // namespace penroost
