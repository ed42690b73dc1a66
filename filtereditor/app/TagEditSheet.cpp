// The tag editor's sheet and its tag page.
#include "TagEditSheet.h"

#include "CapModelEdit.h"
#include "CapParseOptions.h"
#include "OstrelLookups.h"
#include "OstrelPageTemplate.h"
#include "OstrelStrings.h"
#include "ui_dlgtemplate.h"

// Runs the editing of one tag on a private copy and lays out the dialog templates of the three
// pages. Both constructors hand their source to Init, which copies it into m_entry and
// m_definition; the pages reach that copy through Sheet(). A change in a control sets a flag on
// its page and one on the sheet, and a page's OnApply calls ApplyWork, which collects the pages
// and passes the copy on to the document or the outer sheet. On the tag page, the destination
// decides which parse methods are offered, and the method decides the options object, the visible
// option rows and whether the source page exists.
VL_IMPLEMENT_DYNAMIC(CTagEditPropSheet, CPropertySheet)

namespace {

// The order matches m_edits: tag, ends before, ends after, then the five option edits. Option ids
// are three apart because a row uses one id each for label, edit and button. They must agree with
// the ids TagPageTemplate hands out, and in this array id + 1 is the button beside the edit.
constexpr UINT kEditIds[8] = {kCtlTag, kCtlEndsBefore, kCtlEndsAfter, 1103, 1106, 1109, 1112, 1115};
// Reprint needs the most rows, five. m_edits has 8 elements for the same reason: three fixed edits
// plus these rows, reached through Option(row) as m_edits[3 + row].
constexpr int kOptionRows = 5;

// A negative index, meaning no selection, reads as 0, so callers can pass a selection index
// without testing it first.
int ItemValue(const CComboBox &combo, int index) {
    return index < 0 ? 0 : static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(index)));
}

// Searches by item data, not by position, because a sorted or filtered list puts a value at no
// fixed place. The -1 for a missing value can go straight to SetCurSel, which then clears the
// selection.
int IndexOfValue(const CComboBox &combo, int value) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (ItemValue(combo, i) == value)
            return i;
    return -1;
}

std::string Stored(const CCapBuffer &buffer) {
    return std::string(buffer.View());
}

// Takes the text in its stored form, the counterpart of SetStoredText, so what LoadOptions put
// into an edit comes back in the same notation.
void StoreText(CHiddenCharEdit &edit, CCapBuffer &buffer) {
    std::string text;
    edit.GetStoredText(text);
    buffer.Assign(std::string_view(text));
}

