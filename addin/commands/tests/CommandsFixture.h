// A fresh user-interface context with scripted prompts and a manual clock, and a settings
// folder of the test's own, for the add-in's command core.
#pragma once

#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "CitationFieldCodes.h"
#include "CommandDispatcher.h"
#include "ServerInterfaces.h"
#include "VlScriptedPrompts.h"
#include "WordCommand.h"
#include "ui_context.h"

#include <gtest/gtest.h>

#include <string>

// A library program's answer to `spec`: "[1]", "[2]", ... for the citations, each with an
// embedded record and an entry "Author. Year." of its own.
inline penroost::WT::FormatResult NumberedResult(const penroost::WT::FormatSpec &spec) {
    penroost::WT::FormatResult r;
    for (size_t i = 0; i < spec.Citations.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        r.Citations.push_back(penroost::CStyledString(u"[" + std::u16string(n.begin(), n.end()) + u"]"));
        r.ReferenceData.push_back(u"<MDL/>");
        penroost::WT::RefListItem item;
        item.Text =
            penroost::CStyledString(spec.Citations[i].Author + u". " + spec.Citations[i].Year + u".\r");
        r.References.push_back(item);
    }
    return r;
}

class CommandsTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &vltest::FreshScriptedPrompts();
        UiContext::Get().UseManualClock();
    }
    void TearDown() override {
        if (prompts) // null when a derived SetUp skipped the test before this one's SetUp ran
            EXPECT_TRUE(prompts->VerifyDone());
        penroost::ClearPendingCommands();
        penroost::SetCurrentServerFactory(nullptr);
        UiContext::Reset();
        AddinSettingsTest::TearDown();
    }
    const std::vector<UINT> &Beeps() { return UiContext::Get().Headless()->Beeps(); }
    // Lets the message loop run for a while (timers fire in order).
    void RunLoop(std::uint64_t ms = 1) { UiContext::Get().AdvanceClock(ms); }

    UiScriptedPrompts *prompts = nullptr;
};

// The commands on a document of this product: its field keywords as shipped and the word
// processor's calls made directly.
class ThisProductCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        penroost::SetActiveApplication(penroost::kThisProduct);
        penroost::ResetFieldKeywords();
        penroost::CWordAPICall::SetEntry({});
    }
    void TearDown() override {
        penroost::CWordAPICall::SetEntry({});
        CommandsTest::TearDown();
    }
};
