// The template pages of the output style window and the Bibliography Settings dialog.
#include "TemplatePages.h"

#include <algorithm>

#include "CRTFStream.h"
#include "CitationSettings.h"
#include "CopyDialogs.h"
#include "EditorIds.h"
#include "EditorLists.h"
#include "FieldFormatDialogs.h"
#include "OutputStyleView.h"
#include "SampleRecord.h"
#include "TwipsExchange.h"
#include "database/model/VLDBRecord.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_strings.h"

using namespace osed;

VL_IMPLEMENT_DYNAMIC(COSTemplatePage, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(COutputStyleView_Intext, COSTemplatePage)
VL_IMPLEMENT_DYNAMIC(COutputStyleView_Workform, COSTemplatePage)
VL_IMPLEMENT_DYNAMIC(COutputStyleView_Reference, CDialog)

namespace {

// Fields of the Properties menu items 7150 to 7160, in id order.
constexpr int kPropertyFields[11] = {4, 14, 24, 3, 13, 23, 5, 28, 7, 11, 43};

std::string StripStar(std::string s) {
    if (!s.empty() && s.back() == '*')
        s.pop_back();
    return s;
}

// Field segments of `text` (parsed with `from`) replaced by the entries of `to`.
CStyledString Retoken(const CStyledString &text, const CFieldNameTable &from, const CFieldNameTable &to) {
    CStyledString out = text;
    CTemplateSegmentList list;
    ParseTemplateSegments(from, out.GetText(), list);
    ReplaceFieldNamesWithTokens(out, list, to);
    return out;
}

// CStyleEditStream: RTF of a formatted sample streamed straight into a rich edit.
class CStyleEditStream : public CRTFStream {
public:
    explicit CStyleEditStream(CRichEditCtrl *target) : m_target(target) { SetBuffer(&m_rtf); }
    void EndDocument() override {
        CRTFStream::EndDocument();
        if (m_target)
            m_target->StreamIn(SF_RTF, m_rtf);
    }
    const std::string &Rtf() const { return m_rtf; }

private:
    CRichEditCtrl *m_target;
    std::string m_rtf;
};

bool gInSample = false;

void ToClient(const CWnd &wnd, CRect &r) {
    CPoint a{r.left, r.top}, b{r.right, r.bottom};
    wnd.ScreenToClient(&a);
    wnd.ScreenToClient(&b);
    r = CRect(a.x, a.y, b.x, b.y);
}

} // namespace

// ---- COSTemplatePage ----

COSTemplatePage::COSTemplatePage(UINT templateId, bool intext) : CPropertyPage(templateId), m_intext(intext) {
    RegisterStyleEditorResources();
    m_listId = intext ? 7359 : 7250;
    m_sampleId = intext ? 7028 : 7027;
    m_defGroupId = intext ? 7294 : 7279;
    m_sampleGroupId = intext ? 7365 : 7280;
    RegisterCommands();
}

COutputStyleView_Intext::COutputStyleView_Intext() : COSTemplatePage(kTplIntextPage, true) {}
COutputStyleView_Workform::COutputStyleView_Workform() : COSTemplatePage(kTplBibliographyPage, false) {}

COutputStyleDoc *COSTemplatePage::GetStyleDoc() const {
    COutputStyleView *view = FindOwnerStyleView(const_cast<COSTemplatePage *>(this));
    return view ? view->GetStyleDoc() : nullptr;
}

COSDefinitionEdit *COSTemplatePage::Edit(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::FirstCitation:
        return m_intext ? &m_first : nullptr;
    case DefinitionKind::SubsequentCitation:
        return m_intext ? &m_second : nullptr;
    case DefinitionKind::Bibliography:
        return m_intext ? nullptr : &m_first;
    }
    return nullptr;
}

COSDefinitionEdit *COSTemplatePage::FocusedDefinitionEdit() {
    CWnd *focus = CWnd::GetFocus();
    if (focus == &m_first)
        return &m_first;
    if (m_intext && focus == &m_second)
        return &m_second;
    return nullptr;
}

COSDefinitionEdit *COSTemplatePage::CommandEdit() {
    return m_intext && CWnd::GetFocus() == &m_second ? &m_second : &m_first;
}

bool COSTemplatePage::HasDefinition(uint16_t type) const {
    COutputStyleDoc *doc = GetStyleDoc();
    if (!doc)
        return false;
    return m_intext ? doc->HasPrimaryCitationStyle(type) || doc->HasAlternateCitationStyle(type)
                    : doc->HasWorkformStyle(type);
}

