/*
 * Runs the subject bibliography windows by handing stack-built models to modal window calls.
 * CSBDialogManager opens each window, while the shared controller holds the terms, the selection
 * and the confirmed setup that the models pass on and read back. Because a Show call blocks, a
 * later window runs inside the OK command of the earlier one, and the manager's flags and pointers
 * tell which model is live. The display takes its text one fragment per Step, and messages handled
 * during a step may replace the running pass.
 */
#include "SubjectBibFlow.h"

#include <algorithm>

#include "RecordWalk.h"
#include "StyleTemplates.h"
#include "database/model/VLDBRecord.h"

// ---- fields ----------------------------------------------------------------------

CSBFieldsModel::CSBFieldsModel(CSBDialogManager &manager)
    : m_splitAuthors(manager.Controller().m_splitAuthors),
      m_splitOtherFields(manager.Controller().m_splitOtherFields), m_manager(manager),
      m_selected(kFields, false) {
    // Without a generic workform the labels stay empty, but 37 are still pushed, so that position
    // p keeps standing for field p + 1: position 0 is field 1, position 36 is field 37.
    CVLWorkform *generic = StyleWorkforms().GetDefaultWorkform();
    for (int field = 1; field <= kFields; ++field) {
        std::string label;
        if (generic)
            generic->GetFieldLabel(label, field);
        m_labels.push_back(label);
    }
}

void CSBFieldsModel::SetSelected(int position, bool selected) {
    if (position >= 0 && position < kFields)
        m_selected[static_cast<size_t>(position)] = selected;
}

void CSBFieldsModel::SelectAll() {
    std::fill(m_selected.begin(), m_selected.end(), true);
}

void CSBFieldsModel::ClearSelection() {
    std::fill(m_selected.begin(), m_selected.end(), false);
}

bool CSBFieldsModel::OkEnabled() const {
    return std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
}

void CSBFieldsModel::Accept() {
    std::vector<int> positions;
    for (int p = 0; p < kFields; ++p)
        if (m_selected[static_cast<size_t>(p)])
            positions.push_back(p);
    if (positions.empty()) {
        m_manager.CloseFieldsDialog();
        return;
    }
    m_manager.CollectAndShowTerms(positions, m_splitAuthors, m_splitOtherFields);
}

void CSBFieldsModel::Cancel() {
    m_manager.CloseFieldsDialog();
}

// ---- terms -----------------------------------------------------------------------

CSBTermsModel::CSBTermsModel(CSBDialogManager &manager) : m_manager(manager) {
    Fill();
}

// Row i mirrors term i of the controller in its present order, so the rows must be rebuilt
// whenever that order changes. Selections made in the rows reach the controller only through
// SelectTerms.
void CSBTermsModel::Fill() {
    m_rows.clear();
    for (const SBTerm &t : m_manager.Controller().Terms())
        m_rows.push_back({t.display, std::to_string(t.Count()), t.selected});
}

void CSBTermsModel::Toggle(int position) {
    if (position >= 0 && position < static_cast<int>(m_rows.size()))
        m_rows[static_cast<size_t>(position)].selected = !m_rows[static_cast<size_t>(position)].selected;
}

void CSBTermsModel::SelectAll() {
    for (Row &r : m_rows)
        r.selected = true;
}

void CSBTermsModel::ClearSelection() {
    for (Row &r : m_rows)
        r.selected = false;
}

std::vector<int> CSBTermsModel::SelectedPositions() const {
    std::vector<int> positions;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].selected)
            positions.push_back(static_cast<int>(i));
    return positions;
}

bool CSBTermsModel::OkEnabled() const {
    return !SelectedPositions().empty();
}

std::string CSBTermsModel::SelectedCountText() const {
    return std::to_string(SelectedPositions().size());
}

void CSBTermsModel::SortByColumn(int column) {
    SubjectBibController &c = m_manager.Controller();
    // The selection goes to the controller before the sort, while positions still match its order.
    // The flag then moves with its term: if row 0 is selected and the sort takes it to row 4, Fill
    // finds it selected there. Sorting first would mark whichever term had landed on row 0.
    c.SelectTerms(SelectedPositions());
    c.SortTerms(column);
    Fill();
}

void CSBTermsModel::Accept() {
    // A new pass copies the selected terms when it is built, so the selection must be stored
    // before ShowDisplay.
    m_manager.Controller().SelectTerms(SelectedPositions());
    m_manager.CloseTermsDialog();
    m_manager.ShowDisplay();
}

void CSBTermsModel::Cancel() {
    m_manager.CloseTermsDialog();
}

// ---- display ---------------------------------------------------------------------

CSBDisplayModel::CSBDisplayModel(CSBDialogManager &manager, const std::string &databaseName)
    : m_manager(manager), m_caption("Subject Bibliography - " + databaseName) {}

void CSBDisplayModel::StartPass() {
    // A pass replaced while one of its steps runs stays alive until that step returns.
    if (m_stepDepth > 0 && m_current)
        m_waiting.push_back(std::move(m_current));
    m_current = std::make_unique<IncrementalSubjectBibliography>(m_manager.Controller());
    m_fragment = 0;
    m_idle = false;
}

