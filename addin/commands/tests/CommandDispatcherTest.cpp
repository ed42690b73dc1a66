#include "CommandErrors.h"
#include "CommandTable.h"
#include "CommandsFixture.h"
#include "DeferredRequests.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "ProductIdentity.h"
#include "TempCitationParser.h"
#include "WordModel.h"
#include "ui_app.h"

#include <stdexcept>

using namespace penroost;

namespace {

penroost::WT::IServer *OtherFactory() {
    return nullptr;
}

TEST_F(CommandsTest, ErrorLadderShowsOneMessageOfTheRightKind) {
    struct Case {
        const char *what;
        std::function<void()> fail;
        const char *shown; // null: nothing is shown
    } cases[] = {
        {"silent stop", [] { throw UserCancelled(); }, nullptr},
        {"COM error with a description",
         [] { throw vlcom::CComError(vlcom::E_FAIL, "The library is read-only."); },
         "The library is read-only."},
        {"COM error without one", [] { throw vlcom::CComError(vlcom::E_FAIL); }, "Unspecified error."},
        {"dispatch range", [] { throw vlcom::CComError(vlcom::MakeHr(0x80040201), ""); },
         "IDispatch error #1"},
        {"unknown status", [] { throw vlcom::CComError(vlcom::MakeHr(0x80001234), ""); },
         "Unknown error 0x80001234"},
        {"word processor",
         [] { throw wordproc::WordError(wordproc::kErrDeleted, "The object has been deleted."); },
         "The object has been deleted."},
        {"login given up", [] { throw CSoapException(kSoapLoginAbandoned, "cancelled"); }, nullptr},
        {"web service", [] { throw CSoapException(kSoapFault, "SOAP-ENV:Server", "The server is down."); },
         "The server is down."},
        {"own text", [] { throw std::runtime_error("Disk full."); }, "Disk full."},
        {"anything else", [] { throw 42; }, "An unknown error occurred."},
        // The program never ran on this account, or did not start: the person is told to start it.
        {"program not registered", [] { throw vlcom::CComError(vlcom::REGDB_E_CLASSNOTREG); },
         "Vellicor 12 is not available: its program is not running and could not be started. Start Vellicor "
         "12, then try again."},
        {"program did not start", [] { throw vlcom::CComError(vlcom::CO_E_SERVER_EXEC_FAILURE, ""); },
         "Vellicor 12 is not available: its program is not running and could not be started. Start Vellicor "
         "12, then try again."},
        {"program's own description",
         [] { throw vlcom::CComError(vlcom::REGDB_E_CLASSNOTREG, "No such class."); }, "No such class."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shown)
            prompts->ExpectMessageBox(c.shown, IDOK);
        DispatchCommand(&test::NewFakeServer, c.fail);
        EXPECT_TRUE(prompts->VerifyDone());
        // Counter and shared parser are back before the next command.
        EXPECT_EQ(CommandNesting(), 0);
        EXPECT_FALSE(HasSharedTempCitationParser());
        EXPECT_EQ(CommandFailureText(std::make_exception_ptr(UserCancelled())), "");
    }
    EXPECT_EQ(prompts->Transcript().size(), 11u); // exactly one box per shown failure
}

TEST_F(CommandsTest, ACommandHoldsTheParserAndRecordsItsFactory) {
    bool ran = false;
    DispatchCommand(&test::NewFakeServer, [&] {
        ran = true;
        EXPECT_EQ(CommandNesting(), 1);
        EXPECT_TRUE(HasSharedTempCitationParser());
        EXPECT_EQ(CurrentServerFactory(), &test::NewFakeServer);
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(HasSharedTempCitationParser());
    EXPECT_EQ(CurrentServerFactory(), &test::NewFakeServer); // kept between commands
}

TEST_F(CommandsTest, CommandInsideAnotherCommandsDialogOnlyBeeps) {
    bool innerRan = false, outerFinished = false;
    const CommandExport *format = FindCommandExport("VLFormatBibliography");
    ASSERT_TRUE(format);
    SetCommandAction(CommandId::FormatBibliography, [&] { innerRan = true; });
    DispatchCommand(&test::NewFakeServer, [&] {
        // The ribbon's button pressed while this command's dialog pumps messages.
        RunExport(*format);
        EXPECT_EQ(CurrentServerFactory(), &test::NewFakeServer); // undisturbed
        outerFinished = true;
    });
    SetCommandAction(CommandId::FormatBibliography, {});
    EXPECT_FALSE(innerRan);
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(CommandNesting(), 0);
}

TEST_F(CommandsTest, ExportsPassTheirFamilysFactoryAndPromoTheCurrentOne) {
    ServerFactory seen = nullptr;
    auto record = [&] { seen = CurrentServerFactory(); };
    for (CommandId id : {CommandId::ShowLibraryHelp, CommandId::ShowPromo})
        SetCommandAction(id, record);
    struct Case {
        const char *exportName;
        ServerFactory expected;
    } cases[] = {{"QVHelp", SiblingServerFactory()},
                 {"QVWHelp", WebServerFactory()},
                 {"VLHelp", ThisProductServerFactory()},
                 {"QVPromo", ThisProductServerFactory()}}; // the last command's product
    for (const Case &c : cases) {
        const CommandExport *e = FindCommandExport(c.exportName);
        ASSERT_TRUE(e) << c.exportName;
        RunExport(*e);
        EXPECT_EQ(seen, c.expected) << c.exportName;
    }
    SetCurrentServerFactory(&OtherFactory);
    RunExport(*FindCommandExport("QVPromo"));
    EXPECT_EQ(seen, &OtherFactory);
    for (CommandId id : {CommandId::ShowLibraryHelp, CommandId::ShowPromo})
        SetCommandAction(id, {});
}

TEST_F(CommandsTest, ExportTableHasEachFamilysCommands) {
    int counts[3] = {};
    for (const CommandExport &e : CommandExports())
        ++counts[static_cast<int>(e.family)];
    EXPECT_EQ(counts[0], 22);
    EXPECT_EQ(counts[1], 18);
    EXPECT_EQ(counts[2], 20);
    EXPECT_EQ(FindCommandExport("VLInstantFormattingDlg")->action, CommandId::InstantFormattingDlg);
    EXPECT_EQ(FindCommandExport("QVWInsertFigure"), nullptr);
    // A command nobody installed says so instead of doing nothing.
    prompts->ExpectMessageBox("EditCitationsCommand", IDOK);
    RunExport(*FindCommandExport("VLEditCitations"));
}

TEST_F(CommandsTest, TwoAutomationRequestsBothRunInOrderWithTheirOwnValues) {
    std::vector<std::u16string> seen;
    SetChangedRecordHandler([&](const std::vector<std::u16string> &values, int flag) {
        seen.push_back(values.at(0) + (flag ? u"/1" : u"/0"));
    });
    std::vector<std::u16string> first = {u"A", u"1", u"x", u"y"};
    QueueNotifyChangedRecord(first, 0);
    first[0] = u"changed after queuing";
    QueueNotifyChangedRecord({u"B", u"2", u"x", u"y", u"z", u"w"}, 1);
    EXPECT_TRUE(seen.empty()); // nothing runs inside the incoming call
    EXPECT_EQ(PendingCommandCount(), 2u);
    RunLoop(5);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"A/0", u"B/1"}));
    EXPECT_TRUE(Beeps().empty());
    SetChangedRecordHandler({});
}