CStyledString COSTemplatePage::DisplayText(DefinitionKind kind, uint16_t type) const {
    COutputStyleDoc *doc = GetStyleDoc();
    if (!doc)
        return {};
    CStyledString stored;
    bool found = false;
    if (kind == DefinitionKind::Bibliography) {
        CWorkformStyle style;
        found = doc->GetWorkformStyle(type, style);
        stored = style.m_template;
    } else {
        CCitationStyle style;
        found = kind == DefinitionKind::FirstCitation ? doc->GetPrimaryCitationStyle(type, style)
                                                      : doc->GetAlternateCitationStyle(type, style);
        stored = style.m_template;
    }
    if (!found)
        return {};
    CFieldNameTable tokens{}, labels{};
    BuildFieldTokens(tokens);
    BuildFieldNameTable(labels, kind != DefinitionKind::Bibliography,
                        StyleWorkforms().GetWorkform(type == kGenericRefType ? -1 : type));
    return Retoken(stored, tokens, labels);
}

BOOL COSTemplatePage::OnInitDialog() {
    m_list.SubclassDlgItem(m_listId, this);
    std::string name;
    StyleWorkforms().GetDefaultWorkform()->GetName(name);
    m_genericItem = "<" + name + ">";
    m_list.ResetContent();
    m_list.AddString(m_genericItem + (HasDefinition(kGenericRefType) ? "*" : ""));
    std::vector<std::string> names;
    StyleWorkforms().GetRefTypeNames(names);
    for (const std::string &n : names) {
        int type = StyleWorkforms().FindRefType(n);
        m_list.AddString(n + (type > 0 && HasDefinition(static_cast<uint16_t>(type)) ? "*" : ""));
    }
    m_sample.SubclassDlgItem(m_sampleId, this);
    m_sample.Init(CStyleEdit::kEditorCheckFlags, 0x8C0);
    m_first.SubclassDlgItem(m_intext ? 7010 : 7004, this);
    if (m_intext)
        m_second.SubclassDlgItem(7012, this);
    COutputStyleDoc *doc = GetStyleDoc();
    if (doc) {
        m_currentType = doc->m_currentRefType;
        m_listPos = std::clamp(doc->m_currentListSelection, 0, std::max(0, m_list.GetCount() - 1));
    }
    m_list.SetCurSel(m_listPos);
    BuildFieldNameTable(m_labels, false, StyleWorkforms().GetWorkform(m_currentType));
    m_first.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
    if (m_intext)
        m_second.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
    m_initialised = true;
    CPropertyPage::OnInitDialog();
    if (m_intext && doc)
        CheckDlgButton(7345, doc->m_includeBibliography ? 1 : 0);
    if (!m_intext) {
        RefreshSample();
        UpdateCaptions();
        MarkDefinedTypes();
    }
    return TRUE;
}

BOOL COSTemplatePage::OnSetActive() {
    if (COutputStyleDoc *doc = GetStyleDoc()) {
        m_currentType = doc->m_currentRefType;
        m_listPos = std::clamp(doc->m_currentListSelection, 0, std::max(0, m_list.GetCount() - 1));
        m_list.SetCurSel(m_listPos);
        BuildFieldNameTable(m_labels, false, StyleWorkforms().GetWorkform(m_currentType));
    }
    UpdateData(FALSE);
    MarkDefinedTypes();
    RefreshSample();
    UpdateCaptions();
    return TRUE;
}

BOOL COSTemplatePage::OnKillActive() {
    BOOL ok = UpdateData(TRUE);
    if (!ok && m_intext)
        m_first.SetFocus();
    if (COutputStyleDoc *doc = GetStyleDoc()) {
        doc->m_currentRefType = m_currentType;
        doc->m_currentListSelection = m_listPos;
    }
    return ok;
}

