// List box and combo box: lists of text items with item data and a selection. The
// User... methods are a person's choices and send the parent the notifications the
// platform sends (LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE, CBN_EDITCHANGE); the
// programmatic setters send none.
//
// Indexes are 0-based; LB_ERR / CB_ERR (-1) mean none. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_window.h"

#include <vector>

// The item list shared by both controls.
class UiItemList {
public:
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
        bool selected = false;
    };
    int Add(const std::string &text, bool sorted);
    int Insert(int index, const std::string &text);
    int Delete(int index);
    void Reset() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    Item &At(int index) { return m_items[static_cast<size_t>(index)]; }
    const Item &At(int index) const { return m_items[static_cast<size_t>(index)]; }
    // Case-insensitive search after start (-1: from the top), wrapping around.
    int Find(int start, const std::string &text, bool exact) const;
    // The item accessors of both controls: -1 (LB_ERR, CB_ERR) for an index out of range
    // (the text's empty).
    int Text(int index, std::string &text) const;
    std::string Text(int index) const;
    int TextLength(int index) const;
    int SetData(int index, std::uintptr_t data);
    std::uintptr_t Data(int index) const;

private:
    std::vector<Item> m_items;
};

class CListBox : public CWnd {
    VL_DECLARE_CONTROL(CListBox, "ListBox")
    int AddString(const std::string &text);
    int InsertString(int index, const std::string &text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return m_items.Count(); }
    int GetText(int index, std::string &text) const { return m_items.Text(index, text); }
    std::string GetText(int index) const { return m_items.Text(index); }
    int GetTextLen(int index) const { return m_items.TextLength(index); }
    int SetItemData(int index, std::uintptr_t data) { return m_items.SetData(index, data); }
    std::uintptr_t GetItemData(int index) const { return m_items.Data(index); }
    int FindString(int start, const std::string &prefix) const { return m_items.Find(start, prefix, false); }
    int FindStringExact(int start, const std::string &text) const { return m_items.Find(start, text, true); }
    int SelectString(int start, const std::string &prefix);
    // Single selection.
    int GetCurSel() const;
    int SetCurSel(int index);
    // Multiple selection.
    int SetSel(int index, BOOL select = TRUE);
    int GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    bool IsMultiSelect() const { return GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

    // A person's click on an item (with Ctrl in a multiple-selection list: toggle).
    void UserSelect(int index, bool toggle = false);
    void UserDoubleClick(int index);

    void DumpState(std::string &out) const override;

private:
    void Notify(int code);
    UiItemList m_items;
};

class CComboBox : public CWnd {
    VL_DECLARE_CONTROL(CComboBox, "ComboBox")
    int AddString(const std::string &text);
    int InsertString(int index, const std::string &text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return m_items.Count(); }
    int GetLBText(int index, std::string &text) const { return m_items.Text(index, text); }
    std::string GetLBText(int index) const { return m_items.Text(index); }
    int GetLBTextLen(int index) const { return m_items.TextLength(index); }
    int SetItemData(int index, std::uintptr_t data) { return m_items.SetData(index, data); }
    std::uintptr_t GetItemData(int index) const { return m_items.Data(index); }
    int FindString(int start, const std::string &prefix) const { return m_items.Find(start, prefix, false); }
    int FindStringExact(int start, const std::string &text) const { return m_items.Find(start, text, true); }
    int SelectString(int start, const std::string &prefix);
    int GetCurSel() const { return m_cur; }
    // Selects an item and shows its text in the edit part; -1 clears both.
    int SetCurSel(int index);
    BOOL LimitText(int chars) {
        m_limit = chars;
        return TRUE;
    }
    bool IsDropDownList() const { return (GetStyle() & CBS_TYPEMASK) == CBS_DROPDOWNLIST; }

    // A person's choice of an item from the list.
    void UserSelect(int index);
    // A person's typing in the edit part (not for a drop-down list).
    void UserType(const std::string &text);

    void DumpState(std::string &out) const override;

private:
    UiItemList m_items;
    int m_cur = CB_ERR;
    int m_limit = 0;
};
