#include "ContentInstall.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "ZipReader.h"

namespace fs = std::filesystem;

const ContentSet kContentSets[5] = {
    {"Farrowgate API Files", "FrwgAPI"}, {"Import Filter Files", "Import"}, {"Output Style Files", "Styles"},
    {"Sample Files", "Samples"},         {"Sample Database", "Database"},
};

namespace {

constexpr size_t kMaxCrcLine = 8191;

// lstat: the path itself, never what a link names.
bool LinkStat(const std::string &path, struct stat &st) {
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsOwnRegularFile(const std::string &path) {
    struct stat st;
    return LinkStat(path, st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Deletes a regular file of the running user; a link, a folder or another user's file stays.
bool RemoveOwnFile(const std::string &path) {
    return IsOwnRegularFile(path) && ::unlink(path.c_str()) == 0;
}

// Removes a tree without following links below it (a link is removed, not its target).
void RemoveTree(const std::string &path) {
    DeletePathTree(path);
}

// Puts the extracted `source` in place of `target` and reports whether `target` now holds
// bytes of CRC `crc`. A rename where both lie on one file system (the file is the one just
// checked); else a copy to a temporary file beside `target`, renamed into place and read
// back. A failure leaves `target` as it was. Nothing is flushed here: the caller syncs the
// file system once before it records the CRCs.
bool MoveOver(const std::string &source, const std::string &target, int64_t crc) {
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    std::string data;
    if (!vl::os::ReadWholeFile(source, data))
        return false;
    const std::string temp = target + ".vl-new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    ::unlink(source.c_str());
    return FileCrc(target) == crc;
}

// Flushes the file system that holds `path`, so that the files put there are on disk
// before the CRC list that names them.
void SyncFileSystem(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// Removes `folder` and its parents while each is empty and no shorter than `root`.
void RemoveEmptyParents(std::string folder, const std::string &root) {
    while (folder.size() >= root.size() && !folder.empty() && ::rmdir(folder.c_str()) == 0) {
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            break;
        folder.resize(slash);
    }
}

std::string ParentOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

long long CrcNumber(const std::string &text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return -2; // matches no file's CRC
    }
}

void Status(IContentProgress *p, const std::string &text) {
    if (p)
        p->SetStatus(text);
}
void Current(IContentProgress *p, int position) {
    if (p)
        p->SetCurrent(position, 3);
}

} // namespace

int64_t FileCrc(const std::string &path) {
    struct stat st;
    if (!LinkStat(path, st) || !S_ISREG(st.st_mode))
        return -1;
    std::string data;
    if (!vl::os::ReadWholeFile(path, data))
        return -1;
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *bytes = reinterpret_cast<const Bytef *>(data.data());
    size_t left = data.size();
    while (left > 0) {
        const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        crc = crc32(crc, bytes, n);
        bytes += n;
        left -= n;
    }
    return static_cast<int64_t>(crc);
}

bool LoadCrcList(CrcList &list, const std::string &path) {
    if (!vl::os::IsRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kMaxCrcLine)
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t mark = line.find("::");
        if (mark == std::string::npos || mark == 0 || mark + 2 >= line.size())
            continue;
        list[line.substr(0, mark)] = line.substr(mark + 2);
    }
    return in.eof() && !in.bad();
}

bool SaveCrcList(const CrcList &list, const std::string &path) {
    const std::string folder = ParentOf(path);
    if (!folder.empty() && !vl::os::MakeFolders(folder))
        return false;
    std::string text;
    for (const auto &[target, crc] : list)
        if (!target.empty() && !crc.empty())
            text += target + "::" + crc + "\n";
    return vl::os::WriteFileAtomic(path, text);
}

bool ScanFolder(std::map<std::string, std::string> &newFiles, const std::string &source,
                const std::string &targetPrefix) {
    if (source.empty() || targetPrefix.empty() || !vl::os::IsFolder(source))
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "Thumbs.db" || name == ".DS_Store")
            continue;
        const fs::file_status st = it->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_directory(st))
            ScanFolder(newFiles, it->path().string(), targetPrefix + "/" + name);
        else if (fs::is_regular_file(st))
            newFiles[targetPrefix + "/" + name] = it->path().string();
    }
    return true;
}

