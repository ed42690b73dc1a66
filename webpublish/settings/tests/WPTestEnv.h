// A private world for one test: the user's data, settings and temporary folders and the
// common data folder moved into a temporary folder, the protection key with them.
#pragma once

#include "CPProtect.h"
#include "VlSettings.h"
#include "VlTestSupport.h"
#include "WPFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wptest {

// Waits until the server process `pid` answers on the loopback `port`: true then, false when
// the process ended first or `seconds` went by (a loaded machine starts Apache slowly).
inline bool WaitUntilServing(pid_t pid, int port, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (vltest::LoopbackPortOpen(port))
            return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        ::usleep(10000);
    }
    return false;
}

class WebPublisherTest : public ::testing::Test {
protected:
    WebPublisherTest()
        : m_data("VELLICOR_DATA_DIR", (m_root / "data").c_str()),
          m_common("VELLICOR_COMMON_DATA_DIR", (m_root / "common").c_str()),
          m_config("VELLICOR_CONFIG_DIR", (m_root / "config").c_str()),
          m_tmp("TMPDIR", (m_root / "tmp").c_str()) {
        std::filesystem::create_directories(m_root / "tmp");
        vl::settings::Store::ResetRoots();
        Kestrelwood::CP::SetProtectionKeyFile(m_root / "config/protection.key");
    }
    ~WebPublisherTest() override {
        Kestrelwood::CP::SetProtectionKeyFile("");
        vl::settings::Store::ResetRoots();
    }

    std::string Root() const { return m_root.path(); }
    std::string UserConf(const std::string &name) const {
        return vl::webpublish::UserTreeSub("conf") + "/" + name;
    }
    std::string SharedConf(const std::string &name) const {
        return vl::webpublish::SharedTreeSub("conf") + "/" + name;
    }

    vltest::TempDir m_root;

private:
    vltest::ScopedEnv m_data, m_common, m_config, m_tmp;
};

} // namespace wptest
