// The rows of a host choice page's tree, for the tests of the dialogs built on it: the
// hosts with their databases indented below them, found and ticked by their text.
#pragma once

#include "HostChoiceSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosttest {

// Each host, then its databases indented by two spaces; with `marks`, a ticked row ends
// with " [x]".
inline std::vector<std::string> PageRows(CHostsPage &page, bool marks = false) {
    std::vector<std::string> out;
    CTreeCtrl *t = page.Tree();
    auto text = [&](HTREEITEM h) { return t->GetItemText(h) + (marks && t->GetCheck(h) ? " [x]" : ""); };
    for (HTREEITEM h = t->GetRootItem(); h; h = t->GetNextSiblingItem(h)) {
        out.push_back(text(h));
        for (HTREEITEM c = t->GetChildItem(h); c; c = t->GetNextSiblingItem(c))
            out.push_back("  " + text(c));
    }
    return out;
}

// The first row, host or database, whose text is `text`; a failure and 0 when none is.
inline HTREEITEM PageRow(CHostsPage &page, const std::string &text) {
    CTreeCtrl *t = page.Tree();
    for (HTREEITEM h = t->GetRootItem(); h; h = t->GetNextSiblingItem(h)) {
        if (t->GetItemText(h) == text)
            return h;
        for (HTREEITEM c = t->GetChildItem(h); c; c = t->GetNextSiblingItem(c))
            if (t->GetItemText(c) == text)
                return c;
    }
    ADD_FAILURE() << "no row " << text;
    return 0;
}

// Ticks every row whose text is `text`, as a click on its box does.
inline void TickRows(CHostsPage &page, const std::string &text) {
    CTreeCtrl *t = page.Tree();
    for (HTREEITEM h = t->GetRootItem(); h; h = t->GetNextSiblingItem(h)) {
        if (t->GetItemText(h) == text)
            t->SetCheck(h, TRUE);
        for (HTREEITEM c = t->GetChildItem(h); c; c = t->GetNextSiblingItem(c))
            if (t->GetItemText(c) == text)
                t->SetCheck(c, TRUE);
    }
}

} // namespace hosttest