void TagPageTemplate() {
    UiDlgTemplate t = ChildPageTemplate(kDlgTagPage, "Properties", 320, 236);
    t.Add(UiControlKind::Static, kCtlTagLabel, "&Tag:", 7, 9, 70, 8);
    t.Add(UiControlKind::Edit, kCtlTag, "", 80, 7, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::PushButton, kCtlTag + 1, "", 284, 7, 14, 13, WS_TABSTOP);
    t.Add(UiControlKind::Static, 0, "&Destination field:", 7, 27, 70, 8);
    t.Add(UiControlKind::ComboBox, kCtlDestination, "", 80, 25, 218, 120,
          WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
    t.Add(UiControlKind::Static, 0, "&Parse method:", 7, 45, 70, 8);
    t.Add(UiControlKind::ComboBox, kCtlParseMethod, "", 80, 43, 218, 120, WS_TABSTOP | CBS_DROPDOWNLIST);
    t.Add(UiControlKind::Static, 0, "Ends with be&fore replace:", 7, 63, 70, 8);
    t.Add(UiControlKind::Edit, kCtlEndsBefore, "", 80, 61, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::PushButton, kCtlEndsBefore + 1, "", 284, 61, 14, 13, WS_TABSTOP);
    t.Add(UiControlKind::Static, 0, "Ends &with after replace:", 7, 81, 70, 8);
    t.Add(UiControlKind::Edit, kCtlEndsAfter, "", 80, 79, 200, 13, WS_TABSTOP | ES_AUTOHSCROLL);
    t.Add(UiControlKind::PushButton, kCtlEndsAfter + 1, "", 284, 79, 14, 13, WS_TABSTOP);
    t.Add(UiControlKind::CheckBox, kCtlRemoveTag, "Re&move tag", 80, 97, 120, 10, WS_TABSTOP);
    t.Add(UiControlKind::GroupBox, 0, "Parsing Options", 7, 112, 306, 118);
    // The case row, the reprint row below and the source note share this place at the top of the
    // group box. ApplyLayout shows at most one of the three: case for normal to periodical,
    // reprint for reprint, the note for source.
    t.Add(UiControlKind::Static, kCtlCaseLabel, "&Case conversion:", 14, 126, 90, 8);
    t.Add(UiControlKind::ComboBox, kCtlCase, "", 110, 124, 120, 80, WS_TABSTOP | CBS_DROPDOWNLIST);
    t.Add(UiControlKind::Static, kCtlSynonymLabel, "S&ynonym type:", 14, 142, 90, 8);
    t.Add(UiControlKind::ComboBox, kCtlSynonym, "", 110, 140, 120, 80, WS_TABSTOP | CBS_DROPDOWNLIST);
    t.Add(UiControlKind::Static, kCtlReprintLabel, "&Reprint data:", 14, 126, 90, 8);
    t.Add(UiControlKind::ComboBox, kCtlReprint, "", 110, 124, 120, 80, WS_TABSTOP | CBS_DROPDOWNLIST);
    // Rows start at y 142 and are 16 apart, so the fifth starts at 142 + 16 * 4 = 206 and ends at
    // 219, inside the group box that ends at 112 + 118 = 230. Labels stay empty here because
    // ApplyLayout sets them for the chosen method.
    for (int k = 0; k < kOptionRows; ++k) {
        const UINT label = kCtlOptionLabel1 + 3 * k;
        const int y = 142 + 16 * k;
        t.Add(UiControlKind::Static, label, "", 14, y + 2, 90, 8);
        t.Add(UiControlKind::Edit, label + 1, "", 110, y, 170, 13, WS_TABSTOP | ES_AUTOHSCROLL);
        t.Add(UiControlKind::PushButton, label + 2, "", 284, y, 14, 13, WS_TABSTOP);
    }
    t.Add(UiControlKind::Static, kCtlSourceNote, "(See Source Subfields tab)", 14, 126, 200, 8);
    UiDialogTemplates::Instance().Register(std::move(t));
}

void ReplacePageTemplate() {
    UiDlgTemplate t = ChildPageTemplate(kDlgReplacePage, "Replace Text", 320, 236);
    t.Add(UiControlKind::Grid, kCtlListGrid, "", 7, 7, 250, 120, WS_TABSTOP | WS_VSCROLL);
    t.Add(UiControlKind::PushButton, kCtlNewButton, "&New", 263, 7, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlDeleteButton, "&Delete", 263, 25, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::GroupBox, 1117, "Find direction", 7, 132, 100, 40);
    // WS_GROUP on the first radio button of a set separates it from the set before. DDX_Radio
    // relies on this too: it counts from the button it is given to the next group, so the second
    // button must not carry the style.
    t.Add(UiControlKind::RadioButton, kCtlForward, "&Forward", 14, 144, 80, 10, WS_TABSTOP | WS_GROUP);
    t.Add(UiControlKind::RadioButton, kCtlBackward, "&Backward", 14, 157, 80, 10);
    t.Add(UiControlKind::GroupBox, 1120, "Number to replace", 112, 132, 100, 40);
    t.Add(UiControlKind::RadioButton, kCtlAllOccurrences, "A&ll occurrences", 119, 144, 80, 10,
          WS_TABSTOP | WS_GROUP);
    t.Add(UiControlKind::RadioButton, kCtlNumber, "Nu&mber:", 119, 157, 45, 10);
    t.Add(UiControlKind::Edit, kCtlCount, "", 166, 156, 30, 12, WS_TABSTOP | ES_NUMBER);
    // The caption here and those of the two buttons below are empty because they depend on the
    // current item: SetFindToEmpty and OnDirection fill them in.
    t.Add(UiControlKind::GroupBox, kCtlNotFoundGroup, "", 7, 176, 306, 40);
    t.Add(UiControlKind::RadioButton, kCtlNotFoundFirst, "", 14, 188, 200, 10, WS_TABSTOP | WS_GROUP);
    t.Add(UiControlKind::RadioButton, kCtlNotFoundSecond, "", 14, 201, 200, 10);
    UiDialogTemplates::Instance().Register(std::move(t));
}

void SourcePageTemplate() {
    UiDlgTemplate t = ChildPageTemplate(kDlgSourcePage, "Source Subfields", 320, 236);
    t.Add(UiControlKind::Grid, kCtlListGrid, "", 7, 7, 250, 130, WS_TABSTOP | WS_VSCROLL);
    t.Add(UiControlKind::PushButton, kCtlEditButton, "&Edit...", 263, 7, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlNewButton, "&New", 263, 25, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlDeleteButton, "&Delete", 263, 43, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::CheckBox, kCtlInOrder, "&Subfields are listed in the order that they appear", 7, 142,
          250, 10, WS_TABSTOP);
    t.Add(UiControlKind::Edit, kCtlTagPreview, "", 7, 158, 306, 70,
          WS_VSCROLL | ES_MULTILINE | ES_READONLY | WS_BORDER);
    UiDialogTemplates::Instance().Register(std::move(t));
}

} // namespace