bool COSTemplatePage::StoreEdit(DefinitionKind kind, COSDefinitionEdit &edit, bool &changed) {
    COutputStyleDoc *doc = GetStyleDoc();
    CStyledString text;
    edit.GetStyledText(text);
    const uint16_t type = StoredType();
    if (!edit.GetModify()) {
        // An emptied bibliography definition goes whether or not it was just edited.
        if (kind == DefinitionKind::Bibliography && text.IsEmpty() && doc->HasWorkformStyle(type))
            doc->RemoveWorkformStyle(type);
        return true;
    }
    CFieldNameTable labels{}, tokens{};
    BuildFieldNameTable(labels, kind != DefinitionKind::Bibliography,
                        StyleWorkforms().GetWorkform(m_currentType));
    BuildFieldTokens(tokens);
    if (text.IsEmpty()) {
        if (kind == DefinitionKind::FirstCitation)
            doc->RemovePrimaryCitationStyle(type);
        else if (kind == DefinitionKind::SubsequentCitation)
            doc->RemoveAlternateCitationStyle(type);
        else
            doc->RemoveWorkformStyle(type);
        changed = kind != DefinitionKind::Bibliography || changed;
    } else {
        CStyledString stored = Retoken(text, labels, tokens);
        if (kind == DefinitionKind::Bibliography) {
            CWorkformStyle style;
            doc->GetWorkformStyle(type, style);
            style.m_template = stored;
            doc->SetWorkformStyle(type, style);
        } else {
            CCitationStyle style;
            bool first = kind == DefinitionKind::FirstCitation;
            first ? doc->GetPrimaryCitationStyle(type, style) : doc->GetAlternateCitationStyle(type, style);
            style.m_template = stored;
            first ? doc->SetPrimaryCitationStyle(type, style) : doc->SetAlternateCitationStyle(type, style);
        }
        changed = true;
    }
    edit.SetModify(FALSE);
    return true;
}

void COSTemplatePage::LoadEdit(DefinitionKind kind, COSDefinitionEdit &edit) {
    m_loading = true;
    edit.SetStyledText(DisplayText(kind, StoredType()));
    edit.SetModify(FALSE);
    m_loading = false;
}

void COSTemplatePage::DoDataExchange(CDataExchange *pDX) {
    COutputStyleDoc *doc = GetStyleDoc();
    if (!doc || !m_initialised)
        return;
    if (pDX->m_bSaveAndValidate) {
        bool changed = false;
        if (m_intext) {
            StoreEdit(DefinitionKind::FirstCitation, m_first, changed);
            StoreEdit(DefinitionKind::SubsequentCitation, m_second, changed);
        } else {
            StoreEdit(DefinitionKind::Bibliography, m_first, changed);
        }
        if (changed)
            Notify();
        if (m_intext)
            doc->UpdateNumericCitation();
        return;
    }
    if (m_intext) {
        doc->UpdateNumericCitation();
        LoadEdit(DefinitionKind::FirstCitation, m_first);
        LoadEdit(DefinitionKind::SubsequentCitation, m_second);
    } else {
        LoadEdit(DefinitionKind::Bibliography, m_first);
    }
}

void COSTemplatePage::Notify() {
    COutputStyleDoc *doc = GetStyleDoc();
    COutputStyleView *view = FindOwnerStyleView(this);
    doc->UpdateAllViews(view, m_intext ? kHintIntextPage : kHintBibliographyPage);
    BroadcastStyleChanged(doc);
}

std::string COSTemplatePage::ItemName(int index) const {
    return index < 0 ? std::string() : StripStar(m_list.GetText(index));
}

int COSTemplatePage::TypeOfItem(int index) const {
    std::string name = ItemName(index);
    if (index <= 0 || name == m_genericItem)
        return -1;
    return StyleWorkforms().FindRefType(name);
}

void COSTemplatePage::SelectReferenceType() {
    if (!UpdateData(TRUE)) {
        m_list.SetCurSel(m_listPos);
        return;
    }
    if (m_list.GetCurSel() < 0)
        m_list.SetCurSel(0);
    const int previousPos = m_listPos;
    const int previousType = m_currentType;
    int sel = m_list.GetCurSel();
    m_currentType = TypeOfItem(sel);
    COutputStyleDoc *doc = GetStyleDoc();
    doc->m_currentRefType = m_currentType;
    UpdateData(FALSE);
    RefreshSample();
    BuildFieldNameTable(m_labels, false, StyleWorkforms().GetWorkform(m_currentType));
    if (previousPos >= 0 && previousPos < m_list.GetCount()) {
        bool defined = HasDefinition(static_cast<uint16_t>(previousType));
        std::string text = ItemName(previousPos) + (defined ? "*" : "");
        if (text != m_list.GetText(previousPos)) {
            m_list.DeleteString(previousPos);
            m_list.InsertString(previousPos, text);
            m_list.SetCurSel(sel);
        }
    }
    m_listPos = sel;
    doc->m_currentListSelection = sel;
    UpdateCaptions();
}

