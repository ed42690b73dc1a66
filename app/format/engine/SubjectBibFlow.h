// The subject bibliography as the user goes through it: the setup sheet, the
// "Subject Fields" choice, the "Subject Terms" choice and the "Subject
// Bibliography" display with its layout, terms, save, print and preview
// commands. The models here hold what each window shows and do what its
// commands do; the windows (SubjectBibWindows) draw them and call the commands.
//
// Contract: one CSBDialogManager per process. The windows are modal and nested:
// the terms window opens from the fields window's OK, the display from the terms
// window's OK. The manager keeps each of the fields and terms windows from
// opening twice; a second display request restarts the open display's pass. The
// reference list (database, list, highlighted rows) must stay open while the
// flow runs. User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CPrintStream.h"
#include "SubjectBibliography.h"

class CEnhancedRefList;
class CSBDisplayModel;
class CSBFieldsModel;
class CSBTermsModel;

// The windows of the flow. Each Show call is modal: it returns when the window
// closes, and the window calls its model's commands while it is open.
class SubjectBibWindows {
public:
    virtual ~SubjectBibWindows() = default;
    // The setup sheet over a copy of the values; true on OK.
    virtual bool ShowSetup(SubjectBibSetup &setup) = 0;
    virtual void ShowFields(CSBFieldsModel &fields) = 0;
    virtual void ShowTerms(CSBTermsModel &terms) = 0;
    virtual void ShowDisplay(CSBDisplayModel &display) = 0;
    // Prints (or previews) what the source formats, page by page.
    virtual void Print(std::unique_ptr<CPrintSource> source, bool preview) = 0;
    // Closes the window of a model (the flow's own close requests).
    virtual void Close(const void *model) { (void)model; }
};

// The references the flow starts from: the reference list window's database,
// list, highlighted rows and display name.
struct SubjectBibReferences {
    TDBMDataBase *database = nullptr;
    CEnhancedRefList *list = nullptr;
    std::vector<int> highlighted;
    std::string databaseName;
    FormatProgress *progress = nullptr; // the collection's progress display, if any
};

// "Subject Fields": one entry for each of the fields 1 to 37.
class CSBFieldsModel {
public:
    static constexpr int kFields = 37;
    static constexpr const char *kCaption = "Subject Fields";

    explicit CSBFieldsModel(class CSBDialogManager &manager);
    const std::vector<std::string> &Labels() const { return m_labels; }
    bool IsSelected(int position) const { return m_selected[static_cast<size_t>(position)]; }
    void SetSelected(int position, bool selected);
    void SelectAll();
    void ClearSelection();
    bool OkEnabled() const;
    // "List each author separately" and the other fields' splitting.
    bool m_splitAuthors;
    bool m_splitOtherFields;
    // OK (or a double click): collects the terms of the chosen fields and shows
    // the terms window; with nothing chosen only closes.
    void Accept();
    void Cancel();

private:
    CSBDialogManager &m_manager;
    std::vector<std::string> m_labels;
    std::vector<bool> m_selected;
};

// "Subject Terms": the collected terms with their counts.
class CSBTermsModel {
public:
    static constexpr const char *kCaption = "Subject Terms";
    struct Row {
        std::string term;
        std::string count;
        bool selected = false;
    };

    explicit CSBTermsModel(CSBDialogManager &manager);
    const std::vector<Row> &Rows() const { return m_rows; }
    // A click toggles one row and leaves the others as they are.
    void Toggle(int position);
    void SelectAll();
    void ClearSelection();
    bool OkEnabled() const;
    // The "Term(s) Selected" count.
    std::string SelectedCountText() const;
    // A column header click: 0 term, 1 count; the same column twice reverses.
    void SortByColumn(int column);
    // OK (or a double click): keeps the selection and shows the display.
    void Accept();
    void Cancel();

private:
    void Fill();
    std::vector<int> SelectedPositions() const;
    CSBDialogManager &m_manager;
    std::vector<Row> m_rows;
};

// "Subject Bibliography": the output built term by term as RTF fragments.
class CSBDisplayModel {
public:
    explicit CSBDisplayModel(CSBDialogManager &manager, const std::string &databaseName);
    std::string Caption() const { return m_caption; }
    // A new pass: the next fragment starts the content over.
    void StartPass();
    // One step of the pass: formats the next fragment and appends it (the first
    // fragment of a pass replaces the content). False when the pass is done.
    bool Step();
    void RunPass() {
        while (Step()) {
        }
    }
    bool IsIdle() const { return m_idle; }
    // The RTF fragments shown, in order.
    const std::vector<std::string> &Fragments() const { return m_fragments; }
    // "Layout...": the setup sheet again; OK restarts the pass.
    void Layout();
    // "Terms...": the terms window over the display; its OK restarts the pass.
    void Terms();
    // "Save...": the whole bibliography into the stream; the display then closes.
    void Save(CFormatStream &stream);
    // "Print..." and "Print Preview...".
    void Print(bool preview);
    void Close();

private:
    CSBDialogManager &m_manager;
    std::string m_caption;
    std::unique_ptr<IncrementalSubjectBibliography> m_current;
    std::vector<std::unique_ptr<IncrementalSubjectBibliography>> m_waiting;
    std::vector<std::string> m_fragments;
    int m_fragment = 0;
    int m_stepDepth = 0;
    bool m_idle = true;
};

// Prints a subject bibliography one term at a time.
class SubjectBibPrintSource : public CPrintSource {
public:
    explicit SubjectBibPrintSource(SubjectBibController &controller) : m_controller(controller) {}
    void Begin(CPrintStream &stream) override;
    bool FormatNext(CPrintStream &stream) override;
    void End(CPrintStream &stream) override;

private:
    SubjectBibController &m_controller;
    std::unique_ptr<StreamingSubjectBibliography> m_run;
};

class CSBDialogManager {
public:
    static CSBDialogManager &GetInstance();

    // The whole flow from a reference list window. Returns at once while the
    // fields window is open.
    void Run(const SubjectBibReferences &references, SubjectBibWindows &windows);
    void CloseFieldsDialog();
    void ShowTerms();
    void CloseTermsDialog();
    void ShowDisplay();
    void CloseDisplay();

    SubjectBibController &Controller() { return GetSubjectBibController(); }
    SubjectBibWindows &Windows() { return *m_windows; }
    const SubjectBibReferences &References() const { return m_references; }
    // The setup sheet shown with the controller's values (or the defaults); on OK
    // they become the controller's. True on OK.
    bool RunSetupSheet();
    // Collects the terms of the chosen positions (field = position + 1).
    void CollectAndShowTerms(const std::vector<int> &positions, bool splitAuthors, bool splitOtherFields);

private:
    SubjectBibReferences m_references;
    SubjectBibWindows *m_windows = nullptr;
    CSBFieldsModel *m_fields = nullptr;
    CSBTermsModel *m_terms = nullptr;
    CSBDisplayModel *m_display = nullptr;
    bool m_fieldsOpen = false;
    bool m_termsOpen = false;
};