// Runs again for each page constructed and each sheet initialised. The tag page's template stands
// as the mark for all three, so they must be registered together.
void RegisterTagEditTemplates() {
    if (UiDialogTemplates::Instance().Find(kDlgTagPage))
        return;
    TagPageTemplate();
    ReplacePageTemplate();
    SourcePageTemplate();
}

// ---- CTagEditPropSheet ----

CTagEditPropSheet::CTagEditPropSheet(const CTagPosition &pos, COstrelDoc *doc, int refType, CWnd *parent)
    : CPropertySheet(OstrelString(kStrEditTag), parent), m_pos(pos), m_doc(doc), m_refType(refType) {
    // The position may give a definition, an entry or neither. The definition named directly comes
    // first, then the entry's own, then an empty one, so Init always has something to copy.
    COstrelTagObject object = doc ? doc->GetTagObject(pos) : COstrelTagObject{};
    const CCapTagDefinition *definition = object.fDefinition;
    if (!definition && object.fEntry)
        definition = object.fEntry->fDefinition;
    // Remembered because m_entry exists in any case: ApplyWork uses this to pass a null entry back
    // when none was found here.
    m_hasEntry = object.fEntry != nullptr;
    CCapTagDefinition empty;
    Init(object.fEntry, definition ? *definition : empty);
}

CTagEditPropSheet::CTagEditPropSheet(CTagEditPropSheet &outer, int subfield, CSourcePropPage *opener)
    : CPropertySheet(OstrelString(kStrEditSubfield), opener), m_pos(outer.m_pos), m_doc(outer.m_doc),
      m_refType(outer.m_refType), m_subfield(subfield), m_hasEntry(true), m_outer(&outer), m_opener(opener) {
    CCapSourceParse *parse = outer.SourceParse();
    const size_t k = static_cast<size_t>(subfield);
    CCapTagDefinition empty;
    // Definitions and entries of subfields are parallel lists, so the index must lie in both.
    // Otherwise the sheet opens on an empty definition, and ApplyWork repeats the test before it
    // writes.
    if (parse && subfield >= 0 && k < parse->fSubfields.size() && k < parse->fSubfieldInfos.size())
        Init(&parse->fSubfieldInfos[k], *parse->fSubfields[k]);
    else
        Init(nullptr, empty);
}

CTagEditPropSheet::~CTagEditPropSheet() = default;