void COSTemplatePage::MarkDefinedTypes() {
    if (!m_list.IsWindow())
        return;
    int sel = m_list.GetCurSel();
    for (int i = 0; i < m_list.GetCount(); ++i) {
        int type = TypeOfItem(i);
        std::string text = ItemName(i) + (HasDefinition(static_cast<uint16_t>(type)) ? "*" : "");
        if (text != m_list.GetText(i)) {
            m_list.DeleteString(i);
            m_list.InsertString(i, text);
        }
    }
    m_list.SetCurSel(sel);
}

void COSTemplatePage::UpdateCaptions() {
    if (!m_list.IsWindow())
        return;
    if (m_list.GetCurSel() < 0) {
        m_list.SetCurSel(0);
        SelectReferenceType();
        return;
    }
    std::string name = ItemName(m_list.GetCurSel());
    std::string caption = "Sample for Reference Type " + name;
    if (m_first.GetTextLength() <= 1)
        caption += " (using Generic Definition)";
    SetDlgItemText(m_sampleGroupId, caption);
    SetDlgItemText(m_defGroupId, "Definition for " + name);
}

void COSTemplatePage::RefreshSample() {
    if (!IsWindow() || gInSample)
        return;
    gInSample = true;
    UpdateData(TRUE);
    COutputStyleDoc *doc = GetStyleDoc();
    if (doc) {
        const uint16_t type = StoredType();
        int journalForm = 0;
        if (m_intext) {
            CCitationStyle style;
            if (!doc->GetPrimaryCitationStyle(type, style))
                doc->GetPrimaryCitationStyle(kGenericRefType, style);
            journalForm = style.m_journal.m_synonym;
        } else {
            CWorkformStyle style;
            if (doc->GetWorkformStyle(type, style))
                journalForm = style.m_journal.m_synonym;
        }
        DBSampleRecord record(journalForm != 1);
        record.SetRefType(
            static_cast<int16_t>(m_currentType < 0 ? CVLWorkformServer::kGenericType : m_currentType));
        CStyleEditStream stream(&m_sample);
        bool ok = m_intext ? RenderCitationSample(stream, record, *doc)
                           : RenderReferenceSample(stream, record, *doc);
        if (!ok)
            m_sample.SetWindowText({});
    }
    gInSample = false;
}

void COSTemplatePage::OnDefinitionChanged() {
    if (COutputStyleDoc *doc = GetStyleDoc())
        doc->SetModifiedFlag(TRUE);
    if (!m_timerArmed) {
        SetTimer(kSampleTimer, 200);
        m_timerArmed = true;
    }
    m_lastChange = UiContext::Get().Now();
}

void COSTemplatePage::OnTimer(UINT id) {
    if (id == kSampleTimer && m_timerArmed && UiContext::Get().Now() - m_lastChange > 200) {
        KillTimer(kSampleTimer);
        m_timerArmed = false;
        m_lastChange = 0;
        RefreshSample();
    }
}

bool COSTemplatePage::IsFormattable(int code) {
    static const int kSet[] = {4, 14, 24, 3, 13, 23, 5, 28, 7, 11, 43};
    return std::find(std::begin(kSet), std::end(kSet), code) != std::end(kSet);
}

int COSTemplatePage::FormattableFieldAtCaret() {
    COSDefinitionEdit *edit = m_intext ? FocusedDefinitionEdit() : &m_first;
    if (!edit || !edit->IsWindow())
        return 0;
    LONG s, e;
    edit->GetSel(s, e);
    const std::string &text = edit->Model().Text();
    ExtendOverMarkers(text, s, e);
    CHARFORMAT base;
    edit->GetDefaultCharFormat(base);
    std::string sel = ShownModelToStyled(edit->Model(), s, e, edit->IsMultiLine(), base, false).GetText();
    size_t open = sel.find('<'), close = sel.find('>');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return 0;
    std::string token = sel.substr(open, close - open + 1);
    for (int i = 1; i < kFieldTableSize; ++i) {
        if (!m_labels[static_cast<size_t>(i)].empty() && m_labels[static_cast<size_t>(i)] == token) {
            int code = i == 43 ? 43 : FieldCodeOfIndex(i);
            if (i <= 37)
                code = i;
            return IsFormattable(code) ? code : 0;
        }
    }
    return 0;
}

