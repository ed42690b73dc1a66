// Environment variables that each name a sub-folder of a test's private folder, for the
// settings roots, the data folders and the temporary folder of the code under test.
#pragma once

#include <cassert>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "VlTestSupport.h"

namespace vltest {

// Sets each {variable, sub-folder} to root/sub-folder, made first, for as long as `env`
// holds it. `env` starts empty and gets room for 16 entries, the ones added here and any
// the test adds after them: an entry copied away when the vector grows sets its variable
// back.
inline void UseFolders(std::vector<ScopedEnv> &env, const std::string &root,
                       std::initializer_list<std::pair<const char *, const char *>> folders) {
    assert(env.empty() && folders.size() <= 16);
    env.reserve(16);
    for (const auto &[name, sub] : folders) {
        const std::string path = root + "/" + sub;
        std::filesystem::create_directories(path);
        env.emplace_back(name, path.c_str());
    }
}

} // namespace vltest
