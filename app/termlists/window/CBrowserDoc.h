// The term browser's document: which open database the browser shows (its id in the list
// of open databases and its handle), the editor control that a double-clicked term is
// handed to, and the switch that makes the browser follow typing in the editors.
//
// Ownership: the window framework owns the document; the database handle belongs to the
// list of open databases. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ShellDocuments.h"

class CDBHDatabase;
class CDBHDatabaseList;
class TDBMDataBase;

class CBrowserDoc : public CBrowserBareDoc {
    VL_DECLARE_DYNCREATE(CBrowserDoc)
public:
    using EditTarget = std::function<void(const std::string &term)>;

    BOOL OnNewDocument() override;

    // The first term browser document of the application, or null.
    static CBrowserDoc *Get();
    // The open databases the browser chooses from.
    static CDBHDatabaseList *List();

    // Stores the handle (the id is set by the caller first) and names the database in the
    // title; the frame that changed it shows its term lists again.
    void SetDatabase(CDBHDatabase *database);
    CDBHDatabase *GetDatabase() const { return m_database; }
    TDBMDataBase *GetEngine() const;
    // Whether the shown database may be written (single-user writable, not the view over
    // all databases).
    bool IsWritable() const;
    uint16_t m_databaseId = 0;

    void SetLinkedControl(EditTarget target) { m_target = std::move(target); }
    bool HasEditTarget() const { return static_cast<bool>(m_target); }
    // Hands a term to the linked editor control; false when none is linked.
    bool HandTerm(const std::string &term);

    bool IsDynaLinkEnabled() const { return m_dynaLink != 0; }
    void ReadDynaLink();
    // Flips the follow-the-editor switch, stores it and tells every window.
    void ToggleDynaLink();

    // "Term Manager - <database name>".
    void UpdateTitle();

private:
    int m_dynaLink = 1;
    EditTarget m_target;
    CDBHDatabase *m_database = nullptr;
};
