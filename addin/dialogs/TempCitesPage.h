// The "Temporary Citations" page of the preference sheet: the delimiters that enclose a
// temporary citation, the prefix of note citations and the citation format, with live
// examples of a single, a multiple and a note citation.
//
// Contract: OK stores the fields only when both delimiters are set and differ: a
// temporary citation with an empty or a doubled delimiter could never be found again in
// the document. Thread: user-interface thread.
#pragma once

#include "ui_propsheet.h"

#include <string>

namespace penroost {

class TempCitationParser;

class CTempCitesPage : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5263,
        kFormatId = 1039,
        kLeftId = 1009,
        kRightId = 1010,
        kNotePrefixId = 5085,
        kSingleExampleId = 5091,
        kMultipleExampleId = 5092,
        kNoteExampleId = 5093,
    };
    static constexpr int kMaxChars = 31;

    CTempCitesPage();
    static void RegisterTemplate();

    // The four fields the page edits; the record-number mark and escape stay as they are.
    void LoadFromParser(const TempCitationParser &parser);
    void SaveToParser(TempCitationParser &parser) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    int m_citationFormat = -1; // 0 author, year and record id; 1 record id only
    std::u16string m_left, m_right, m_notePrefix;

private:
    void OnFieldChanged();
    void UpdateExamples();

    bool m_initialised = false;
    std::string m_singleTemplate, m_multipleTemplate, m_noteTemplate;
};

// Why a pair of delimiters cannot be used, or empty when it can.
std::string DelimiterProblem(const std::u16string &left, const std::u16string &right);
// The examples the page shows for these settings, from its templates: a template holds one
// variant per citation format, separated by a tab; each "%s" takes the next value.
std::string TempCitationExample(const std::string &templ, int format, const std::vector<std::string> &values);

} // namespace penroost
