// Style search: the cache codec, the folder scan and the search dialog.
#include "StyleSearch.h"

#include <algorithm>
#include <cctype>

#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "EditorIds.h"
#include "OutputStyleView.h"
#include "SampleRecord.h"
#include "VlDirListing.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "database/model/VLDBRecord.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_strings.h"

using namespace osed;

// Finds output styles in a folder by citation kind, fields and sort order, and shows a sample of
// the selected one. On opening, the dialog reads the cache file, discards its entries unless they
// match the folder's files and times, and lists every style. A search with criteria fills an empty
// cache by opening each style; later searches read the stored values, and OnDestroy writes them
// back. Search pumps messages between files, so other handlers run while it is in progress;
// m_scanning and m_cancelRequested carry a cancel back into its loop.
VL_IMPLEMENT_DYNAMIC(CStyleSearchDlg, CDialog)

namespace {

// Writes the low byte first whatever the machine's byte order, so 0x1234 becomes 34 12. PutU32
// writes its low half first to match, and Reader::Number relies on this order.
void PutU16(std::string &out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string &out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Reads the cache bytes in sequence. It keeps a reference, so the string must outlive it. A read
// that would run past the end returns false and moves nothing.
class Reader {
public:
    explicit Reader(const std::string &b) : m_b(b) {}
    // A little-endian number of `size` bytes.
    bool Number(size_t size, uint32_t &v) {
        // Comparing with the bytes left avoids the overflow that adding a large size to m_pos
        // could cause; m_pos never passes the end, so the subtraction cannot wrap.
        if (size > m_b.size() - m_pos)
            return false;
        v = 0;
        for (size_t i = 0; i < size; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(m_b[m_pos++])) << (8 * i);
        return true;
    }
    bool U8(uint32_t &v) { return Number(1, v); }
    bool U16(uint32_t &v) { return Number(2, v); }
    bool U32(uint32_t &v) { return Number(4, v); }
    bool Bytes(size_t n, std::string &out) {
        if (n > m_b.size() - m_pos)
            return false;
        out = m_b.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_b.size(); }

private:
    const std::string &m_b;
    size_t m_pos = 0;
};

const char *const kKinds[] = {"Any", "Author/Year", "Numeric/Non-Superscripted", "Numeric/Superscripted",
                              "Full Reference"};
// Runs parallel to kKinds, as kSortData does to kSortNames: entry i is the value behind text i,
// and a new choice needs a line in both.
const int kKindData[] = {-1, 0, 1, 2, 3};
const char *const kSortNames[] = {"Any", "Citation Order", "Author/Date"};
const int kSortData[] = {-1, 0, 1};
// The position in this array, not the id, selects the slot in m_query.fields: 7351 fills slot 2
// and 7350 slot 3.
constexpr UINT kFieldCombos[4] = {7348, 7349, 7351, 7350};
constexpr UINT kAllCombos[6] = {7347, 7348, 7349, 7351, 7350, 7352};

CComboBox *Combo(CWnd *dlg, UINT id) {
    return DynamicDowncast<CComboBox>(dlg->GetDlgItem(id));
}

} // namespace

// Makes cache lookups independent of folder, extension and letter case: "/styles/Apa.os" gives
// "APA". Only the last dot counts, so "a.b.os" gives "A.B".
std::string StyleCacheKey(const std::string &fileName) {
    std::string base = fileName;
    size_t slash = base.find_last_of('/');
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    for (char &c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return base;
}

std::string EncodeStyleCache(const StyleCacheMap &map) {
    std::string out;
    // 0xFFFF marks a count that follows in four bytes, so a map of exactly 65535 entries already
    // needs the long form.
    if (map.size() < 0xFFFF) {
        PutU16(out, static_cast<uint32_t>(map.size()));
    } else {
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<uint32_t>(map.size()));
    }
    for (const auto &[key, v] : map) {
        // The length prefix grows with the key: one byte up to 254, then FF and two bytes up to
        // 65533, then FF FF FF and four bytes. A map holding just "APA" takes 2 + 1 + 3 + 32 = 38
        // bytes.
        if (key.size() < 255) {
            out += static_cast<char>(key.size());
        } else if (key.size() < 0xFFFE) {
            out += '\xFF';
            PutU16(out, static_cast<uint32_t>(key.size()));
        } else {
            out += '\xFF';
            PutU16(out, 0xFFFF);
            PutU32(out, static_cast<uint32_t>(key.size()));
        }
        out += key;
        // This order is the file format. DecodeStyleCache picks the values out by position, so the
        // two must change together.
        for (int value : {v.citationKind, v.sortOrder, v.fields[0], v.fields[1], v.fields[2], v.fields[3],
                          v.timeHigh, v.timeLow})
            PutU32(out, static_cast<uint32_t>(value));
    }
    return out;
}

bool DecodeStyleCache(const std::string &bytes, StyleCacheMap &map) {
    map.clear();
    Reader r(bytes);
    uint32_t count = 0;
    if (!r.U16(count) || (count == 0xFFFF && !r.U32(count)))
        return false;
    // Entries gather in a local map that replaces the caller's only at the end, so a failure at
    // any point leaves `map` empty and never half filled. If a key occurs twice, the later entry
    // wins.
    StyleCacheMap read;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!r.U8(len))
            return false;
        if (len == 0xFF) {
            if (!r.U16(len))
                return false;
            if (len == 0xFFFF && !r.U32(len))
                return false;
        }
        std::string key;
        if (!r.Bytes(len, key))
            return false;
        uint32_t v[8];
        for (uint32_t &x : v)
            if (!r.U32(x))
                return false;
        OSQueryStyleValues values;
        values.citationKind = static_cast<int>(v[0]);
        values.sortOrder = static_cast<int>(v[1]);
        for (size_t f = 0; f < 4; ++f)
            values.fields[f] = static_cast<int>(v[2 + f]);
        values.timeHigh = static_cast<int>(v[6]);
        values.timeLow = static_cast<int>(v[7]);
        read[key] = values;
    }
    // Bytes left over after the last entry mean the count and the content disagree, so the whole
    // cache is rejected.
    if (!r.AtEnd())
        return false;
    map = std::move(read);
    return true;
}

