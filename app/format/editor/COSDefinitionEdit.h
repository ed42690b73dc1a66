// COSDefinitionEdit: the edit of a template definition. Field markers ("<name>")
// behave as one unit: selections never cut one, a double click on one asks the parent
// to open its field format (message 7499), and inserting a marker adds the item
// separator "|" where another marker shares the item.
//
// Contract: as CStyleEdit. User-interface thread.
#pragma once

#include "CStyleEdit.h"

inline constexpr UINT kMsgFieldDoubleClick = 7499;

class COSDefinitionEdit : public CStyleEdit {
    VL_DECLARE_DYNCREATE(COSDefinitionEdit)
public:
    void Init(DWORD checkFlags, DWORD options) override;
    void ExtendSelection(const std::string &text, LONG &start, LONG &end) const override;
    // Replaces the selection by "<name>", with separators as needed; selects it.
    void InsertFieldToken(const std::string &name);
    // Inserts ready text (a marker with its brackets) with the same separator rule.
    void InsertText(const std::string &label);
    // The first complete marker of the selection, with or without its brackets.
    std::string GetSelectedFieldToken(bool withBrackets = true) const;
    bool HasSelectedFieldToken() const { return !GetSelectedFieldToken(true).empty(); }

protected:
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
};

// The separator rule on its own: `inserted` with "|" before it when a marker ends
// in the same item before `start`, and after it when one begins after `end`.
std::string WithItemSeparators(const std::string &text, LONG start, LONG end, const std::string &inserted);
// Widens [start, end) over the markers it cuts.
void ExtendOverMarkers(const std::string &text, LONG &start, LONG &end);
