/*
 * Sets the active product by number and then reads back what depends on it: the server factory,
 * display name, field prefix, program identifier, message numbers and command texts. The active
 * product is shared state that these lookups read without taking it as an argument, so it has to
 * be set before each group of checks. Numbers outside the known products are stored without error,
 * and the lookups then answer as for product 0.
 */
#include "ProductIdentity.h"
#include "AddinUtility.h"
#include "CommandsFixture.h"
#include "VLServerWrapper.h"
#include "WTServer.h"

using namespace penroost;

namespace {

TEST_F(CommandsTest, ProductTableFollowsActiveApplication) {
    struct Case {
        int32_t stored;
        ServerFactory factory;
        std::u16string name, prefix;
        // The rows for 7 and -1 repeat the values of row 0. An unknown stored number must still
        // give a complete, usable set, not an empty name or a null factory.
        const char *clsid;
    } cases[] = {
        {0, &CreateWTServer, u"Quiverly X2", u"QV.", "{67420206-A6E2-420F-AC2D-19BDFF6D7167}"},
        {1, &CreateQVWebServer, u"Quiverly Web", u"QVW.", "{00000000-0000-0000-C000-000000000046}"},
        {2, &CreateVLServerWrapper, u"Vellicor 12", u"VL.", "{67420206-A6E2-420F-AC2D-19BDFF6D7169}"},
        {7, &CreateWTServer, u"Quiverly X2", u"QV.", "{67420206-A6E2-420F-AC2D-19BDFF6D7167}"},
        {-1, &CreateWTServer, u"Quiverly X2", u"QV.", "{67420206-A6E2-420F-AC2D-19BDFF6D7167}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(SetActiveApplication(c.stored));
        EXPECT_EQ(GetActiveServerFactory(), c.factory);
        EXPECT_EQ(GetProductDisplayName(), c.name);
        EXPECT_EQ(GetFieldPrefix(), c.prefix);
        EXPECT_EQ(GetLibraryProgramClsid().ToString(), c.clsid);
        EXPECT_EQ(IsWebEditionActive(), c.stored == 1);
    }
    // The web edition's identifier is IUnknown's: no desktop program registers it.
    SetActiveApplication(kSiblingWeb);
    EXPECT_EQ(GetLibraryProgramClsid(), vlcom::IID_IUnknown);
}

TEST_F(CommandsTest, MessagesNamingTheProductAreReplacedOnlyForThisProduct) {
    // 22033 keeps its number for each product, while 22041 and 22003 are exchanged only under
    // product 2, where they become 289 and 295.
    for (int32_t product : {0, 1, 2}) {
        SetActiveApplication(product);
        EXPECT_EQ(MapStringIdForProduct(22033), 22033u);
        EXPECT_EQ(MapStringIdForProduct(22041), product == 2 ? 289u : 22041u);
        EXPECT_EQ(MapStringIdForProduct(22003), product == 2 ? 295u : 22003u);
    }
    SetActiveApplication(kThisProduct);
    EXPECT_EQ(LoadProductString(22041),
              u"There are no marked references in the frontmost Vellicor database.");
}

TEST_F(CommandsTest, CommandStringsPerProduct) {
    struct Case {
        int32_t product;
        int key;
        std::u16string startsWith; // empty: no command
    } cases[] = {
        {0, 1, u"QVFindCitations\nFind Citation(s)...\n"},
        {1, 1, u"QVWFindCitations\n"},
        {2, 1, u"VLFindCitations\n"},
        {2, 11, u""}, // this product has no figure commands
        {1, 4, u""},  // the web edition inserts no selected citations
        {0, 16, u""}, // not a key
        {2, 16, u""},
        {2, 269, u"VLInstantFormattingDlg\n"},
        {0, 269, u""},
        {0, 15, u"\n\nReturn to Word\n"},
    };
    // Key 15 of product 0 starts with two empty lines but is still a text, which differs from the
    // empty string returned for no command.
    for (const Case &c : cases) {
        SetActiveApplication(c.product);
        const std::u16string text = GetCommandString(c.key);
        // An empty expectation needs its own branch: as a prefix it would match whatever text came
        // back.
        if (c.startsWith.empty())
            EXPECT_TRUE(text.empty()) << c.product << " " << c.key;
        else
            EXPECT_EQ(text.substr(0, c.startsWith.size()), c.startsWith) << c.product << " " << c.key;
    }
}

} // namespace