// `folder` must end with a slash, because names are appended to it directly. A folder that cannot
// be opened gives the same empty list as one without styles.
std::vector<StyleFileEntry> ListStyleFiles(const std::string &folder) {
    std::vector<StyleFileEntry> files;
    vl::os::DirListing dir;
    if (!dir.Open(folder))
        return files;
    std::string name;
    while (dir.Next(name)) {
        // Requires at least one character before the extension: ".os" alone is skipped, "a.os" is
        // kept.
        if (name.size() < 4)
            continue;
        std::string ext = name.substr(name.size() - 3);
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".os" || !vl::os::IsRegularFile(folder + name))
            continue;
        vl::os::FileInfo info;
        if (!vl::os::GetFileInfo(folder + name, info))
            continue;
        // The 64-bit time is split into two ints to suit the cache: 0x0000000512345678 becomes 5
        // and 0x12345678. The low half may turn out negative, which does no harm because the
        // halves are only compared for equality.
        files.push_back(
            {name, static_cast<int>(info.modified >> 32), static_cast<int>(info.modified & 0xFFFFFFFFu)});
    }
    // A stable order makes the list and the scan the same on every run.
    std::sort(files.begin(), files.end(),
              [](const StyleFileEntry &a, const StyleFileEntry &b) { return a.name < b.name; });
    return files;
}

OSQueryStyleValues ComputeStyleFileValues(const std::string &path, const StyleFileEntry &entry) {
    OSQueryStyleValues values;
    COutputStyleDoc style;
    int status = 0;
    if (style.OpenFile(path, kOpenForFormatting, &status))
        ComputeStyleValues(style, values);
    else {
        // A style that fails to open still gets an entry, so later searches do not retry it. Its
        // time is stored as well, so a changed file makes the cache invalid.
        values.citationKind = kCiteOther;
        values.fields.fill(kFieldNone);
        values.sortOrder = 0;
    }
    values.timeHigh = entry.timeHigh;
    values.timeLow = entry.timeLow;
    return values;
}