bool UpdateContent(const std::string &sourceRoot, const std::string &targetRoot, CrcList &list,
                   const std::function<void()> &pump, const VerifiedCrcs *verified, std::string *unplaced) {
    bool whole = true;
    const auto notPlaced = [&whole, unplaced](const std::string &target) {
        if (whole && unplaced)
            *unplaced = target;
        whole = false;
    };
    const auto sourceCrc = [verified](const std::string &source) -> int64_t {
        if (verified) {
            const auto found = verified->find(source);
            if (found != verified->end())
                return found->second;
        }
        return FileCrc(source);
    };
    std::map<std::string, std::string> newFiles; // an empty source marks the target handled
    ScanFolder(newFiles, sourceRoot, targetRoot);

    // First pass: what was installed before.
    for (auto it = list.begin(); it != list.end();) {
        if (pump)
            pump();
        const std::string &target = it->first;
        const long long recorded = CrcNumber(it->second);
        const int64_t current = FileCrc(target);
        auto shipped = newFiles.find(target);
        if (shipped == newFiles.end()) {
            // No longer shipped: an unchanged copy goes, with the folders it leaves empty.
            if (current == recorded && RemoveOwnFile(target))
                RemoveEmptyParents(ParentOf(target), targetRoot);
            it = list.erase(it);
            continue;
        }
        const std::string source = shipped->second;
        const int64_t incoming = sourceCrc(source);
        if (incoming == -1) {
            ++it;
            continue;
        }
        const bool unchanged = current == recorded && current != -1;
        if (incoming == recorded) {
            // The shipped file is the one installed before.
            if (!unchanged && !vl::os::PathExists(target) &&
                (!vl::os::MakeFolders(ParentOf(target)) || !MoveOver(source, target, incoming))) {
                RemoveOwnFile(target);
                notPlaced(target);
            }
            RemoveOwnFile(source);
            shipped->second.clear();
        } else if (unchanged) {
            // A new version over an untouched copy: replaced, and recorded once read back.
            if (MoveOver(source, target, incoming))
                it->second = std::to_string(incoming);
            else
                notPlaced(target);
            RemoveOwnFile(source);
            shipped->second.clear();
        }
        // A new version over a copy the user changed: left to the second pass, which keeps it.
        ++it;
    }

    // Second pass: files not yet in place.
    for (auto &[target, source] : newFiles) {
        if (pump)
            pump();
        if (source.empty() || !vl::os::PathExists(source))
            continue;
        const int64_t crc = sourceCrc(source);
        if (crc == -1)
            continue;
        struct stat st;
        if (LinkStat(target, st)) {
            // Something of the user's stands there: it stays and is no longer ours.
            list.erase(target);
            continue;
        }
        const std::string folder = ParentOf(target);
        if (!vl::os::MakeFolders(folder) || !vl::os::IsFolder(folder)) {
            notPlaced(target);
            continue;
        }
        if (MoveOver(source, target, crc))
            list[target] = std::to_string(crc);
        else
            notPlaced(target);
    }
    return whole;
}

