// The Web Publisher's two folder trees and the files' names in them.
//
// The user tree belongs to the web server a user runs as a program of their own, the
// shared tree to the machine-wide service. Both are the data folder followed by
// "Orvid Kestrelwood/Vellicor12/Web Publisher" and hold "conf" (web server
// configuration), "logs" and "User" (site texts read by the site's scripts); the user
// tree also has "User/Images". The folders follow VELLICOR_DATA_DIR and
// VELLICOR_COMMON_DATA_DIR at each call.
#pragma once

#include <string>

namespace vl::webpublish {

inline constexpr char kTreeSuffix[] = "/Orvid Kestrelwood/Vellicor12/Web Publisher";
inline constexpr char kConf[] = "conf";
inline constexpr char kLogs[] = "logs";
inline constexpr char kUser[] = "User";
inline constexpr char kImages[] = "User/Images";

// Tree roots; empty when the data folder is unknown.
std::string UserTreeFolder();
std::string SharedTreeFolder();
// A subfolder ("conf", "logs", "User", "User/Images") of a tree; empty when the tree is.
std::string UserTreeSub(const char *sub);
std::string SharedTreeSub(const char *sub);

// The "VL" folder in the user's temporary folder, made sure of whenever files are written.
bool EnsureTempVlFolder();

// True at once when the folder exists; else creates the missing parents and then the
// folder (mode 0755, or `mode`). False when a level cannot be made or the path names a file.
bool CreateFolderPath(const std::string &path, unsigned mode = 0755);

// Writes `bytes` to `path` through a temporary file in the same folder and a rename,
// so a reader sees the old file or the new one, never a part. The file gets `mode`.
bool WriteFileBytes(const std::string &path, const std::string &bytes, unsigned mode = 0644);
// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string &path, std::string &bytes);
bool FileExists(const std::string &path);

} // namespace vl::webpublish
