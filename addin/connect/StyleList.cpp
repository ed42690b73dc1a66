#include "StyleList.h"

#include <algorithm>

namespace penroost {

namespace {

char16_t Fold(char16_t c) {
    // The case-insensitive order of the style list: ASCII and Latin-1 letters fold to lower case.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

bool LessNoCase(const std::u16string &a, const std::u16string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

} // namespace

void InsertCurrentStyle(std::vector<std::u16string> &list, const std::u16string &current) {
    if (list.empty()) {
        list.push_back(current);
        return;
    }
    std::stable_sort(list.begin(), list.end(), LessNoCase);
    auto at = std::lower_bound(list.begin(), list.end(), current, LessNoCase);
    // Names equal but for letter case sort together; the current one may be any of them.
    for (auto same = at; same != list.end() && !LessNoCase(current, *same); ++same)
        if (*same == current)
            return;
    const bool atEnd = at == list.end();
    list.insert(at, current);
    if (list.size() >= kMaxListedStyles + 1)
        list.erase(atEnd ? list.end() - 2 : list.end() - 1);
}

void SettleStyleList(std::vector<std::u16string> &list, const std::u16string &current) {
    if (list.size() > kMaxListedStyles)
        list.resize(kMaxListedStyles);
    InsertCurrentStyle(list, current);
}

int SelectedStyleIndex(const std::vector<std::u16string> &list, const std::u16string &current) {
    if (list.empty())
        return -1;
    for (size_t j = 0; j < list.size(); ++j)
        if (list[j] == current)
            return static_cast<int>(j) + 1;
    return 1;
}

} // namespace penroost