// Called from the constructor bodies, when the page members already exist. Pages are added in tab
// order; the source page is left to UpdateSourcePage, which runs once the tag page lays itself
// out.
void CTagEditPropSheet::Init(const CCapTagInfo *entry, const CCapTagDefinition &definition) {
    RegisterTagEditTemplates();
    m_definition = std::make_unique<CCapTagDefinition>();
    CopyFrom(*m_definition, definition);
    if (entry)
        Assign(m_entry, *entry);
    // Must follow Assign: the working entry has to point at the working definition, or edits made
    // through the entry would reach the definition it was copied from.
    m_entry.fDefinition = m_definition.get();
    AddPage(&m_tagPage);
    AddPage(&m_replacePage);
}

BOOL CTagEditPropSheet::OnInitDialog() {
    if (IsSubfield())
        SetWindowText(OstrelString(kStrEditSubfield));
    return CPropertySheet::OnInitDialog();
}

// Null also when the options object is missing or of another kind, since dynamic_cast then fails.
// Callers treat null as a tag without subfields.
CCapSourceParse *CTagEditPropSheet::SourceParse() {
    if (m_definition->fParseMethod != kParseSource)
        return nullptr;
    return dynamic_cast<CCapSourceParse *>(m_definition->fOptions.get());
}

// The flag makes ApplyWork do its work, while SetModified tells the property sheet that this page
// has something to apply. With a null page just the flag is set.
void CTagEditPropSheet::MarkChanged(CPropertyPage *page) {
    m_changed = true;
    if (page)
        page->SetModified(TRUE);
}

// Can be called repeatedly with the same method: the test for the page's presence keeps it from
// being added or removed twice. ApplyLayout calls this on each layout.
void CTagEditPropSheet::UpdateSourcePage(int method) {
    if (method == kParseSource && !HasSourcePage())
        AddPage(&m_sourcePage);
    else if (method != kParseSource && HasSourcePage())
        RemovePage(&m_sourcePage);
}

// Reached from the OnApply of each page. The first call collects all the pages and clears
// m_changed, so calls from the remaining pages return at once and the document gets one change,
// not one per page.
void CTagEditPropSheet::ApplyWork() {
    if (!m_changed)
        return;
    // A page that was never opened has no controls to read, and its part of the working copy still
    // holds the loaded values, so it is passed over.
    if (m_tagPage.IsWindow())
        m_tagPage.WriteBack();
    if (m_replacePage.IsWindow())
        m_replacePage.WriteBack();
    if (HasSourcePage() && m_sourcePage.IsWindow())
        m_sourcePage.WriteBack();
    if (m_outer) {
        // A subfield changes only the outer sheet's working copy.
        CCapSourceParse *parse = m_outer->SourceParse();
        const size_t k = static_cast<size_t>(m_subfield);
        if (parse && k < parse->fSubfields.size() && k < parse->fSubfieldInfos.size()) {
            CCapTagDefinition &target = *parse->fSubfields[k];
            Assign(parse->fSubfieldInfos[k], m_entry);
            // m_entry points at this sheet's own definition, which is destroyed with the sheet.
            // The stored entry must point at the definition in the outer list instead.
            parse->fSubfieldInfos[k].fDefinition = &target;
            // The target is emptied before the copy and keeps its address, so the entry pointer
            // set above stays valid.
            Reset(target);
            CopyFrom(target, *m_definition);
            if (m_opener)
                m_opener->MarkChanged();
        }
    } else if (m_doc) {
        // The definition goes back in either case; the entry is given only if the position had one
        // when the sheet was opened.
        m_doc->SetTagObject(m_pos, COstrelTagObject{m_definition.get(), m_hasEntry ? &m_entry : nullptr});
    }
    m_changed = false;
    // Comes last so that the callback reads the new values, as the source page does when it
    // refreshes a grid row.
    if (m_onApplied)
        m_onApplied();
}

// ---- CTagEditPropPage ----

CTagSheetPage::CTagSheetPage(UINT templateId) : CPropertyPage((RegisterTagEditTemplates(), templateId)) {}

// The cast is unchecked, so these pages work only inside a CTagEditPropSheet.
CTagEditPropSheet &CTagSheetPage::Sheet() const {
    return *static_cast<CTagEditPropSheet *>(GetSheet());
}

