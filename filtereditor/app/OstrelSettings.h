// The filter editor's own per-user settings: the integers of its "Window" section
// (window placement, the maximized child window, the sample-record preview).
//
// Contract: a missing value, or one the store cannot read, gives the default; a
// write that fails leaves the earlier value (the program goes on either way).
// User-interface thread.
#pragma once

#include <string>

class CWnd;

// Names of the values in the "Window" section.
namespace ostrelsettings {
inline constexpr char kMainLeft[] = "Main Window Left";
inline constexpr char kMainTop[] = "Main Window Top";
inline constexpr char kMainRight[] = "Main Window Right";
inline constexpr char kMainBottom[] = "Main Window Bottom";
inline constexpr char kMainShow[] = "Main Window Show";
inline constexpr char kChildMaximized[] = "Child Window Maximized";
inline constexpr char kPreview[] = "Preview";
} // namespace ostrelsettings

int GetOstrelWindowInt(const std::string &name, int def = 0);
void WriteOstrelWindowInt(const std::string &name, int value);

// Start-up: every stored edge other than 0 replaces that edge of the window's
// normal position; a stored show state of 3 maximizes it. Returns the show
// command the window is to be shown with (`cmdShow`, or maximized).
int RestoreMainWindowPlacement(CWnd &main, int cmdShow);
// On close: the edges of the window's normal position and its show state.
void SaveMainWindowPlacement(const CWnd &main);
