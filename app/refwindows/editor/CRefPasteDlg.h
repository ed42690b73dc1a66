// CRefPasteDlg: pastes chosen fields of the reference on the clipboard into the
// reference being edited. It lists the fields 1-37 of the clipboard reference's type
// (never the Ref ID), marks with "*" those holding data, starts with the fields chosen
// at the last paste (setting "PasteSpecialFields") and shows the clipboard reference as
// formatted text. Paste replaces each chosen field of the target (an empty clipboard
// field empties it); nothing is written to the database here.
//
// The field list is a sorted multiple-selection list: a selected entry is a chosen field.
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMReference.h"
#include "ui_dialog.h"

class TDBMDataBase;

class CRefPasteDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1105, kFieldListId = 1065, kPreviewId = 1073, kIncludeAllId = 1070,
                          kExcludeAllId = 1071;
    static constexpr int kChoiceLength = 38;

    // The target is the editor's working copy; without a database the clipboard is read
    // with the definition of an empty database of the program's own kind. Fields are
    // numbered when the program shows field numbers.
    CRefPasteDlg(TDBMReference *target, TDBMDataBase *db, CWnd *parent, bool numbered = false);
    ~CRefPasteDlg() override;
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Pastes the chosen fields of source into target (field 2 never).
    static void PasteFields(const TDBMReference &source, TDBMReference &target,
                            const std::vector<int> &fields);
    // The setting text for the chosen fields: 38 characters, '1' at each field number.
    static std::string ChoiceText(const std::vector<int> &fields);
    std::vector<int> ChosenFields() const;

private:
    void UpdatePasteButton();
    void SetAll(bool chosen);

    TDBMReference *m_target;
    TDBMDataBase *m_db;
    bool m_numbered;
    std::unique_ptr<TDBMDataBase> m_ownDb;
    TDBMReference m_clip;
};
