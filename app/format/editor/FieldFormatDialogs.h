// The dialogs of the field formats a template carries (author lists as a sheet of
// four pages, titles, the periodical, dates, keywords, page numbers) and the Insert
// Field dialog. Each dialog edits a copy of its option record and writes it back on
// OK only, so Cancel leaves the style untouched.
//
// Contract: user-interface thread; the records are those of FieldFormats.h.
#pragma once

#include <string>
#include <vector>

#include "CStyleEdit.h"
#include "StyleTemplates.h"
#include "ui_propsheet.h"

// Runs the format dialog of `field` (4, 14, 24 authors; 3, 13, 23 titles; 5, 28 dates;
// 7 keywords; 11 periodical; 43 page numbers) on the style; true when confirmed.
bool RunFieldFormatDialog(CWorkformStyle &style, int field, const std::string &label, CWnd *parent);
bool RunFieldFormatDialog(CCitationStyle &style, int field, const std::string &label, CWnd *parent);

// The sample author list of the Names page formatted with its six values.
std::string FormatSampleAuthors(const STYLDLG_AuthorNames &names);

// "Insert Field": the "Any" fields, citation number and page numbers, then the type's field names.
class STYLDLG_InsertField : public CDialog {
    VL_DECLARE_DYNAMIC(STYLDLG_InsertField)
public:
    STYLDLG_InsertField(std::vector<std::string> names, bool forCitation, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string &Result() const { return m_result; }
    const std::vector<std::string> &Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
    std::string m_result;
};