bool CSBDisplayModel::Step() {
    if (m_idle || !m_current)
        return false;
    // The pointer remembers which pass this step began with, since a StartPass called from the
    // message pump inside NextFragment can replace m_current. m_stepDepth counts such nested
    // steps.
    IncrementalSubjectBibliography *pass = m_current.get();
    ++m_stepDepth;
    std::string text = pass->NextFragment();
    --m_stepDepth;
    // Replaced passes are destroyed only by the outermost step, when no NextFragment call is left
    // on the stack.
    if (m_stepDepth == 0 && !m_waiting.empty()) {
        // A newer pass started during this step: this step's text belongs to the old one.
        m_waiting.clear();
        return !m_idle;
    }
    // A nested step whose pass was replaced drops its text too, but leaves m_waiting alone,
    // because outer steps may still be inside those passes.
    if (pass != m_current.get())
        return !m_idle;
    if (text.empty()) {
        m_idle = true;
        return false;
    }
    if (m_fragment++ == 0)
        m_fragments.clear();
    m_fragments.push_back(std::move(text));
    return true;
}

void CSBDisplayModel::Layout() {
    if (m_manager.RunSetupSheet())
        StartPass();
}

void CSBDisplayModel::Terms() {
    m_manager.ShowTerms();
}

void CSBDisplayModel::Save(CFormatStream &stream) {
    m_idle = true; // the running pass stops
    // The stream gets a fresh run from the controller's present terms and options, so the result
    // does not depend on how far the display's pass had come.
    StreamingSubjectBibliography run(m_manager.Controller(), stream);
    run.WriteAll();
    Close();
}

void CSBDisplayModel::Print(bool preview) {
    m_manager.Windows().Print(std::make_unique<SubjectBibPrintSource>(m_manager.Controller()), preview);
}

void CSBDisplayModel::Close() {
    m_idle = true;
    m_manager.CloseDisplay();
}

// ---- printing --------------------------------------------------------------------

void SubjectBibPrintSource::Begin(CPrintStream &stream) {
    m_run = std::make_unique<StreamingSubjectBibliography>(m_controller, stream);
}

bool SubjectBibPrintSource::FormatNext(CPrintStream &) {
    return m_run && m_run->NextTerm();
}

void SubjectBibPrintSource::End(CPrintStream &) {
    m_run.reset();
}

// ---- manager ---------------------------------------------------------------------

CSBDialogManager &CSBDialogManager::GetInstance() {
    static CSBDialogManager manager;
    return manager;
}

bool CSBDialogManager::RunSetupSheet() {
    SubjectBibController &c = Controller();
    SubjectBibSetup setup = c.Setup() ? *c.Setup() : SubjectBibSetup();
    if (!m_windows->ShowSetup(setup))
        return false;
    c.SetSetup(setup);
    return true;
}

void CSBDialogManager::Run(const SubjectBibReferences &references, SubjectBibWindows &windows) {
    if (m_fieldsOpen)
        return;
    m_references = references;
    m_windows = &windows;
    if (!RunSetupSheet()) {
        // Cancelling the opening sheet also forgets a setup confirmed in an earlier run, so the
        // next sheet opens with the defaults; a cancel from Layout keeps it.
        Controller().ClearSetup();
        return;
    }
    m_fieldsOpen = true;
    CSBFieldsModel fields(*this);
    m_fields = &fields;
    windows.ShowFields(fields);
    m_fields = nullptr;
    m_fieldsOpen = false;
}

void CSBDialogManager::CloseFieldsDialog() {
    if (!m_fieldsOpen)
        return;
    m_fieldsOpen = false;
    m_windows->Close(m_fields);
}

void CSBDialogManager::CollectAndShowTerms(const std::vector<int> &positions, bool splitAuthors,
                                           bool splitOtherFields) {
    SubjectBibController &c = Controller();
    // AddFieldTerms reads both flags while collecting, so they are set before CollectTerms.
    c.m_splitAuthors = splitAuthors;
    c.m_splitOtherFields = splitOtherFields;
    std::vector<int> fields;
    for (int p : positions)
        fields.push_back(p + 1);
    if (m_references.database && m_references.list) {
        // The clamp below keeps the cast within the four row choices: a stored 7 becomes 3, and -1
        // becomes 0.
        int include = c.Setup() ? c.Setup()->refsToInclude : 0;
        RefListSource source(*m_references.list, static_cast<ListRows>(std::clamp(include, 0, 3)),
                             m_references.highlighted);
        c.CollectTerms(*m_references.database, source, fields, m_references.progress);
    }
    CloseFieldsDialog();
    ShowTerms();
}

void CSBDialogManager::ShowTerms() {
    if (m_termsOpen)
        return;
    m_termsOpen = true;
    CSBTermsModel terms(*this);
    m_terms = &terms;
    m_windows->ShowTerms(terms);
    m_terms = nullptr;
    m_termsOpen = false;
}

void CSBDialogManager::CloseTermsDialog() {
    if (!m_termsOpen)
        return;
    m_termsOpen = false;
    m_windows->Close(m_terms);
}

void CSBDialogManager::ShowDisplay() {
    // The display is already open when the terms window was reached from its Terms command; it
    // then gets a new pass, and no second display is nested in it.
    if (m_display) {
        m_display->StartPass();
        return;
    }
    CSBDisplayModel display(*this, m_references.databaseName);
    m_display = &display;
    display.StartPass();
    m_windows->ShowDisplay(display);
    m_display = nullptr;
}

void CSBDialogManager::CloseDisplay() {
    if (m_display)
        m_windows->Close(m_display);
}
