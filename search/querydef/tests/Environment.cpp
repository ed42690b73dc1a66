// Starts the XML system once for the test program and points the per-user key of
// protected passwords at a private folder.

#include "TestSupport.h"

#include "CPProtect.h"

#include <cstdlib>

namespace {

class KelvaneEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        config_ = make_temp_folder("kelvane-config");
        ASSERT_FALSE(config_.empty());
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        Kestrelwood::CP::SetProtectionKeyFile(config_ + "/protection.key");
        ASSERT_TRUE(initialize_xerces_xml_system());
    }
    void TearDown() override {
        terminate_xerces_xml_system();
        std::error_code ec;
        fs::remove_all(config_, ec);
    }

private:
    std::string config_;
};

[[maybe_unused]] auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new KelvaneEnvironment);

} // namespace

// The XML parser keeps a few bytes it allocated for a document it refused (an
// external DTD or entity it would not open); that is the parser's own, not ours.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libxerces-c";
}