// ---- the dialog ----

CStyleSearchDlg::CStyleSearchDlg(std::string folder, std::string cachePath, CWnd *parent)
    : CDialog(kTplStyleSearch, parent), m_folder(std::move(folder)), m_cachePath(std::move(cachePath)) {
    RegisterStyleEditorResources();
    if (m_cachePath.empty())
        m_cachePath = vl::os::UserDataFolder() + "/Cache.Tmp";
    // Changing a criterion enables the search button, which its own click handler disables; the
    // same search is therefore not offered again until a choice changes.
    for (UINT id : kAllCombos)
        MapNotify(id, CBN_SELCHANGE, [this] {
            if (CWnd *b = GetDlgItem(7354))
                b->EnableWindow(TRUE);
        });
    MapNotify(7354, BN_CLICKED, [this] {
        // The open button 7353 is not enabled again here: Search does that itself, and only when
        // it has something to show.
        for (UINT id : {7354u, 7353u, 57670u})
            if (CWnd *b = GetDlgItem(id))
                b->EnableWindow(FALSE);
        Search(true);
        if (CWnd *b = GetDlgItem(57670))
            b->EnableWindow(TRUE);
    });
    MapNotify(7356, LBN_SELCHANGE, [this] { ShowSample(); });
    MapNotify(7356, LBN_DBLCLK, [this] { OpenSelected(); });
    MapNotify(7353, BN_CLICKED, [this] { OpenSelected(); });
}

BOOL CStyleSearchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *sample = DynamicDowncast<CRichEditCtrl>(GetDlgItem(7355)))
        sample->SetReadOnly(TRUE);
    if (CWnd *progress = GetDlgItem(7372))
        progress->ShowWindow(SW_HIDE);
    auto fill = [&](UINT id, const char *const *texts, const int *data, size_t n) {
        CComboBox *c = Combo(this, id);
        // A value of -1 is stored as 0xFFFFFFFF and becomes -1 again when Search casts it back
        // through uint32_t to int.
        for (size_t i = 0; c && i < n; ++i)
            c->SetItemData(c->AddString(texts[i]),
                           static_cast<std::uintptr_t>(static_cast<uint32_t>(data[i])));
        if (c)
            c->SetCurSel(0);
    };
    fill(7347, kKinds, kKindData, 5);
    fill(7352, kSortNames, kSortData, 3);
    std::vector<std::string> names;
    StyleWorkforms().GetWorkform(-1)->GetFieldLabels(names);
    for (UINT id : kFieldCombos) {
        CComboBox *c = Combo(this, id);
        if (!c)
            continue;
        const std::pair<const char *, int> named[] = {{"Any", kFieldNone},       {"Any Author", 255},
                                                      {"Any Author-Title", 250}, {"Any Title", 254},
                                                      {"Any Date", 253},         {"Page Numbers", 249}};
        for (const auto &[text, code] : named)
            c->SetItemData(c->AddString(text), static_cast<std::uintptr_t>(code));
        // Field codes count from 1, so the first label carries 1 and the fifth carries 5.
        for (size_t i = 0; i < names.size(); ++i)
            c->SetItemData(c->AddString(names[i]), static_cast<std::uintptr_t>(i + 1));
        c->SetCurSel(0);
    }
    LoadCache();
    // One changed, added or removed file discards the whole cache. The opening listing uses no
    // criteria, so it works with an empty cache and leaves the rebuilding to a later search.
    if (!ValidateCache())
        m_cache.clear();
    if (!m_closing)
        Search(false);
    return TRUE;
}

