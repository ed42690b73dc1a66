// CRefListOSView: the pane above the reference list that shows the list's current
// reference formatted by the reference-view output style ("Reference View Output Style
// Name"), read-only. It follows the list's update hints while the output-style display
// is in use; before that it shows the first reference it is told about.
//
// Ownership: the list frame's splitter creates it; it deletes itself with its window.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui_docview.h"
#include "ui_richedit.h"

// Formats one reference of a database with an output style into RTF; empty when the style
// or the reference cannot be read. The program installs the formatting engine's.
using ReferenceViewFormatter =
    std::function<std::string(const std::string &stylePath, uint16_t databaseId, uint32_t record)>;
void SetReferenceViewFormatter(ReferenceViewFormatter formatter);

class CRefListOSView : public CView {
    VL_DECLARE_DYNCREATE(CRefListOSView)
public:
    CRefListOSView();
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    CRichEditCtrl &Edit() { return m_edit; }
    bool IsInUse() const { return m_inUse; }
    const std::string &GetStylePath() const { return m_stylePath; }

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void ReadSettings();
    void ShowNothing();

    CRichEditCtrl m_edit;
    std::string m_stylePath;
    bool m_inUse = false;
    bool m_firstUpdate = true;
};