// Sets two flags with different jobs: the page's own lets its WriteBack run, the sheet's lets
// ApplyWork run. Code that has already edited the working copy can call the sheet alone, as the
// source grid does.
void CTagSheetPage::MarkChanged() {
    m_changed = true;
    Sheet().MarkChanged(this);
}

BOOL CTagSheetPage::OnApply() {
    Sheet().ApplyWork();
    return CPropertyPage::OnApply();
}

CTagEditPropPage::CTagEditPropPage() : CTagSheetPage(kDlgTagPage) {
    for (UINT id : kEditIds) {
        MapNotify(id, EN_CHANGE, [this] { MarkChanged(); });
        // The handler looks the edit up by control id and opens its menu at the button with the
        // next id. The id is captured by value because the loop variable is gone by the time of
        // the click.
        MapNotify(id + 1, BN_CLICKED, [this, id] {
            for (CSpecCharEdit &edit : m_edits)
                if (edit.GetDlgCtrlID() == id)
                    edit.ShowEscapeMenu(2, GetDlgItem(id + 1));
        });
    }
    MapNotify(kCtlRemoveTag, BN_CLICKED, [this] { MarkChanged(); });
    MapNotify(kCtlDestination, CBN_SELCHANGE, [this] { OnDestinationChange(); });
    MapNotify(kCtlParseMethod, CBN_SELCHANGE, [this] { OnMethodChange(); });
    MapNotify(kCtlCase, CBN_SELCHANGE, [this] { OnIndexChange(m_case, m_caseIndex); });
    MapNotify(kCtlSynonym, CBN_SELCHANGE, [this] { OnIndexChange(m_synonym, m_synonymIndex); });
    MapNotify(kCtlReprint, CBN_SELCHANGE, [this] {
        OnIndexChange(m_reprint, m_reprintIndex);
        EnableReprintRows(m_reprintIndex);
    });
}

// The controls must be attached and the lists filled before Load, which selects entries in them
// and sets the edits' text.
BOOL CTagEditPropPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < 8; ++i) {
        m_edits[i].SubclassDlgItem(kEditIds[i], this);
        SetFixedFont(m_edits[i]);
    }
    m_destination.SubclassDlgItem(kCtlDestination, this);
    m_method.SubclassDlgItem(kCtlParseMethod, this);
    m_case.SubclassDlgItem(kCtlCase, this);
    m_synonym.SubclassDlgItem(kCtlSynonym, this);
    m_reprint.SubclassDlgItem(kCtlReprint, this);
    if (Sheet().IsSubfield()) {
        SetDlgItemText(kCtlTagLabel, OstrelString(kStrStartDelimiter));
        SetDlgItemText(kCtlRemoveTag, OstrelString(kStrRemoveStartDelimiter));
    }
    FillFieldList(m_destination, Sheet().RefType(), !Sheet().IsSubfield());
    auto fill = [](CComboBox &combo, int base, int count) {
        for (int i = 0; i < count; ++i)
            combo.AddString(OstrelString(base + i));
    };
    // These three lists are unsorted and carry no item data: the position itself is the stored
    // value, so the strings must stay in value order.
    fill(m_case, kStrCaseBase, 6);
    fill(m_synonym, kStrSynonymBase, 4);
    fill(m_reprint, kStrReprintKindBase, 3);
    Load();
    return TRUE;
}

// Follows the dependencies between the controls: the destination decides the method list, which
// must be filled before a method can be selected, and the layout is in place before the options
// are loaded. The flags are cleared at the end, so a freshly loaded page has nothing to apply.
void CTagEditPropPage::Load() {
    m_loading = true;
    CCapTagInfo &entry = Sheet().Entry();
    CCapTagDefinition &definition = Sheet().Definition();
    m_edits[0].SetStoredText(Stored(entry.GetTag()));
    const int field = entry.GetDestination();
    m_destIndex = IndexOfValue(m_destination, field);
    m_destination.SetCurSel(m_destIndex);
    FillMethodList(field);
    SelectMethod(definition.fParseMethod);
    m_edits[1].SetStoredText(Stored(definition.fEndsBefore));
    m_edits[2].SetStoredText(Stored(definition.fEndsAfter));
    CheckDlgButton(kCtlRemoveTag, definition.fRemoveTag ? 1 : 0);
    ApplyLayout(definition.fParseMethod);
    LoadOptions();
    m_loading = false;
    m_changed = false;
    SetModified(FALSE);
}