bool CStyleSearchDlg::LoadCache() {
    std::string bytes;
    if (!vl::os::ReadWholeFile(m_cachePath, bytes))
        return false;
    // A damaged cache is an empty one: the next search with criteria rebuilds it.
    return DecodeStyleCache(bytes, m_cache);
}

bool CStyleSearchDlg::ValidateCache() {
    std::vector<StyleFileEntry> files = ListStyleFiles(m_folder);
    if (files.empty()) {
        std::string folder = m_folder;
        std::string text = StringFormat(CStringTable::Instance().Get(kStrNoStyles).c_str(), folder.c_str());
        if (!text.empty())
            text.pop_back();
        UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        // Tells OnInitDialog not to start the first listing, since the dialog is already ending.
        m_closing = true;
        EndDialog(IDCANCEL);
        return false;
    }
    // The loop below only looks up files in the cache, so this count is what reveals an entry
    // whose file has been deleted.
    if (files.size() != m_cache.size())
        return false;
    for (const StyleFileEntry &f : files) {
        auto it = m_cache.find(StyleCacheKey(f.name));
        if (it == m_cache.end() || it->second.timeHigh != f.timeHigh || it->second.timeLow != f.timeLow)
            return false;
    }
    return true;
}

void CStyleSearchDlg::SaveCache() {
    vl::os::WriteFileAtomic(m_cachePath, EncodeStyleCache(m_cache), 0600);
}

void CStyleSearchDlg::Search(bool useCriteria) {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(7356));
    auto *progress = DynamicDowncast<CProgressCtrl>(GetDlgItem(7372));
    if (auto *sample = DynamicDowncast<CRichEditCtrl>(GetDlgItem(7355)))
        sample->SetWindowText({});
    std::vector<StyleFileEntry> files = ListStyleFiles(m_folder);
    if (files.empty() || !list)
        return;
    const bool rebuild = m_cache.empty();
    std::string caption = GetDlgItemText(7369);
    std::vector<std::string> previous;
    // The current entries are copied before the list is cleared, so that a cancelled scan can put
    // them back.
    for (int i = 0; i < list->GetCount(); ++i)
        previous.push_back(list->GetText(i));
    list->ShowWindow(SW_HIDE);
    list->ResetContent();
    if (useCriteria) {
        int sum = 0;
        auto data = [&](UINT id) {
            CComboBox *c = Combo(this, id);
            // A combo box without a selection reports -1, which is read as entry 0, "Any".
            int sel = c ? std::max(0, c->GetCurSel()) : 0;
            sum += sel;
            return c ? static_cast<int>(static_cast<uint32_t>(c->GetItemData(sel))) : -1;
        };
        m_query.citationKind = data(7347);
        for (size_t i = 0; i < 4; ++i)
            m_query.fields[i] = data(kFieldCombos[i]);
        m_query.sortOrder = data(7352);
        // The sum adds up list positions, not values. It is 0 only when every box stands at "Any",
        // and the search then becomes a plain listing that opens no style for its values.
        useCriteria = sum > 0;
    }
    if (CWnd *cancel = GetDlgItem(IDCANCEL))
        cancel->SetFocus();
    int shown = 0, scanned = 0;
    bool cancelled = false;
    m_scanning = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const StyleFileEntry &f = files[i];
        std::string key = StyleCacheKey(f.name);
        if (useCriteria && rebuild) {
            if (i == 0) {
                SetDlgItemText(7369, CStringTable::Instance().Get(kStrUpdatingIndex));
                if (progress) {
                    // The bar's upper end is the count of the last completed scan, because the
                    // opening listing has normally gone through the same folder. The bar moves on
                    // every fifth file: with 12 files it is set to 5 and 10.
                    progress->SetRange(1, std::max(1, m_lastScanned));
                    progress->SetPos(1);
                    progress->ShowWindow(SW_SHOW);
                }
            }
            m_cache[key] = ComputeStyleFileValues(m_folder + f.name, f);
            ++m_stylesOpened;
        }
        auto it = m_cache.find(key);
        if (it == m_cache.end() && useCriteria) {
            // A file that came after the cache was checked: its own values, not a blank.
            it = m_cache.emplace(key, ComputeStyleFileValues(m_folder + f.name, f)).first;
            ++m_stylesOpened;
        }
        // Without criteria the entry may be missing; the short circuit then keeps `it` from being
        // used. With criteria the step above has made sure that it exists.
        if (!useCriteria || m_query.Matches(it->second)) {
            // Cuts the three characters that ListStyleFiles matched, so "Apa.os" is listed as
            // "Apa".
            list->AddString(f.name.substr(0, f.name.size() - 3));
            ++shown;
        }
        ++scanned;
        if (scanned % 5 == 0 && progress && progress->IsWindowVisible())
            progress->SetPos(scanned);
        // Leaves before pumping, so once the last file is done the scan can no longer be
        // cancelled.
        if (i + 1 == files.size())
            break;
        UiContext::Get().PumpMessages();
        // A pumped message may have destroyed the dialog window, and its controls with it, so
        // nothing below may run.
        if (!IsWindow())
            return;
        // Styles already read stay in the cache. The next search with criteria then finds it not
        // empty and opens only the files still missing from it.
        if (m_cancelRequested) {
            m_cancelRequested = false;
            SetDlgItemText(7369, caption);
            list->ResetContent();
            for (const std::string &p : previous)
                list->AddString(p);
            shown = static_cast<int>(previous.size());
            cancelled = true;
            break;
        }
    }
    m_scanning = false;
    if (progress && progress->IsWindowVisible())
        progress->ShowWindow(SW_HIDE);
    list->ShowWindow(SW_SHOW);
    list->SetCurSel(0);
    if (shown > 0) {
        if (CWnd *open = GetDlgItem(7353))
            open->EnableWindow(TRUE);
        ShowSample();
    }
    if (cancelled) {
        for (UINT id : kAllCombos)
            if (CComboBox *c = Combo(this, id))
                c->SetCurSel(0);
        return;
    }
    m_lastScanned = scanned;
    // Drops the closing slash for display: "/styles/" is shown as "/styles".
    std::string folder = m_folder.empty() ? m_folder : m_folder.substr(0, m_folder.size() - 1);
    SetDlgItemText(7369, "Showing " + std::to_string(shown) + " of " + std::to_string(scanned) +
                             " styles from " + folder);
}

