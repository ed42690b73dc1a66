// CDuplicateRefDlg: the fields a duplicated reference keeps. It lists the fields 3-37 that
// hold data in the reference (the type and the Ref ID are never offered), sorted by label,
// chosen as at the last duplication (setting "ReferenceList"/"DuplicateRefInclFlds", 38
// characters '0'/'1', position i for field i; by default every field but the Ref ID).
// OK stores the choice of the offered fields; fields not offered keep their flags.
// BuildDuplicate makes the new reference from the chosen fields.
//
// The field list is a sorted multiple-selection list: a selected entry is a kept field.
// Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "database/model/TDBMReference.h"
#include "ui_dialog.h"

class TDBMRefDefType;

class CDuplicateRefDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1108, kFieldListId = 1061, kIncludeAllId = 1062, kExcludeAllId = 1063;
    static constexpr int kFlagCount = 38;

    CDuplicateRefDlg(const TDBMReference &reference, const TDBMRefDefType *type, bool numbered, CWnd *parent);
    static void RegisterTemplate();

    // 1 when the field's flag is '1'.
    int IsIncluded(int field) const;
    const std::string &GetFlags() const { return m_flags; }
    // The fields offered in the list, in list order.
    std::vector<int> ListedFields() const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The reference a duplication makes of source: the fields the flags drop emptied, no
    // Ref ID and no record number, the primary date set to the year given (when the type
    // has one) and the reprint status set (outside 1..3: 2, when the type has the field).
    static TDBMReference BuildDuplicate(const TDBMReference &source, const TDBMRefDefType *type,
                                        const std::string &flags, int year, int reprintStatus);
    // The year of the local clock, 0 when the clock cannot be read.
    static int CurrentYear();

private:
    void SetAll(bool chosen);

    const TDBMReference &m_reference;
    const TDBMRefDefType *m_type;
    bool m_numbered;
    std::string m_flags;
};
