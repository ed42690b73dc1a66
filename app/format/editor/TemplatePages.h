// The two pages of the output style window: "In-Text Citations" (first and subsequent
// citation definitions) and "Bibliography" (the reference-list definition). A page
// lists the reference types, shows the selected type's definitions with field labels
// in its definition edits, stores them back in token form when it saves, runs Check
// Syntax, opens field formats and copy dialogs, and shows a formatted sample 200 ms
// after typing stops. Also the "Bibliography Settings" dialog of the bibliography page.
//
// Contract: a page reaches its document through the output style view above it
// (FindOwnerStyleView); its data exchange never fails. User-interface thread.
#pragma once

#include <string>

#include "COSDefinitionEdit.h"
#include "COutputStyleDoc.h"
#include "StyleTemplates.h"
#include "ui_listctrls.h"
#include "ui_propsheet.h"

class COutputStyleView;

// Which definition an edit holds.
enum class DefinitionKind { FirstCitation, SubsequentCitation, Bibliography };

class COSTemplatePage : public CPropertyPage {
    VL_DECLARE_DYNAMIC(COSTemplatePage)
public:
    static constexpr UINT kSampleTimer = 1;

    COSTemplatePage(UINT templateId, bool intext);

    bool IsIntext() const { return m_intext; }
    COutputStyleDoc *GetStyleDoc() const;
    int CurrentType() const { return m_currentType; }
    // The edit of a definition (null for a kind the page lacks).
    COSDefinitionEdit *Edit(DefinitionKind kind);
    COSDefinitionEdit *FocusedDefinitionEdit();
    CListBox &TypeList() { return m_list; }
    const CFieldNameTable &Labels() const { return m_labels; }

    // Display and stored forms of a type's definition.
    CStyledString DisplayText(DefinitionKind kind, uint16_t type) const;
    bool HasDefinition(uint16_t type) const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL PreTranslateMessage(const UiMsg &msg) override;

    void SelectReferenceType();
    void MarkDefinedTypes();
    void UpdateCaptions();
    void RefreshSample();
    void OnDefinitionChanged();
    // Opens the field format of `field` for the edit (0: the focused one).
    void EditFieldFormat(int field, int edit);
    // The check of Part of the pages' commands; the examined edit.
    void CheckSyntax(COSDefinitionEdit &edit);
    void OnCopyField();
    void OnCopyDefinition();
    // The field code of the token at the caret of the focused (or only) edit, 0 when
    // none or not formattable.
    int FormattableFieldAtCaret();
    static bool IsFormattable(int code);

protected:
    void OnTimer(UINT id) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    void LayoutControls();
    void RegisterCommands();
    uint16_t StoredType() const { return static_cast<uint16_t>(m_currentType); }
    COSDefinitionEdit *CommandEdit(); // subsequent edit when focused, else the first
    void InsertCharacter(const char *text);
    void InsertSymbol(int kind);
    void OnInsertField();
    void OnSettingsButton();
    std::string ItemName(int index) const;
    int TypeOfItem(int index) const;
    bool StoreEdit(DefinitionKind kind, COSDefinitionEdit &edit, bool &changed);
    void LoadEdit(DefinitionKind kind, COSDefinitionEdit &edit);
    void Notify();

    bool m_intext;
    CListBox m_list;
    COSDefinitionEdit m_first;  // first citation, or the bibliography definition
    COSDefinitionEdit m_second; // subsequent citation (in-text page only)
    CStyleEdit m_sample;
    int m_currentType = -1;
    int m_listPos = 0;
    std::string m_genericItem;
    CFieldNameTable m_labels{};
    bool m_timerArmed = false;
    unsigned long long m_lastChange = 0;
    bool m_initialised = false;
    bool m_loading = false;
    UINT m_listId, m_sampleId, m_defGroupId, m_sampleGroupId;
};

class COutputStyleView_Intext : public COSTemplatePage {
    VL_DECLARE_DYNAMIC(COutputStyleView_Intext)
public:
    COutputStyleView_Intext();
};

class COutputStyleView_Workform : public COSTemplatePage {
    VL_DECLARE_DYNAMIC(COutputStyleView_Workform)
public:
    COutputStyleView_Workform();
};

// Control ids of a reference-layout block; the defaults are the Bibliography Settings
// dialog's and the setup sheet's Bibliography page's.
struct ReferenceLayoutIds {
    UINT title = 7020, sortOrder = 7000, firstIndent = 7202, hangingIndent = 7203, lineSpacing = 7068,
         spaceAfter = 7204, numbering = 7069, firstNumber = 7041, prefix = 7021, suffix = 7022,
         alignment = 7212;
    bool styledFirstNumber = true;
};
// Exchange of a reference layout with its controls, with the limits of the setup.
void DDX_ReferenceLayout(CDataExchange *pDX, OSReferenceLayout &layout, const ReferenceLayoutIds &ids);

// "Bibliography Settings": the style's reference layout, edited in place.
class COutputStyleView_Reference : public CDialog {
    VL_DECLARE_DYNAMIC(COutputStyleView_Reference)
public:
    COutputStyleView_Reference(COutputStyleDoc &doc, CWnd *parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void OnCancel() override;
    bool Changed() const { return m_changed; }

private:
    COutputStyleDoc &m_doc;
    CStyleEdit m_title, m_first, m_prefix, m_suffix;
    bool m_changed = false;
};