// Hides the base version, which is not virtual. The handlers of this class call this one and so
// respect m_loading; a call through a CTagSheetPage would not.
void CTagEditPropPage::MarkChanged() {
    if (!m_loading)
        CTagSheetPage::MarkChanged();
}

// Uses the last accepted index, not the current selection, so a choice that was refused does not
// count. With no match for the field it gives 0.
int CTagEditPropPage::DestinationField() const {
    return ItemValue(m_destination, m_destIndex);
}

void CTagEditPropPage::FillMethodList(int field) {
    m_method.ResetContent();
    for (int method = kParseNormal; method <= kParseDate; ++method) {
        // The source field is offered the source method alone, and other fields are offered
        // everything but that. Leaving one out shifts positions: with the numbering of
        // ApplyLayout's tables, pages is method 7 but stands at position 5. That is why the method
        // number is kept as item data.
        if ((field == kSourceField) != (method == kParseSource))
            continue;
        int index = m_method.AddString(GetParseMethodName(method));
        m_method.SetItemData(index, static_cast<std::uintptr_t>(method));
    }
}

void CTagEditPropPage::SelectMethod(int method) {
    m_methodIndex = IndexOfValue(m_method, method);
    m_method.SetCurSel(m_methodIndex);
}

// Choosing the entry that is already selected is no change. The index is kept in the member
// because WriteOptions reads that, not the combo box.
void CTagEditPropPage::OnIndexChange(CComboBox &combo, int &stored) {
    const int index = combo.GetCurSel();
    if (index == stored)
        return;
    stored = index;
    MarkChanged();
}

void CTagEditPropPage::OnDestinationChange() {
    const int index = m_destination.GetCurSel();
    if (index == m_destIndex || index < 0)
        return;
    const int oldField = ItemValue(m_destination, m_destIndex);
    const int newField = ItemValue(m_destination, index);
    const int defaultMethod = GetDefaultParseMethod(newField);
    const int method = Sheet().Definition().fParseMethod;
    // Asked before anything is altered, so a refusal needs no more than putting the old selection
    // back.
    if (!ConfirmSourceChange(oldField, method, newField, defaultMethod, Sheet().RefType())) {
        m_destination.SetCurSel(m_destIndex);
        return;
    }
    MarkChanged();
    m_destIndex = index;
    // The list is rebuilt for the new field with the old method selected. If the new list lacks
    // that method, nothing is selected until the default method is taken below.
    FillMethodList(newField);
    SelectMethod(method);
    if (ConfirmParseMethodChange(method, newField, defaultMethod, Sheet().RefType())) {
        SelectMethod(defaultMethod);
        ChangeMethod(defaultMethod);
    }
}

void CTagEditPropPage::OnMethodChange() {
    const int index = m_method.GetCurSel();
    const int method = ItemValue(m_method, index);
    const int current = Sheet().Definition().fParseMethod;
    if (index < 0 || method == current)
        return;
    // Source belongs to the <Source> destination and to nothing else.
    std::string text;
    if (current == kParseSource)
        text = FormatOstrelString(kStrOnlySourceAllowed, {GetParseMethodName(method)});
    else if (method == kParseSource)
        text = FormatOstrelString(kStrSourceNotAllowed, {m_destination.GetLBText(m_destIndex)});
    // A text means the choice is refused. m_methodIndex still holds the last accepted entry, so
    // the combo box can return to it, and the definition is untouched.
    if (!text.empty()) {
        OstrelMessageBox(text, MB_OK | MB_ICONINFORMATION);
        m_method.SetCurSel(m_methodIndex);
        return;
    }
    ChangeMethod(method);
}

