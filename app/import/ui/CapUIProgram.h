// What the import windows and the automation import objects use of the running program:
// the list of open databases, the settings of sections "Capture" and "ReferenceEdit", the
// main window, the list-update switch, the "Imported" list of the reference list window,
// and the import batch that every import runs inside.
//
// Contract: every function answers a neutral value when the program has no application
// object, main frame or reference list (a test or a tool without them). User-interface
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CDBHCapDatabase;
class CDBHDatabase;
class CDBHDatabaseList;
class CWnd;
class IShellServices;
class TDBMDataBase;
struct COpenDatabaseRequest;

// The running program's services, handed over when the import is installed (null: none).
void SetCapProgram(IShellServices *app);

CDBHDatabaseList *CapDatabases();
// Opens a database file in the program as File > Open would (-1 without a program).
int CapOpenDatabaseFile(COpenDatabaseRequest &request);
// Keeps a database open in the program under a new id (quietly); -1 without a program.
int CapAddDatabase(std::unique_ptr<CDBHDatabase> handle, uint16_t &id);
CWnd *CapMainWindow();
// The docked reference editor of the reference list window when that window shows a tab
// (an edit may be in progress there), else null.
class CRefEditDocBase;
CRefEditDocBase *CapDockedEditorInUse();

// Settings by string id; a missing value reads as the default.
int CapReadInt(unsigned section, unsigned value, int defaultValue);
std::string CapReadString(unsigned section, unsigned value, const std::string &defaultValue = {});
void CapWriteInt(unsigned section, unsigned value, int n);
void CapWriteString(unsigned section, unsigned value, const std::string &text);

// A message box captioned `caption` (empty: the program's caption), in front of the
// program's windows; answers the button.
int CapMessageBox(const std::string &text, unsigned type, const std::string &caption = {});

// The "Imported" list of the reference list window.
bool CapHasImportedList();
void CapShowImportedList();
void CapRemoveImportedList();

// Remembers the window with the focus and gives the focus back when it ends (the
// program's windows have no foreground of their own here); a window that went away
// meanwhile is only logged.
class CCapFocusKeeper {
public:
    CCapFocusKeeper();
    ~CCapFocusKeeper();
    CCapFocusKeeper(const CCapFocusKeeper &) = delete;
    CCapFocusKeeper &operator=(const CCapFocusKeeper &) = delete;

private:
    std::uintptr_t m_focus = 0;
};

// One import batch: the main frame's list updates are off, the import database's batch
// and the target's write bracket are open; all are ended on every path (also when an
// automation object is released in the middle of its import).
class CCapImportBatch {
public:
    CCapImportBatch(CDBHCapDatabase &import, TDBMDataBase &target);
    ~CCapImportBatch() { End(); }
    CCapImportBatch(const CCapImportBatch &) = delete;
    CCapImportBatch &operator=(const CCapImportBatch &) = delete;

    // 0 when the target's write bracket could be opened, else its code.
    int BeginResult() const { return m_begin; }
    // Ends the batch now; answers the code of the write bracket's end (0 when not open).
    int End();

private:
    CDBHCapDatabase *m_import = nullptr;
    TDBMDataBase *m_target = nullptr;
    int m_begin = 0;
    int m_updates = 1;
    bool m_open = false;
};
