// The "Bibliography" section of the per-user settings, as the bibliography and subject
// bibliography set-ups keep it: values named by their string ids (7350 "FontName" and
// so on). The program points it at its own settings key at start-up; until then it
// uses the current user's settings under the program's default key.
//
// Contract: readers return the default when a value is missing or of another type;
// writers report the settings store's result (0 success). User-interface thread.
#pragma once

#include <memory>
#include <string>

#include "VlSettings.h"

namespace bibset {
// Value names by id.
inline constexpr unsigned kFontName = 7350, kFontSize = 7351, kRefsToInclude = 7352, kDestination = 7353,
                          kShowRecordNumber = 7354, kShowNotes = 7355, kShowAbstract = 7356,
                          kShowReprint = 7357, kShowKeywords = 7358, kMarginLeft = 7360, kMarginRight = 7361,
                          kMarginTop = 7362, kMarginBottom = 7363, kNumberPages = 7364,
                          kPageNumberStart = 7365, kSuppressFirstPage = 7366, kPageNumberAlignment = 7367,
                          kPageNumberLocation = 7368, kRefTitle = 7370, kRefIndentFirst = 7371,
                          kRefIndentHanging = 7372, kRefSpaceLine = 7373, kRefSpaceAfter = 7374,
                          kRefNumEnable = 7375, kRefNumStart = 7376, kRefNumPrefix = 7377,
                          kRefNumSuffix = 7378, kRefNumAlign = 7379, kRefNumStyle = 7381;
// The subject bibliography's own values, 7515 "SB_REFSTOINCLUDE" to 7534 "SB_ONSAMELINE".
inline constexpr unsigned kSBRefsToInclude = 7515, kSBTermOrder = 7516, kSBTermBefore = 7517,
                          kSBTermAfter = 7518, kSBFirstOption = 7519, kSBLastOption = 7534;
} // namespace bibset

// The text of a value name ("" for an id that has none).
const char *BibSettingName(unsigned id);

class CBibSettings {
public:
    static CBibSettings &Get();
    // The store and key path ("Software\<company>\<program>\Bibliography").
    void SetStore(std::shared_ptr<vl::settings::Store> store, std::string keyPath);
    int GetInt(unsigned id, int defaultValue);
    int WriteInt(unsigned id, int value);
    std::string GetString(unsigned id, const std::string &defaultValue);
    int WriteString(unsigned id, const std::string &value);

private:
    vl::settings::Store &Store();
    std::shared_ptr<vl::settings::Store> m_store;
    std::string m_key = "Software\\Vellicor\\Vellicor\\Bibliography";
};