void CStyleSearchDlg::ShowSample() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(7356));
    auto *sample = DynamicDowncast<CRichEditCtrl>(GetDlgItem(7355));
    if (!list || !sample || list->GetCurSel() < 0)
        return;
    std::string rtf;
    const bool ok = RenderStyleSample(m_folder + list->GetText(list->GetCurSel()) + ".os", rtf);
    // A sample that cannot be rendered or loaded leaves the box empty, so the previous style's
    // sample does not stay beside the new selection.
    if (!ok || sample->StreamIn(SF_RTF, rtf) == 0)
        sample->SetWindowText({});
}

void CStyleSearchDlg::OpenSelected() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(7356));
    if (!list || list->GetCurSel() < 0)
        return;
    // The path is stored before the dialog ends with kResultOpened, so it is in place by the time
    // the dialog's caller sees that result.
    m_opened = m_folder + list->GetText(list->GetCurSel()) + ".os";
    OpenStyleWindow(m_opened);
    EndDialog(kResultOpened);
}

void CStyleSearchDlg::OnCancel() {
    // During a scan, cancel stops the scan and keeps the dialog open; a second cancel, once the
    // scan is over, closes it.
    if (m_scanning) {
        m_cancelRequested = true; // the scan restores the list and stops
        return;
    }
    CDialog::OnCancel();
}

void CStyleSearchDlg::OnDestroy() {
    // An empty cache is not written, so closing the dialog without a search by criteria leaves an
    // outdated cache file as it was.
    if (!m_cache.empty())
        SaveCache();
    CDialog::OnDestroy();
}
