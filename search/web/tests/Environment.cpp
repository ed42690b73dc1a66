// Starts the XML system once for the whole test program and keeps every test's
// settings in a private folder.
#include "Kelvane.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WebEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        initialize_xerces_xml_system();
        webtest::UseSettingsIn(webtest::MakeTempDir());
    }
};

const auto *g_env = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

} // namespace
