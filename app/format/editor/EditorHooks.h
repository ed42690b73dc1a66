// What the style editor asks of the program around it: the recent output-style list,
// whether the current database has marked references, the display font, and telling
// the word-processor add-in that styles changed. The program sets these at start-up;
// without it the editor works on its own (no recent styles, nothing marked).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct StyleEditorHooks {
    std::function<std::vector<std::string>()> recentStyles;
    std::function<void(const std::string &path)> addRecentStyle;
    std::function<bool()> hasMarkedReferences;
    std::function<void()> notifyAddinStylesChanged;
    std::string displayFontName = "Times New Roman";
    int displayFontSize = 10;
};

StyleEditorHooks &GetStyleEditorHooks();