void COSTemplatePage::EditFieldFormat(int field, int editIndex) {
    COutputStyleDoc *doc = GetStyleDoc();
    if (!doc)
        return;
    int index = field == 43 ? 43 : field;
    std::string label =
        index > 0 && index < kFieldTableSize ? m_labels[static_cast<size_t>(index)] : std::string();
    if (label.size() >= 2 && label.front() == '<' && label.back() == '>')
        label = label.substr(1, label.size() - 2);
    const uint16_t type = StoredType();
    bool ok = false;
    if (m_intext) {
        bool second = editIndex == 2 || (editIndex == 0 && CWnd::GetFocus() == &m_second);
        CCitationStyle style;
        second ? doc->GetAlternateCitationStyle(type, style) : doc->GetPrimaryCitationStyle(type, style);
        ok = RunFieldFormatDialog(style, field, label, this);
        if (ok)
            second ? doc->SetAlternateCitationStyle(type, style) : doc->SetPrimaryCitationStyle(type, style);
    } else {
        CWorkformStyle style;
        doc->GetWorkformStyle(type, style);
        ok = RunFieldFormatDialog(style, field, label, this);
        if (ok)
            doc->SetWorkformStyle(type, style);
    }
    if (ok) {
        doc->SetModifiedFlag(TRUE);
        BroadcastStyleChanged(doc);
        RefreshSample();
    }
}

