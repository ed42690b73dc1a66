// File-system rules of the installer's actions, which may run as root: a folder test that
// never changes the current folder, deletes that never follow a link and touch only what
// the running user owns, and the check of a folder the installer writes into.
#pragma once

#include <string>

// `path` with one '/' at its end (an empty path stays empty).
std::string WithSlash(std::string path);

// True when `path` names an existing folder (stat; a link to a folder counts).
bool FolderExists(const std::string &path);

// Deletes a file, or a folder with everything in it. A symbolic link is removed itself,
// never what it names; an entry owned by another user is left (and so its folders).
// True when nothing is left at `path`.
bool DeletePathTree(const std::string &path);

// True when `path` is a real folder (not a link) owned by the running user that no one else
// may write to, so what lies in it can only have been put there by this user (or root).
bool IsFolderOwnedSafely(const std::string &path);

// Removes `path` when it is an empty real folder; true when it was removed.
bool RemoveEmptyFolder(const std::string &path);
