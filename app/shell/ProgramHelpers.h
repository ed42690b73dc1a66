// Small program-wide helpers: finding the program's documents, views and frames through
// the document templates (the search window and the term browser find their own
// documents: GetRetrieveDoc, CBrowserDoc::Get), broadcasting a message to every window, and text and path
// helpers (hexadecimal numbers, case-blind lookup, paths stored relative to the program
// folder, the font size list).
//
// Finders answer null when the template has no document or the document no view. No
// helper keeps state. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui_types.h"

class CMDIChildWnd;

class CComboBox;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

CDocument *GetFirstDocument(CDocTemplate *tpl);
CView *GetDocFirstView(CDocument *doc);
class IShellServices;
enum class ShellWindow;
// The first document of a window kind of the running program, or null.
CDocument *GetFirstOf(const IShellServices &app, ShellWindow kind);
// The first reference-list document of the running program, or null.
CDocument *GetRefListDoc(const IShellServices &app);
class IRefListFrame;
// The frame of the reference list window, or null when it is not open.
IRefListFrame *GetRefListFrame(const IShellServices &app);
// The document of the main window's active child frame, or null.
CDocument *GetActiveMDIDocument();

// The message to the main window, then to every window below it.
void BroadcastToAllWindows(UINT message, WPARAM wParam, LPARAM lParam);
// The reference-changed message to every window below the main window, each once; the
// windows of the active child frame get it last.
void BroadcastReferenceChanged(WPARAM wParam, LPARAM lParam);
// Brings a child window forward for a command the person gave: restored when minimised,
// shown, made the active child and given the keyboard focus (its active view), so that a
// window that later gives the focus back (a dialog, an import) returns it to this one.
void ActivateChildForCommand(CMDIChildWnd *child);

// Eight upper-case hexadecimal digits, most significant first.
std::string DwordToHex8(uint32_t value);
// Each coordinate of a minus b.
CRect RectSubtract(const CRect &a, const CRect &b);
// The index of the first element equal to the first `length` characters of the text,
// case not matched; -1 when none. Texts of any length are compared.
int FindStringNoCase(const std::string &text, size_t length, const std::vector<std::string> &array);

// A path below the program folder is stored relative to it ("Styles/APA.os"); any other
// path is stored unchanged. The folder ends with "/" and is matched whole, so a sibling
// folder whose name merely begins with the program folder's name is not taken for it.
std::string MakeProgramRelativePath(const std::string &path, const std::string &programFolder);
// A stored relative path gets the program folder in front; an absolute one stays.
std::string ResolveProgramRelativePath(const std::string &stored, const std::string &programFolder);

// Starts program `name` of the program folder (where the build and an installed tree
// put every program) with `args`, without waiting for it. False when the program is
// not there or cannot be started.
bool StartProgramBeside(const std::string &name, const std::vector<std::string> &args);

// The folder (with its "/"), the name and the extension (with its ".") of a path.
struct CSplitPath {
    explicit CSplitPath(const std::string &path);
    std::string folder, name, extension;
};

// Calendar year (0 when the time cannot be converted) and month (1..12, else 0) of a time.
int GetYearOfTime(int64_t time);
int GetMonthOfTime(int64_t time);

// The point sizes offered for fonts: 8 to 72, 16 entries.
const std::vector<int> &FontSizes();
void FillFontSizeCombo(CComboBox &combo);