// The definition must have the new method before ApplyLayout runs, because that may add the source
// page, whose grid reads SourceParse. LoadOptions then shows what the definition's options hold
// now.
void CTagEditPropPage::ChangeMethod(int method) {
    MarkChanged();
    m_methodIndex = IndexOfValue(m_method, method);
    SetTagParseMethod(Sheet().Definition(), method);
    ApplyLayout(method);
    // MarkChanged had to run before this, since it does nothing while loading. The old flag is
    // restored rather than cleared, so a call made during a load would not end the loading state
    // early.
    const bool loading = m_loading;
    m_loading = true;
    LoadOptions();
    m_loading = loading;
}

void CTagEditPropPage::ApplyLayout(int method) {
    // Which option rows each method shows, and their labels.
    static const int kLabels[][kOptionRows] = {
        {},              // none
        {},              // normal text
        {0, 1},          // multi key: keys separated by, space character
        {6},             // author: authors separated by
        {2, 1},          // periodical: period character, space character
        {3, 4, 5, 7, 8}, // reprint
        {},              // source
        {},              // pages
        {},              // date
    };
    // The number of rows in use per method. It cannot be read from kLabels, where unused places
    // are 0 and 0 is itself a label. For periodical, index 4, two rows show: the first takes label
    // base + 2, the second base + 1, and rows three to five are hidden.
    static const int kRows[] = {0, 0, 2, 1, 2, 5, 0, 0, 0};
    // An unknown method number falls back to 0, which hides the option rows and removes the source
    // page.
    const int m = method >= 0 && method <= kParseDate ? method : 0;
    auto show = [this](UINT id, bool on) {
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    const bool withCase = m >= kParseNormal && m <= kParsePeriodical;
    show(kCtlCaseLabel, withCase);
    show(kCtlCase, withCase);
    show(kCtlSynonymLabel, m == kParsePeriodical);
    show(kCtlSynonym, m == kParsePeriodical);
    show(kCtlReprintLabel, m == kParseReprint);
    show(kCtlReprint, m == kParseReprint);
    show(kCtlSourceNote, m == kParseSource);
    for (int k = 0; k < kOptionRows; ++k) {
        const UINT label = kCtlOptionLabel1 + 3 * k;
        const bool on = k < kRows[m];
        if (on)
            SetDlgItemText(label, OstrelString(kStrOptionLabelBase + kLabels[m][k]));
        for (UINT id = label; id < label + 3; ++id)
            show(id, on);
    }
    Sheet().UpdateSourcePage(m);
}

void CTagEditPropPage::EnableReprintRows(int choice) {
    for (int k = 0; k < kOptionRows; ++k) {
        // The first three rows belong to the status texts, the last two to the request date.
        // Choice 0 enables rows 0 to 2, choice 1 rows 3 and 4, choice 2 all five; WriteOptions
        // must use the same split.
        const bool on = k < 3 ? choice != 1 : choice != 0;
        for (UINT id = kCtlOptionLabel1 + 3 * k; id < kCtlOptionLabel1 + 3 * k + 3; ++id)
            if (CWnd *w = GetDlgItem(id))
                w->EnableWindow(on);
    }
}

void CTagEditPropPage::LoadOptions() {
    CCapBaseType *options = Sheet().Definition().fOptions.get();
    // The rows are shared between methods, so those that EnableReprintRows disabled earlier must
    // be enabled again before another method uses them.
    for (int k = 0; k < kOptionRows; ++k)
        for (UINT id = kCtlOptionLabel1 + 3 * k; id < kCtlOptionLabel1 + 3 * k + 3; ++id)
            if (CWnd *w = GetDlgItem(id))
                w->EnableWindow(TRUE);
    // Stands apart from the chain below so that an options object which is also one of the kinds
    // below gets both its case setting and its own fields loaded. A missing options object matches
    // nothing, and the controls keep their content.
    if (auto *normal = dynamic_cast<CCapNormalParse *>(options)) {
        m_caseIndex = normal->fCase;
        m_case.SetCurSel(m_caseIndex);
    }
    if (auto *keys = dynamic_cast<CCapMultiKeyParse *>(options)) {
        Option(0).SetStoredText(Stored(keys->fKeySeparator));
        Option(1).SetStoredText(Stored(keys->fSpaceChar));
    } else if (auto *periodical = dynamic_cast<CCapPeriodicalParse *>(options)) {
        m_synonymIndex = periodical->fSynonymType;
        m_synonym.SetCurSel(m_synonymIndex);
        Option(0).SetStoredText(Stored(periodical->fPeriodChar));
        Option(1).SetStoredText(Stored(periodical->fSpaceChar));
    } else if (auto *reprint = dynamic_cast<CCapReprintParse *>(options)) {
        // Both flags give 2, the request date alone 1, and anything else 0. An object with neither
        // flag therefore shows as status and is written back with fStatus set.
        m_reprintIndex = reprint->fStatus && reprint->fRequestDate ? 2 : reprint->fRequestDate ? 1 : 0;
        m_reprint.SetCurSel(m_reprintIndex);
        Option(0).SetStoredText(Stored(reprint->fNotInFile));
        Option(1).SetStoredText(Stored(reprint->fInFile));
        Option(2).SetStoredText(Stored(reprint->fOnRequest));
        Option(3).SetStoredText(Stored(reprint->fDateBegins));
        Option(4).SetStoredText(Stored(reprint->fDateEnds));
        EnableReprintRows(m_reprintIndex);
    }
}

void CTagEditPropPage::WriteOptions() {
    CCapBaseType *options = Sheet().Definition().fOptions.get();
    if (auto *normal = dynamic_cast<CCapNormalParse *>(options))
        normal->fCase = static_cast<uint8_t>(m_caseIndex < 0 ? 0 : m_caseIndex);
    if (auto *keys = dynamic_cast<CCapMultiKeyParse *>(options)) {
        StoreText(Option(0), keys->fKeySeparator);
        // Another method may use the same options class while ApplyLayout hides its second row.
        // The space character is then left as it was instead of being taken from a control nobody
        // can see.
        if (Sheet().Definition().fParseMethod == kParseMultiKey)
            StoreText(Option(1), keys->fSpaceChar);
    } else if (auto *periodical = dynamic_cast<CCapPeriodicalParse *>(options)) {
        periodical->fSynonymType = m_synonymIndex < 0 ? 0 : m_synonymIndex;
        StoreText(Option(0), periodical->fPeriodChar);
        StoreText(Option(1), periodical->fSpaceChar);
    } else if (auto *reprint = dynamic_cast<CCapReprintParse *>(options)) {
        // Reverses the mapping in LoadOptions: index 0 sets the status alone, 1 the request date
        // alone, 2 both.
        reprint->fStatus = m_reprintIndex != 1 ? 1 : 0;
        reprint->fRequestDate = m_reprintIndex != 0 ? 1 : 0;
        // Texts that the choice leaves out keep their values.
        if (reprint->fStatus) {
            StoreText(Option(0), reprint->fNotInFile);
            StoreText(Option(1), reprint->fInFile);
            StoreText(Option(2), reprint->fOnRequest);
        }
        if (reprint->fRequestDate) {
            StoreText(Option(3), reprint->fDateBegins);
            StoreText(Option(4), reprint->fDateEnds);
        }
    }
}

// Runs only if this page was changed, so applying edits from other pages does not rewrite the tag,
// destination and options.
void CTagEditPropPage::WriteBack() {
    if (!m_changed)
        return;
    CCapTagDefinition &definition = Sheet().Definition();
    CCapTagInfo &entry = Sheet().Entry();
    std::string text;
    m_edits[0].GetStoredText(text);
    // The definition takes the value; an entry's own value is cleared so that the
    // text typed here is the one that counts.
    CCapBuffer tag;
    tag.Assign(std::string_view(text));
    entry.SetTag(tag, true);
    entry.SetDestination(DestinationField(), true);
    StoreText(m_edits[1], definition.fEndsBefore);
    StoreText(m_edits[2], definition.fEndsAfter);
    definition.fRemoveTag = IsDlgButtonChecked(kCtlRemoveTag) ? 1 : 0;
    WriteOptions();
    m_changed = false;
}
