// Style search: finds output style files of a folder by their in-text citation kind,
// the first four fields of the Journal bibliography entry and the sort order. The
// values of each file are kept in the cache file "Cache.Tmp" so that later searches
// need not open every style again.
//
// Cache.Tmp (little-endian):
//   count    u16, or 0xFFFF then u32 when 0xFFFF or more entries
//   entry    key: length byte below 255, else 0xFF u16 (below 0xFFFE), else 0xFF 0xFFFF
//            u32; then the characters (no terminator). values: kind, sort order,
//            field 1..4, last-write high, last-write low (eight i32).
//
// Contract: a cache file that cannot be read whole is taken as empty (the next search
// rebuilds it); a file without an entry is looked up in the style itself; a style that
// cannot be opened gets citation kind 5 and fields 9999. User-interface thread.
#pragma once

#include "SampleRecord.h" // RenderStyleSample

#include <map>
#include <string>
#include <vector>

#include "CStyleEdit.h"
#include "StyleFiles.h"
#include "ui_dialog.h"

using StyleCacheMap = std::map<std::string, OSQueryStyleValues>;

// The cache key of a file name: upper case, without its extension.
std::string StyleCacheKey(const std::string &fileName);
std::string EncodeStyleCache(const StyleCacheMap &map);
// False (and the map empty) when the bytes are not a whole cache.
bool DecodeStyleCache(const std::string &bytes, StyleCacheMap &map);

// One style file of the searched folder.
struct StyleFileEntry {
    std::string name; // file name with extension
    int timeHigh = 0, timeLow = 0;
};
// The "*.os" files of a folder (extension compared without case).
std::vector<StyleFileEntry> ListStyleFiles(const std::string &folder);

// The values of a style file; kind 5 and fields 9999 when it cannot be opened.
OSQueryStyleValues ComputeStyleFileValues(const std::string &path, const StyleFileEntry &entry);

class CStyleSearchDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CStyleSearchDlg)
public:
    static constexpr int kResultOpened = 7;

    // `folder` ends with '/'; `cachePath` is the cache file (default: the per-user
    // data folder's "Cache.Tmp").
    CStyleSearchDlg(std::string folder, std::string cachePath, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;

    void Search(bool useCriteria);
    void ShowSample();
    void OpenSelected();
    bool LoadCache();
    bool ValidateCache();
    void SaveCache();

    const StyleCacheMap &Cache() const { return m_cache; }
    const std::string &OpenedPath() const { return m_opened; }
    int StylesOpened() const { return m_stylesOpened; }

private:
    std::string m_folder;
    std::string m_cachePath;
    StyleCacheMap m_cache;
    int m_lastScanned = 0;
    int m_stylesOpened = 0;
    bool m_scanning = false;
    bool m_cancelRequested = false;
    bool m_closing = false; // the folder holds no style: the dialog ends at once
    COutputStyleQuery m_query;
    std::string m_opened;
};
