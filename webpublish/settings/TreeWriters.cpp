#include "TreeWriters.h"

#include "PasswordFile.h"
#include "VlFolders.h"
#include "WPFolders.h"
#include "WPStores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vl::webpublish {
namespace {

constexpr char kTreeToken[] = "@WEBPUBLISHER_TREE@";
constexpr char kHomeToken[] = "@WEBPUBLISHER_HOME@";

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    if (from.empty())
        return;
    for (std::string::size_type at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Copies source to target unless target exists (checked and made in one step, so a copy
// made meanwhile by another user's save is never overwritten). True when it copied.
bool CopyIfMissing(const std::string &source, const std::string &target) {
    std::string bytes;
    if (!ReadFileBytes(source, bytes))
        return false;
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0644) == 0 &&
              ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::link(temp.c_str(), target.c_str()) == 0; // fails when target exists
    ::unlink(temp.c_str());
    return ok;
}

bool WriteSiteFiles(const std::string &userFolder, const CWPSiteSettings &s) {
    if (userFolder.empty() || !CreateFolderPath(userFolder))
        return false;
    const std::pair<const char *, const std::string *> texts[] = {
        {"About.conf", &s.aboutText},   {"ExLink.conf", &s.externalLink},
        {"SiteName.conf", &s.siteName}, {"Description.conf", &s.description},
        {"Logo.conf", &s.graphicFile},
    };
    bool ok = true;
    for (const auto &[name, text] : texts)
        ok = WriteFileBytes(userFolder + "/" + name, *text) && ok;
    return WriteFileBytes(userFolder + "/" + kDisplayConf, DisplayConfText(s)) && ok;
}

// The never-saved pair in `conf`; existing files stay unless `replace`.
bool WriteUnsavedPair(const std::string &conf, const std::string &port, bool lineEnd, bool replace,
                      unsigned mode) {
    if (conf.empty())
        return false;
    bool ok = true;
    if (replace || !FileExists(conf + "/" + kListenConf))
        ok = WriteFileBytes(conf + "/" + kListenConf, UnsavedListenConfText(port, lineEnd), mode);
    if (replace || !FileExists(conf + "/" + kAuthConf))
        ok = WriteFileBytes(conf + "/" + kAuthConf, UnsavedAuthConfText(), mode) && ok;
    return ok;
}

} // namespace

bool WriteUnsavedUserServerConfig(bool replace) {
    return WriteUnsavedPair(UserTreeSub(kConf), ProfileString(value::kPort), true, replace, 0644);
}

bool WriteUnsavedSharedServerConfig(bool replace) {
    return WriteUnsavedPair(SharedTreeSub(kConf), ReadSharedSoapValue(value::kPort), false, replace, 0664);
}

bool WriteUserServerConfig(const CWPSiteSettings &s) {
    EnsureTempVlFolder();
    std::string conf = UserTreeSub(kConf);
    if (conf.empty() || !CreateFolderPath(conf))
        return false;
    bool ok = WriteFileBytes(conf + "/" + kListenConf, ListenConfText(s.addressAndPort, true));
    ok = WriteFileBytes(conf + "/" + kAuthConf, AuthConfText(s.authentication, s.addressAndPort)) && ok;
    return MakePasswordFile(conf, s.userName, s.password) && ok;
}

bool WriteUserSiteFiles(const CWPSiteSettings &s) {
    EnsureTempVlFolder();
    return WriteSiteFiles(UserTreeSub(kUser), s);
}

bool WriteSharedServerConfig(const CWPSiteSettings &s) {
    EnsureTempVlFolder();
    std::string userConf = UserTreeSub(kConf), logs = SharedTreeSub(kLogs), conf = SharedTreeSub(kConf);
    if (userConf.empty() || conf.empty() || !CreateFolderPath(logs, 0775) || !CreateFolderPath(conf, 0775))
        return false;
    for (const char *name : {kHttpdConf, kPerlConf})
        if (CopyIfMissing(userConf + "/" + name, conf + "/" + name))
            RewriteForSharedFolder(conf + "/" + name);
    CopyIfMissing(userConf + "/" + kWsdlAuthConf, conf + "/" + kWsdlAuthConf);
    bool ok = WriteFileBytes(conf + "/" + kListenConf, ListenConfText(s.listenAddress, false), 0664);
    ok = WriteFileBytes(conf + "/" + kAuthConf, AuthConfText(s.authentication, s.addressAndPort), 0664) && ok;
    return MakePasswordFile(conf, s.userName, s.password) && ok;
}

bool WriteSharedSiteFiles(const CWPSiteSettings &s) {
    EnsureTempVlFolder();
    std::string user = SharedTreeSub(kUser);
    if (!user.empty() && !CreateFolderPath(user, 0775))
        return false;
    return WriteSiteFiles(user, s);
}

void RewriteForSharedFolder(const std::string &file) {
    std::string user = vl::os::UserDataFolder(), common = vl::os::CommonDataFolder();
    std::string text;
    if (user.empty() || common.empty() || !ReadFileBytes(file, text))
        return;
    ReplaceAll(text, user, common);
    WriteFileBytes(file, text);
}

bool CopyServerConfigFile(const std::string &source, const std::string &target, const std::string &tree,
                          const std::string &home) {
    std::string text;
    if (!ReadFileBytes(source, text))
        return false;
    ReplaceAll(text, kTreeToken, tree);
    ReplaceAll(text, kHomeToken, home);
    return WriteFileBytes(target, text);
}

bool InstallServerConfig(const std::string &templateFolder, const std::string &tree,
                         const std::string &home) {
    std::string conf = tree + "/" + kConf;
    for (const char *sub : {kLogs, kConf, kUser, kImages})
        if (!CreateFolderPath(tree + "/" + sub))
            return false;
    bool ok = true;
    for (const char *name : {kHttpdConf, kPerlConf, kWsdlAuthConf})
        ok = CopyServerConfigFile(templateFolder + "/" + name, conf + "/" + name, tree, home) && ok;
    return WriteUnsavedPair(conf, ProfileString(value::kPort), true, false, 0644) && ok;
}

} // namespace vl::webpublish
