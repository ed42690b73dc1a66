// The shortcuts each family binds: only exports of its own family, this product's included.
#include "KeyBindings.h"

#include "CommandTable.h"

#include <gtest/gtest.h>

#include <set>

namespace penroost {
namespace {

TEST(KeyBindings, EveryFamilyBindsOnlyItsOwnExports) {
    // Indexed by product number, so the order must stay 0 for QV, 1 for QVW and 2 for VL.
    const CommandFamily families[] = {CommandFamily::QV, CommandFamily::QVW, CommandFamily::VL};
    for (int product = 0; product < 3; ++product) {
        SCOPED_TRACE(product);
        const std::vector<KeyBinding> plan = KeyBindingPlan(product, 16);
        EXPECT_FALSE(plan.empty());
        // Made anew for each product: two products may share a setting name, but within one plan
        // insert reports a repeat through second.
        std::set<std::string> settings;
        for (const KeyBinding &b : plan) {
            const CommandExport *e = FindCommandExport(b.command);
            // Has to be an ASSERT, because the next check reads through the pointer.
            ASSERT_NE(e, nullptr) << b.command << " is no export";
            EXPECT_EQ(e->family, families[product]) << b.command;
            EXPECT_TRUE(settings.insert(b.setting).second) << b.setting << " bound twice";
        }
    }
}

TEST(KeyBindings, RowsByFamilyAndVersion) {
    struct Case {
        int product, version;
        const char *setting;
        const char *command; // null: not bound
    };
    // The same setting can lead to another command in another product: QVUpdateBibliography runs a
    // QVW export for product 1. Version 11 leaves that setting out for product 0 yet keeps QVHelp,
    // and the unknown product 3 gets no binding for QVFindCitations.
    const Case cases[] = {
        {0, 16, "QVFindCitations", "QVFindCitations"},
        {1, 16, "QuiverlyInsertCit", nullptr},
        {1, 16, "QVUpdateBibliography", "QVWFormatBibliography"},
        {1, 16, "QVExportWordMasterList", "QVWExportWordMasterList"},
        {2, 16, "QuiverlyPlus", "VLGotoVellicor"},
        {2, 16, "QuiverlyInsertCit", "VLInsertMarkedCitations"},
        {2, 16, "QuiverlyInsertFigure", nullptr},
        {0, 11, "QVUpdateBibliography", nullptr},
        {0, 11, "QVHelp", "QVHelp"},
        {3, 16, "QVFindCitations", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.product) + " " + c.setting);
        const char *found = nullptr;
        // The plan is a temporary that is gone after the loop, so command must point to text that
        // outlives it.
        for (const KeyBinding &b : KeyBindingPlan(c.product, c.version))
            if (std::string(b.setting) == c.setting)
                found = b.command;
        if (c.command == nullptr)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_STREQ(found, c.command);
    }
}

} // namespace
} // namespace penroost
