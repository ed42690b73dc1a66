// A server double for the style dialogs: a style folder with its names and categories, a
// style list, the styles it accepts, and the style last selected.
#pragma once

#include "FakeServer.h"

#include <algorithm>

namespace penroost::test {

struct StyleServerState {
    std::u16string folder;
    std::vector<std::u16string> names, categories, styleList, accepted;
    std::u16string selected;
    bool delimitersAccepted = true;
};

class StyleServer : public FakeServerBase {
public:
    void GetStyleList(std::vector<std::u16string> &styles) override { styles = state->styleList; }
    bool ValidateStyle(const std::u16string &style) override {
        return std::find(state->accepted.begin(), state->accepted.end(), style) != state->accepted.end();
    }
    bool ValidateDelimiterPrefs(const std::u16string &, const std::u16string &) override {
        return state->delimitersAccepted;
    }
    void GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                       std::vector<std::u16string> &categories) override {
        folder = state->folder;
        names = state->names;
        categories = state->categories;
    }
    void SelectStyle(const std::u16string &style) override { state->selected = style; }

    static inline StyleServerState *state = nullptr;

protected:
    ~StyleServer() = default;
};

inline WT::IServer *NewStyleServer() {
    return NewServer<StyleServer>();
}

} // namespace penroost::test
