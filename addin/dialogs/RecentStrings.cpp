#include "RecentStrings.h"

#include "AddinPrefs.h"
#include "LinkText.h"
#include "VlCodePage.h"
#include "VlSettings.h"
#include "ui_listctrls.h"

#include <algorithm>
#include <cstdio>

namespace penroost {

CRecentStringList::CRecentStringList(std::string section, std::string format, int maximum)
    : m_section(std::move(section)), m_format(std::move(format)), m_entries(std::max(maximum, 1)) {}

std::string CRecentStringList::ValueName(int index) const {
    std::vector<char> buffer(m_format.size() + 16);
    std::snprintf(buffer.data(), buffer.size(), m_format.c_str(), index + 1);
    return buffer.data();
}

void CRecentStringList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    m_entries.erase(m_entries.begin() + index);
    m_entries.emplace_back();
}

void CRecentStringList::Add(const std::u16string &text) {
    const int last = static_cast<int>(m_entries.size()) - 1;
    int at = last;
    for (int i = 0; i < last; ++i)
        if (m_entries[i] == text) {
            at = i;
            break;
        }
    for (int i = at; i > 0; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[0] = text;
}

void CRecentStringList::ReadList() {
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i] = ReadProfileStringRaw(m_section, ValueName(static_cast<int>(i)), u"");
}

void CRecentStringList::WriteList() {
    WriteProfileMultiString(m_section, {}, nullptr);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].empty())
            WriteProfileMultiString(m_section, ValueName(static_cast<int>(i)), &m_entries[i]);
}

void CRecentStringList::FillComboBox(CComboBox &combo) const {
    combo.SetRedraw(FALSE);
    const std::string kept = combo.GetWindowText();
    combo.ResetContent();
    for (const std::u16string &entry : m_entries) {
        if (entry.empty())
            break;
        combo.AddString(link::ToAnsi(entry));
    }
    combo.SetWindowText(kept);
    combo.SetRedraw(TRUE);
    combo.Invalidate(TRUE);
}

bool FontFromPreferenceEntries(const std::vector<std::u16string> &entries, LogFont &font) {
    int size = 0;
    std::u16string face;
    for (const std::u16string &entry : entries) {
        if (entry.empty())
            break;
        if (entry.rfind(u"size=", 0) == 0) {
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
