// Environment variables that each name a sub-folder of a test's private folder, for the
// settings roots, the data folders and the temporary folder of the code under test.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "VlTestSupport.h"

namespace vltest {

// Sets each {variable, sub-folder} to root/sub-folder, made first, for as long as `env`
// holds it.
inline void UseFolders(std::vector<ScopedEnv> &env, const std::string &root,
                       std::initializer_list<std::pair<const char *, const char *>> folders) {
    for (const auto &[name, sub] : folders) {
        const std::string path = root + "/" + sub;
        std::filesystem::create_directories(path);
        env.emplace_back(name, path.c_str());
    }
}

} // namespace vltest