void COSTemplatePage::CheckSyntax(COSDefinitionEdit &edit) {
    UpdateData(TRUE);
    CStyledString text;
    edit.GetStyledText(text);
    CFieldNameTable labels{};
    BuildFieldNameTable(labels, m_intext, StyleWorkforms().GetWorkform(m_currentType));
    CTemplateSegmentList list;
    ParseTemplateSegments(labels, text.GetText(), list);
    switch (list.error) {
    case kTemplateOk:
        UiMessageBox(kStrSyntaxValid, MB_OK | MB_ICONINFORMATION);
        return;
    case kTemplateUnopenedGroup:
        UiMessageBox(kStrMissingLeftGroup, MB_OK | MB_ICONEXCLAMATION);
        break;
    case kTemplateOpenGroup:
        UiMessageBox(kStrMissingRightGroup, MB_OK | MB_ICONEXCLAMATION);
        break;
    default: {
        int first = 0, second = 0;
        FindFieldSegments(list, first, second);
        auto name = [&](int code) {
            int i = IndexOfFieldCode(code);
            if (i > 0 && i < kFieldTableSize && !labels[static_cast<size_t>(i)].empty())
                return labels[static_cast<size_t>(i)];
            return StringFormat("[%02d]", code);
        };
        std::string fmt = CStringTable::Instance().Get(kStrMissingSeparator);
        UiMessageBox(StringFormat(fmt.c_str(), name(first).c_str(), name(second).c_str()),
                     MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    }
    edit.SetFocus();
}

void COSTemplatePage::OnCopyField() {
    int field = FormattableFieldAtCaret();
    if (!field)
        return;
    if (field == 43)
        field = 9;
    COSCopyFieldDialog dlg(StyleWorkforms().GetRefTypeName(m_currentType), field, this);
    if (!m_intext) {
        dlg.m_request.m_copyCitationFieldProps = 0;
        dlg.m_request.m_copyBibliographyFieldProps = 1;
    }
    if (dlg.DoModal() != IDOK)
        return;
    UpdateData(TRUE);
    COutputStyleDoc *doc = GetStyleDoc();
    if (dlg.m_request.m_copyBibliographyFieldProps)
        doc->CopyWorkformDefinitions(dlg.m_request);
    if (dlg.m_request.m_copyCitationFieldProps)
        doc->CopyAllCitationDefinitions(dlg.m_request);
    if (dlg.m_request.m_copyAllFields)
        MarkDefinedTypes();
}

void COSTemplatePage::OnCopyDefinition() {
    std::string source = m_currentType < 0 ? m_genericItem : StyleWorkforms().GetRefTypeName(m_currentType);
    COSCopySimpleDialog simple(source, this);
    COSCopyAdvancedDialog advanced(source, this);
    simple.m_request.m_copyCitations = advanced.m_request.m_copyCitations = m_intext;
    simple.m_request.m_copyBibliography = advanced.m_request.m_copyBibliography = !m_intext;
    COSCopyBaseDialog *shown = &simple;
    // Switching between the two dialogs carries the checked types and the two choices over.
    auto switchTo = [&shown](COSCopyBaseDialog &to) {
        to.m_checks = shown->m_checks;
        to.m_request.m_copyCitations = shown->m_request.m_copyCitations;
        to.m_request.m_copyBibliography = shown->m_request.m_copyBibliography;
        shown = &to;
    };
    for (;;) {
        std::intptr_t result = shown->DoModal();
        if (result == kResultAdvanced && shown == &simple) {
            switchTo(advanced);
            continue;
        }
        if (result == kResultSimple && shown == &advanced) {
            switchTo(simple);
            continue;
        }
        if (result != IDOK)
            return;
        break;
    }
    UpdateData(TRUE);
    COutputStyleDoc *doc = GetStyleDoc();
    const COSCopyRequest &request = shown->m_request;
    if (request.m_copyBibliography)
        doc->CopyWorkformDefinitions(request);
    if (request.m_copyCitations)
        doc->CopyAllCitationDefinitions(request);
    if (request.m_copyAllFields)
        MarkDefinedTypes();
    UpdateData(FALSE);
}

void COSTemplatePage::InsertCharacter(const char *text) {
    COSDefinitionEdit *edit = m_intext ? CommandEdit() : &m_first;
    if (!m_intext)
        edit->SetFocus();
    edit->ReplaceSel(text, TRUE);
}

void COSTemplatePage::InsertSymbol(int kind) {
    COSDefinitionEdit *edit = m_intext ? CommandEdit() : &m_first;
    if (!m_intext)
        edit->SetFocus();
    edit->InsertLayoutSymbol(kind);
}

void COSTemplatePage::OnInsertField() {
    if (!m_intext && m_list.GetCurSel() < 0)
        return;
    std::vector<std::string> names;
    StyleWorkforms().GetWorkform(m_currentType)->GetFieldLabels(names);
    STYLDLG_InsertField dlg(names, m_intext, this);
    if (dlg.DoModal() != IDOK || dlg.Result().empty())
        return;
    CommandEdit()->InsertFieldToken(dlg.Result());
    RefreshSample();
}

void COSTemplatePage::OnSettingsButton() {
    COutputStyleDoc *doc = GetStyleDoc();
    if (!doc)
        return;
    if (m_intext) {
        CITSettingsPropSheet sheet(*doc, this);
        sheet.SetActivePage(0);
        sheet.DoModal();
    } else {
        COutputStyleView_Reference dlg(*doc, this);
        dlg.DoModal();
    }
    RefreshSample();
}

void COSTemplatePage::RegisterCommands() {
    auto always = [](CCmdUI *ui) { ui->Enable(TRUE); };
    for (UINT id : {kCmdInsertFieldKey, kCmdInsertField}) {
        MapCommand(id, [this] { OnInsertField(); });
        MapUpdate(id, always);
    }
    auto fieldPropsEnabled = [this](CCmdUI *ui) { ui->Enable(FormattableFieldAtCaret() != 0); };
    for (UINT id : {kCmdFieldPropsKey, kCmdFieldProps}) {
        MapCommand(id, [this] {
            if (int f = FormattableFieldAtCaret())
                EditFieldFormat(f, 0);
        });
        MapUpdate(id, fieldPropsEnabled);
    }
    MapCommand(kCmdGroupLeft, [this] { InsertCharacter("\xAB"); });
    MapCommand(kCmdGroupRight, [this] { InsertCharacter("\xBB"); });
    MapCommand(kCmdSeparator, [this] { InsertCharacter("|"); });
    MapCommand(kCmdTab, [this] { InsertSymbol(kSymTab); });
    MapCommand(kCmdLineBreak, [this] { InsertSymbol(kSymLineBreak); });
    MapCommand(kCmdParagraph, [this] { InsertSymbol(kSymNewParagraph); });
    MapCommand(kCmdPageBreak, [this] { InsertSymbol(kSymPageBreak); });
    MapCommand(kCmdCheckSyntax, [this] {
        if (!m_intext)
            CheckSyntax(m_first);
        else
            CheckSyntax(CWnd::GetFocus() == &m_first || CWnd::GetFocus() != &m_second ? m_first : m_second);
    });
    MapCommand(kCmdCopyTemplateField, [this] { OnCopyField(); });
    MapUpdate(kCmdCopyTemplateField, fieldPropsEnabled);
    MapCommand(kCmdCopyDefinition, [this] { OnCopyDefinition(); });
    MapUpdate(kCmdCopyDefinition, [this](CCmdUI *ui) { ui->Enable(HasDefinition(StoredType())); });
    MapCommandRange(kCmdPropsFirst, kCmdPropsLast,
                    [this](UINT id) { EditFieldFormat(kPropertyFields[id - kCmdPropsFirst], 0); });
    MapUpdateRange(kCmdPropsFirst, kCmdPropsLast, [this](CCmdUI *ui) {
        int field = kPropertyFields[ui->m_nID - kCmdPropsFirst];
        const std::string &label = m_labels[static_cast<size_t>(field)];
        if (label.empty()) {
            ui->SetText("<not in Reference Type>");
            ui->Enable(FALSE);
            return;
        }
        ui->Enable(HasDefinition(StoredType()));
        ui->SetText(label.substr(1, label.size() - 2) + "...");
    });
    MapCommand(kCmdSaveAs, [this] {
        if (COutputStyleDoc *doc = GetStyleDoc())
            doc->OnCmdMsg(kCmdSaveAs, CN_COMMAND, nullptr, nullptr);
    });
    MapNotify(m_intext ? 7363 : 7344, BN_CLICKED, [this] { OnSettingsButton(); });
    MapNotify(m_listId, LBN_SELCHANGE, [this] { SelectReferenceType(); });
    if (m_intext) {
        MapNotify(7345, BN_CLICKED, [this] {
            if (COutputStyleDoc *doc = GetStyleDoc()) {
                doc->m_includeBibliography = IsDlgButtonChecked(7345) ? 1 : 0;
                doc->SetModifiedFlag(TRUE);
            }
        });
        MapNotify(7010, EN_CHANGE, [this] {
            if (m_loading)
                return;
            m_first.SetModify(TRUE);
            OnDefinitionChanged();
        });
        MapNotify(7012, EN_CHANGE, [this] {
            if (m_loading)
                return;
            m_second.SetModify(TRUE);
            OnDefinitionChanged();
        });
    } else {
        MapNotify(7004, EN_CHANGE, [this] {
            if (m_loading)
                return;
            m_first.SetModify(TRUE);
            OnDefinitionChanged();
            UpdateCaptions();
        });
    }
}

LRESULT COSTemplatePage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgFieldDoubleClick) {
        if (int f = FormattableFieldAtCaret())
            EditFieldFormat(f, 0);
        return 0;
    }
    return CPropertyPage::OnWndMsg(message, wParam, lParam);
}

