// The problems the synonym pane finds before saving: (row code, text) pairs read back in
// order through a cursor.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CSynProblem {
public:
    void Add(int code, std::string text) { fItems.emplace_back(code, std::move(text)); }
    // The code at an index, 0 beyond the end.
    int GetCode(int index) const {
        return index >= 0 && size_t(index) < fItems.size() ? fItems[size_t(index)].first : 0;
    }
    // The text and index at the cursor, advancing it; at the end "" and -1 until Clear.
    void Next(std::string &text, int &index) {
        if (fCursor >= fItems.size()) {
            text.clear();
            index = -1;
            return;
        }
        text = fItems[fCursor].second;
        index = int(fCursor++);
    }
    void Clear() {
        fItems.clear();
        fCursor = 0;
    }
    bool IsEmpty() const { return fItems.empty(); }
    size_t GetCount() const { return fItems.size(); }

private:
    std::vector<std::pair<int, std::string>> fItems;
    size_t fCursor = 0;
};
