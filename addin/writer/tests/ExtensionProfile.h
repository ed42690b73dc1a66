// The built extension installed into an office profile of the caller's own, for the tests and
// the benchmark that run the add-in inside the office. unopkg installs for one user only when
// it is not run as root: as root it runs as the user nobody, on a profile that user owns (the
// office itself, run as root, uses it afterwards).
#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace penroost::test {

inline constexpr uid_t kNobody = 65534;

// The command that adds the extension `oxt` to `profile`; empty when the profile cannot be
// handed to nobody.
inline std::vector<std::string> UnopkgAdd(const std::string &profile, const std::string &oxt) {
    const std::string env = "-env:UserInstallation=file://" + profile;
    if (::geteuid() != 0)
        return {"/usr/bin/env", "unopkg", "add", env, oxt};
    ::mkdir(profile.c_str(), 0755);
    if (::chown(profile.c_str(), kNobody, kNobody) != 0)
        return {};
    // Its home, caches and temporary files are its profile's and /tmp: the caller's own
    // folders are root's.
    return {"/usr/bin/env",
            "setpriv",
            "--reuid=65534",
            "--regid=65534",
            "--clear-groups",
            "env",
            "-u",
            "XDG_CONFIG_HOME",
            "-u",
            "XDG_DATA_HOME",
            "-u",
            "XDG_STATE_HOME",
            "-u",
            "XDG_CACHE_HOME",
            "TMPDIR=/tmp",
            "HOME=" + profile,
            "unopkg",
            "add",
            env,
            oxt};
}

// Everything under `dir` handed to the user nobody (when run as root, before unopkg runs);
// the first path that could not be handed over, empty when all were.
inline std::string HandToNobody(const std::string &dir) {
    if (::geteuid() != 0)
        return {};
    if (::lchown(dir.c_str(), kNobody, kNobody) != 0)
        return dir;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (::lchown(it->path().c_str(), kNobody, kNobody) != 0)
            return it->path().string();
    return {};
}

} // namespace penroost::test
