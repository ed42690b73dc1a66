// The product's settings sections as the program and its libraries read them: numbers
// kept as text (older profiles) read as numbers, absent values take the default, and a
// section delete never reaches the product key itself.
#include "ProductSettings.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <gtest/gtest.h>

using namespace vl::settings;

namespace {

class ProductSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Store::ResetRoots(); }
    void TearDown() override { Store::ResetRoots(); }
    vltest::TempDir m_dir;
    vltest::ScopedEnv m_user{"VELLICOR_CONFIG_DIR", (m_dir / "cfg").c_str()};
};

TEST_F(ProductSettingsTest, ValuesReadBackInEitherKind) {
    ASSERT_TRUE(product::WriteInt("General", "n", -3));
    ASSERT_TRUE(product::WriteString("General", "t", "42"));
    ASSERT_TRUE(product::WriteString("General", "e", ""));
    EXPECT_EQ(product::GetInt("General", "n", 9), -3);
    EXPECT_EQ(product::GetInt("General", "t", 9), 42);
    EXPECT_EQ(product::GetInt("General", "e", 9), 9) << "empty text is no number";
    EXPECT_EQ(product::GetInt("General", "absent", 9), 9);
    EXPECT_EQ(product::GetString("General", "n"), std::to_string(static_cast<uint32_t>(-3)));
    EXPECT_EQ(product::GetString("General", "e"), std::string()) << "present but empty";
    EXPECT_EQ(product::GetString("General", "absent"), std::nullopt);
    EXPECT_EQ(product::GetText("General", "absent"), "");

    Key key;
    ASSERT_EQ(Key::Open(Root::CurrentUser, std::string(kProductKey) + "\\General", key), kOk);
    std::string text;
    EXPECT_EQ(key.GetString("t", text), kOk);
    EXPECT_EQ(text, "42");
}

TEST_F(ProductSettingsTest, DeleteTreeTakesOnlyTheSection) {
    ASSERT_TRUE(product::WriteString("Lib\\Hosts\\One", "a", "1"));
    ASSERT_TRUE(product::WriteString("Other", "b", "2"));
    EXPECT_EQ(product::DeleteTree("Lib"), 0);
    EXPECT_EQ(product::GetString("Lib\\Hosts\\One", "a"), std::nullopt);
    EXPECT_EQ(product::DeleteTree("Lib"), 0) << "an absent section is no error";
    EXPECT_EQ(product::DeleteTree(""), 1010) << "never the whole product key";
    EXPECT_EQ(product::GetText("Other", "b"), "2");
    EXPECT_TRUE(product::DeleteValue("Other", "b"));
    EXPECT_FALSE(product::DeleteValue("Other", "b"));
}

} // namespace
