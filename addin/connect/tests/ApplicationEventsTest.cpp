// The application event subscription over the file host: which reactions each event runs,
// the quit that unhooks the sink, and one subscription per process.
#include "ApplicationEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace penroost;

namespace {

// Runs the subscription against a file-based application whose documents raise the events, with a
// sink whose hooks append a word to `log`, so a test compares the exact order of reactions. A test
// hands the sink to AdviseApplicationEvents, works on documents and reads the log. The
// subscription belongs to the process, so TearDown drops it: left connected, it would make the
// next test's sink be ignored and would keep hooks that point into a destroyed fixture.
class AppEvents : public ::testing::Test {
protected:
    void TearDown() override { UnadviseApplicationEvents(); }
    std::unique_ptr<CApplicationEventSink> Sink(bool shutDownLibrary = false) {
        CApplicationEventSink::Hooks h;
        h.clearDocumentCache = [this] { log.push_back("clear"); };
        h.updateDocumentCache = [this] { log.push_back("update"); };
        h.shutDownLibraryProgram = [shutDownLibrary] { return shutDownLibrary; };
        h.requestLibraryExit = [this] { log.push_back("exit"); };
        h.documentOpened = [this](wordproc::Document &) { log.push_back("opened"); };
        h.documentClosing = [this](wordproc::Document &) { log.push_back("closing"); };
        h.documentSaving = [this](wordproc::Document &) { log.push_back("saving"); };
        return std::make_unique<CApplicationEventSink>(std::move(h));
    }
    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    std::vector<std::string> log;
};

} // namespace

TEST_F(AppEvents, HostEventsReachTheReactions) {
    AdviseApplicationEvents(app, Sink());
    ASSERT_TRUE(ApplicationEventsConnected());
    auto first = app->GetDocuments()->Add();
    auto second = app->GetDocuments()->Add();
    // Adding the two documents raised events of its own; they are dropped here so that the log
    // holds the following three steps alone.
    log.clear();
    first->Activate();
    second->Close(); // not the active one: the active document stays
    first->Close();
    // Activating the first gives "update", closing the second gives "closing", and closing the
    // active first gives "closing" and then "update", since the active document changes.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "closing", "closing", "update"}));
}

TEST_F(AppEvents, QuitAsksTheLibraryProgramOnlyWhenTheUserWantsIt) {
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        log.clear();
        AdviseApplicationEvents(app, Sink(wanted));
        FireApplicationQuit();
        EXPECT_EQ(log, wanted ? (std::vector<std::string>{"clear", "exit"}) : std::vector<std::string>{"clear"});
        // Unhooked by the quit: later events reach nothing.
        EXPECT_FALSE(ApplicationEventsConnected());
        log.clear();
        app->GetDocuments()->Add();
        EXPECT_TRUE(log.empty());
        UnadviseApplicationEvents();
    }
}

TEST_F(AppEvents, OneSubscriptionPerProcessAndReactionErrorsStayInside) {
    CApplicationEventSink::Hooks failing;
    // The other hooks stay empty, and adding a document reaches the opened one too, so an unset
    // hook must not let an error out either.
    failing.updateDocumentCache = [] { throw std::runtime_error("cache broke"); };
    AdviseApplicationEvents(app, std::make_unique<CApplicationEventSink>(failing));
    AdviseApplicationEvents(app, Sink()); // ignored: one is connected
    EXPECT_NO_THROW(app->GetDocuments()->Add());
    EXPECT_TRUE(log.empty());
    UnadviseApplicationEvents();
    AdviseApplicationEvents(app, Sink());
    app->GetDocuments()->Add();
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "update"}));
}