BOOL COSTemplatePage::PreTranslateMessage(const UiMsg &msg) {
    // The style window's accelerators work inside the page.
    if (CWinApp *app = CWinApp::GetApp();
        app && app->m_pMainWnd && app->m_pMainWnd != this && app->m_pMainWnd->PreTranslateMessage(msg))
        return TRUE;
    return CPropertyPage::PreTranslateMessage(msg);
}

void COSTemplatePage::OnSize(UINT type, int cx, int cy) {
    CPropertyPage::OnSize(type, cx, cy);
    LayoutControls();
}

void COSTemplatePage::LayoutControls() {
    CWnd *typeGroup = GetDlgItem(m_intext ? 7366 : 7295);
    CWnd *sampleGroup = GetDlgItem(m_sampleGroupId);
    CWnd *defGroup = GetDlgItem(m_defGroupId);
    if (!typeGroup || !sampleGroup || !defGroup || !m_sample.IsWindow())
        return;
    CRect page, tg;
    GetClientRect(&page);
    typeGroup->GetWindowRect(&tg);
    ToClient(*this, tg);
    const int m = std::max(2, tg.left);
    const int y = page.Height() * 2 / 3;
    sampleGroup->MoveWindow(CRect(m, y, page.Width() - m, page.Height() - m));
    m_sample.MoveWindow(CRect(m + 6, y + 14, page.Width() - m - 6, page.Height() - m - 6));
    typeGroup->MoveWindow(CRect(tg.left, tg.top, tg.right, tg.top + std::max(40, y - 5 * m)));
    m_list.MoveWindow(
        CRect(tg.left + 6, tg.top + 14, tg.right - 6, tg.top + std::max(40, y - 5 * m) - m / 2 - 4));
    CRect dg;
    defGroup->GetWindowRect(&dg);
    ToClient(*this, dg);
    defGroup->MoveWindow(CRect(dg.left, tg.top, page.Width() - m, tg.top + std::max(40, y - 5 * m)));
}