TEST_F(CommandsTest, DeferredFailureIsReportedAndTheQueueGoesOn) {
    int later = 0;
    ScheduleCommand([] { throw vlcom::CComError(vlcom::E_FAIL, "Lost the program."); });
    ScheduleCommand([] { throw UserCancelled(); });
    ScheduleCommand([&] { ++later; });
    prompts->ExpectMessageBox("Lost the program.", IDOK);
    RunLoop(5);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(PendingCommandCount(), 0u);
    EXPECT_EQ(CommandNesting(), 0);
    // A new request after the others is accepted and runs.
    ScheduleCommand([&] { ++later; });
    RunLoop(5);
    EXPECT_EQ(later, 2);
}

TEST_F(CommandsTest, DeferredRequestWaitsForTheRunningCommandsDialog) {
    bool deferredRan = false, ranInsideCommand = false;
    SetCurrentServerFactory(&OtherFactory);
    DispatchCommand(&test::NewFakeServer, [&] {
        ScheduleCommand([&] {
            deferredRan = true;
            ranInsideCommand = CommandNesting() > 1;
        });
        // The command's modal loop pumps messages for a while: the timer fires in it.
        RunLoop(1000);
        EXPECT_FALSE(deferredRan);
    });
    RunLoop(kCommandBusyRetryMs + 1);
    EXPECT_TRUE(deferredRan);
    EXPECT_FALSE(ranInsideCommand);
}

TEST_F(CommandsTest, DeferredActionLeavesTheFactoryAndRefusesExportsFromItsDialog) {
    SetCurrentServerFactory(&OtherFactory);
    bool exportRan = false;
    SetCommandAction(CommandId::Preferences, [&] {
        // The preferences dialog is open; a ribbon button pressed meanwhile only beeps.
        SetCommandAction(CommandId::FindCitations, [&] { exportRan = true; });
        RunExport(*FindCommandExport("VLFindCitations"));
    });
    QueueDisplayAddinPrefs();
    RunLoop(5);
    EXPECT_FALSE(exportRan);
    EXPECT_EQ(Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(CurrentServerFactory(), &OtherFactory);
    SetCommandAction(CommandId::Preferences, {});
    SetCommandAction(CommandId::FindCitations, {});
}

} // namespace
