/*
 * Fills combo boxes from recent lists, and turns a stored font preference into a LogFont by
 * splitting the registry value into entries and taking the first complete pair of face and size.
 */
#include "RecentStrings.h"

#include "AddinPrefs.h"
#include "LinkText.h"
#include "VlCodePage.h"
#include "VlSettings.h"
#include "ui_listctrls.h"


namespace penroost {

void FillComboBox(const CRecentStringList &list, CComboBox &combo) {
    combo.SetRedraw(FALSE);
    // Resetting a combo box also clears its edit part, so the typed text is saved here and put
    // back after filling.
    const std::string kept = combo.GetWindowText();
    combo.ResetContent();
    for (int i = 0; i < list.GetSize() && !list[i].empty(); ++i)
        combo.AddString(link::ToAnsi(list[i]));
    combo.SetWindowText(kept);
    combo.SetRedraw(TRUE);
    combo.Invalidate(TRUE);
}

// The font is written only on success, so a caller's default survives a false result.
bool FontFromPreferenceEntries(const std::vector<std::u16string> &entries, LogFont &font) {
    int size = 0;
    std::u16string face;
    for (const std::u16string &entry : entries) {
        if (entry.empty())
            break;
        if (entry.rfind(u"size=", 0) == 0) {
            // A later size entry replaces an earlier one. Digits are read up to the first other
            // character, so "size=12pt" gives 12, and the limit stops the number before it can
            // overflow.
            size = 0;
            for (size_t i = 5; i < entry.size() && entry[i] >= u'0' && entry[i] <= u'9' && size < 100000; ++i)
                size = size * 10 + (entry[i] - u'0');
        } else if (entry.rfind(u"font=", 0) == 0) {
            face = entry.substr(5);
        }
        if (size != 0 && !face.empty()) {
            font = MakeLogFont(face, size, false, false, false);
            return true;
        }
    }
    return false;
}

bool ReadFontPreference(const std::string &valueName, LogFont &font) {
    using vl::settings::Key;
    Key key;
    vl::settings::Value v;
    if (Key::Open(vl::settings::Root::CurrentUser, AddinBranch() + "\\Preferences", key) != vl::settings::kOk ||
        key.GetValue(valueName, v) != vl::settings::kOk)
        return false;
    std::vector<std::u16string> entries;
    auto split = [&entries](const std::string &text) {
        size_t start = 0;
        for (;;) {
            const size_t nul = text.find('\0', start);
            // After the last NUL the length is huge, and substr cuts it to the rest of the text.
            entries.push_back(vl::os::Utf8ToWide(text.substr(start, nul - start)));
            if (nul == std::string::npos)
                break;
            start = nul + 1;
        }
    };
    if (v.type == vl::settings::ValueType::MultiString)
        for (const std::string &s : v.strings)
            split(s);
    else if (v.type == vl::settings::ValueType::String)
        split(v.text);
    else
        return false;
    return FontFromPreferenceEntries(entries, font);
}

} // namespace penroost