// ---- Bibliography Settings ----

COutputStyleView_Reference::COutputStyleView_Reference(COutputStyleDoc &doc, CWnd *parent)
    : CDialog(kTplReferenceSettings, parent), m_doc(doc) {
    RegisterStyleEditorResources();
    for (UINT id : {7020u, 7041u, 7021u, 7022u, 7202u, 7203u})
        MapNotify(id, EN_CHANGE, [this] { m_changed = true; });
    for (UINT id : {7000u, 7212u, 7068u, 7204u})
        MapNotify(id, CBN_SELCHANGE, [this] { m_changed = true; });
    for (UINT id : {7069u, 7345u})
        MapNotify(id, BN_CLICKED, [this] { m_changed = true; });
    MapCommand(kCmdSaveAs, [this] { m_doc.OnCmdMsg(kCmdSaveAs, CN_COMMAND, nullptr, nullptr); });
}

BOOL COutputStyleView_Reference::OnInitDialog() {
    FillCombo(this, 7000, kReferenceSortOrders);
    FillCombo(this, 7068, kLineSpacings);
    FillCombo(this, 7204, kSpacesAfter);
    FillCombo(this, 7212, kNumberAlignments);
    m_title.SubclassDlgItem(7020, this);
    m_first.SubclassDlgItem(7041, this);
    m_prefix.SubclassDlgItem(7021, this);
    m_suffix.SubclassDlgItem(7022, this);
    m_first.Init(CStyleEdit::kEditorCheckFlags, 0);
    m_prefix.Init(CStyleEdit::kEditorCheckFlags, 0);
    m_suffix.Init(CStyleEdit::kEditorCheckFlags, 0);
    m_title.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
    CDialog::OnInitDialog();
    m_changed = false;
    return TRUE;
}

void DDX_ReferenceLayout(CDataExchange *pDX, OSReferenceLayout &layout, const ReferenceLayoutIds &ids) {
    DDX_StyledText(pDX, ids.title, layout.m_title, 255);
    if (ids.sortOrder)
        DDX_CBIndex(pDX, ids.sortOrder, layout.m_sortOrder);
    DDX_Twips(pDX, ids.firstIndent, layout.m_firstLineIndent, 0, 11520);
    DDV_TwipsRange(pDX, layout.m_firstLineIndent, 0, 11520);
    DDX_Twips(pDX, ids.hangingIndent, layout.m_hangingIndent, -11520, 11520);
    DDV_TwipsRange(pDX, layout.m_hangingIndent, -11520, 11520);
    DDX_CBIndex(pDX, ids.lineSpacing, layout.m_lineSpacing);
    DDX_CBIndex(pDX, ids.spaceAfter, layout.m_spaceAfter);
    DDX_Check(pDX, ids.numbering, layout.m_numbering);
    if (ids.styledFirstNumber)
        DDX_StyledInt(pDX, ids.firstNumber, layout.m_firstNumber, layout.m_numberFormat);
    else
        DDX_Text(pDX, ids.firstNumber, layout.m_firstNumber);
    DDV_MinMaxInt(pDX, layout.m_firstNumber, 1, 32767);
    DDX_StyledText(pDX, ids.prefix, layout.m_numberPrefix, 63);
    DDX_StyledText(pDX, ids.suffix, layout.m_numberSuffix, 63);
    DDX_CBIndex(pDX, ids.alignment, layout.m_numberAlignment);
}

void COutputStyleView_Reference::DoDataExchange(CDataExchange *pDX) {
    DDX_ReferenceLayout(pDX, m_doc.m_referenceListStyle, ReferenceLayoutIds{});
    DDX_Check(pDX, 7345, m_doc.m_referenceListStyle.m_unstored);
}

void COutputStyleView_Reference::OnOK() {
    // The fields are taken into a copy first, so that a refused value changes nothing.
    CReferenceListStyle before = m_doc.m_referenceListStyle;
    if (!UpdateData(TRUE)) {
        m_doc.m_referenceListStyle = before;
        return;
    }
    if (m_changed)
        m_doc.SetModifiedFlag(TRUE);
    EndDialog(IDOK);
}

void COutputStyleView_Reference::OnCancel() {
    m_changed = false;
    EndDialog(IDCANCEL);
}