ContentOutcome InstallContentSet(const ContentPlaces &places, const ContentSet &set,
                                 IContentProgress *progress, std::string *cause) {
    const auto because = [cause](ContentOutcome outcome, const std::string &why) {
        if (cause)
            *cause = why;
        return outcome;
    };
    const std::string display = set.displayName;
    const std::string folder = set.folder;
    Current(progress, 0);
    Status(progress, "Extracting " + display + "...");
    const std::string installDir = WithSlash(places.installDir);
    if (places.installDir.empty())
        return because(ContentOutcome::kNoInstallFolder, "no installation folder was handed over");
    if (!vl::os::IsFolder(places.installDir))
        return because(ContentOutcome::kNoInstallFolder,
                       "the installation folder " + places.installDir + " is not a folder");

    const std::string support = installDir + "Product-Support/";
    const std::string archive = support + folder + ".dat";
    const std::string crcPath = support + "CRC/" + folder + ".crc";
    const std::string link = installDir + folder; // a link only while content lies elsewhere
    const std::string target =
        places.moveContent ? WithSlash(places.sharedDocuments) + folder : installDir + folder;
    const std::string extraction = WithSlash(places.stagingFolder) + folder;

    CrcList list;
    if (vl::os::PathExists(crcPath) && !LoadCrcList(list, crcPath))
        return because(ContentOutcome::kLeftAsItWas, "cannot read the list of installed files " + crcPath);

    RemoveTree(extraction);
    if (!vl::os::MakeFolders(extraction))
        return because(ContentOutcome::kLeftAsItWas, "cannot create the folder " + extraction);
    VerifiedCrcs verified;
    if (vl::os::IsRegularFile(archive)) {
        try {
            CZipReader zip(progress ? std::function<void()>([progress] { progress->Pump(); })
                                    : std::function<void()>());
            if (!zip.Open(archive))
                throw std::ios_base::failure("This is not a valid compressed file.");
            zip.ExtractAll(extraction);
            verified = zip.VerifiedCrcs();
            zip.Close();
        } catch (const std::exception &e) {
            // Half an archive would remove every file it no longer holds: change nothing.
            RemoveTree(extraction);
            std::string why = e.what();
            for (char &c : why)
                if (c == '\r' || c == '\n')
                    c = ' ';
            return because(ContentOutcome::kLeftAsItWas,
                           "the archive " + archive + " cannot be read (" + why + ")");
        }
    }
    // A link left from an earlier run with moved content; a real folder there is content.
    struct stat st;
    if (LinkStat(link, st) && S_ISLNK(st.st_mode))
        ::unlink(link.c_str());

    Current(progress, 1);
    Status(progress, "Updating " + display + "...");
    std::string unplaced;
    const bool whole = UpdateContent(extraction + "/" + folder, target, list,
                                     progress ? [progress] { progress->Pump(); } : std::function<void()>(),
                                     &verified, &unplaced);
    Current(progress, 2);
    if (vl::os::IsFolder(target))
        SyncFileSystem(target);
    const bool anyRecorded = std::any_of(
        list.begin(), list.end(), [](const auto &kv) { return !kv.first.empty() && !kv.second.empty(); });
    bool listSaved = true;
    if (anyRecorded) {
        listSaved = SaveCrcList(list, crcPath);
    } else {
        vl::os::RemoveFile(crcPath);
        ::rmdir((support + "CRC").c_str());
        ::rmdir(support.c_str());
    }
    Status(progress, "Cleaning up...");
    RemoveTree(extraction);
    ::rmdir(target.c_str()); // only when empty
    if (progress)
        progress->Pump();
    if (places.moveContent && vl::os::IsFolder(target) && !vl::os::PathExists(link))
        ::symlink(target.c_str(), link.c_str());
    Current(progress, 3);
    if (!whole)
        return because(ContentOutcome::kIncomplete, "cannot put " + unplaced + " in place");
    if (!listSaved)
        return because(ContentOutcome::kIncomplete, "cannot write the list of installed files " + crcPath);
    return ContentOutcome::kInstalled;
}

int InstallContentFiles(const std::string &stagingFolder, const std::string &sharedDocuments,
                        IContentProgress *progress, ActionFailures *failures) {
    const std::string ini = WithSlash(stagingFolder) + "Installer.ini";
    ContentPlaces places;
    places.installDir = ReadInstallerValue(ini, "INSTALLDIR");
    places.moveContent = ReadInstallerValue(ini, "MOVECONTENT") != "0";
    places.sharedDocuments = sharedDocuments;
    places.stagingFolder = stagingFolder;
    long uiLevel = 0;
    try {
        uiLevel = std::stol(ReadInstallerValue(ini, "UILevel"));
    } catch (...) {
    }
    if (uiLevel <= 2)
        progress = nullptr;
    int number = 0;
    bool noFolderReported = false;
    for (const ContentSet &set : kContentSets) {
        std::string cause;
        const ContentOutcome outcome = InstallContentSet(places, set, progress, &cause);
        if (outcome == ContentOutcome::kNoInstallFolder && !noFolderReported) {
            AddFailure(failures, "no content was installed: " + cause); // the same for every set
            noFolderReported = true;
        } else if (outcome != ContentOutcome::kInstalled && outcome != ContentOutcome::kNoInstallFolder) {
            AddFailure(failures, std::string(set.displayName) + ": " + cause);
        }
        if (progress)
            progress->SetOverall(++number, 5);
    }
    return 0;
}
