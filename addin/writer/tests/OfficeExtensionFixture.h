// Writer headless on a profile of the test's own, with the extension installed into it by
// unopkg, and the real program on the test's bus: the fixture of the tests that drive the
// add-in inside the office.
#pragma once

#include "AddinPrefs.h"
#include "ExtensionProfile.h"
#include "HeadlessWriter.h"
#include "PreferenceKeys.h"
#include "RunCommandFixture.h"
#include "WriterConnection.h"
#include "WriterHost.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/util/URLTransformer.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace penroost::test {

namespace css = com::sun::star;

inline rtl::OUString OU(const std::string &s) {
    return rtl::OUString::createFromAscii(s.c_str());
}
inline std::string Utf8(const rtl::OUString &s) {
    return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr();
}

inline bool Installed(const char *program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class OfficeExtensionTest : public RunCommandTest {
protected:
    void TearDown() override {
        if (HasFailure() && !officeLog.empty())
            std::cerr << "the office's log:\n" << ReadText(officeLog) << "\n";
        conn.reset();
        office.reset();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        RunCommandTest::TearDown();
    }

    // Why the office cannot run the extension here (empty: it can).
    static std::string CannotRun() {
#ifdef VL_SANITIZE_BUILD
        return "the extension's library is built with the sanitizer, which a plain office cannot load";
#endif
        if (!Installed("soffice") || !Installed("unopkg"))
            return "LibreOffice (soffice and unopkg) is not installed";
        return {};
    }

    // Documents opened from now on are not formatted as they open: a test that reads their
    // temporary citations first, then formats them itself, sees them as typed.
    static void InstantFormattingOff() {
        EXPECT_TRUE(AddinPreferences().EnableInstantFormatting.SetValue(false));
    }

    // The extension installed into a profile of the test's own and Writer started on it,
    // headless, with a connection to it. False (with the test failed) otherwise.
    bool StartWriter() {
        // The add-in in the office serves this product; the office reads the same settings.
        // A call that meets the office's socket closed (the office ended by the test, or
        // crashed) fails with an error the test reports, rather than killing the test.
        std::signal(SIGPIPE, SIG_IGN);
        EXPECT_TRUE(SetActiveApplication(2));
        // The profile lies where the user nobody can reach it (the test's own folder is private).
        char name[] = "/tmp/penroost-oxt-XXXXXX";
        if (::mkdtemp(name) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return false;
        }
        folder = name;
        ::chmod(name, 0755);
        const std::string profile = folder + "/profile";
        // The profile is made first by an office that ends after its start-up: a fresh
        // profile makes the office start itself again once, which would drop the test's
        // connection. The extension is added to the finished profile.
        if (!vltest::HeadlessWriter::Prepare(profile, 180, root + "/prepare.log")) {
            ADD_FAILURE() << "Writer did not make its profile: " << ReadText(root + "/prepare.log");
            return false;
        }
        if (const std::string denied = HandToNobody(profile); !denied.empty()) {
            ADD_FAILURE() << "cannot hand " << denied << " to nobody";
            return false;
        }
        {
            TestProcess unopkg;
            const std::vector<std::string> add = UnopkgAdd(profile, PENROOST_OXT);
            if (add.empty() || !unopkg.Start(add, root + "/unopkg.log") || unopkg.WaitExit(180000) != 0) {
                ADD_FAILURE() << "unopkg failed: " << unopkg.Log();
                return false;
            }
        }
        // No screen for the office: the add-in's dialogs stay off screen too.
        vltest::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
            qpa("QT_QPA_PLATFORM", nullptr);
        office = std::make_unique<vltest::HeadlessWriter>();
        officeLog = root + "/soffice.log";
        if (!office->Start(profile, 90, officeLog)) {
            ADD_FAILURE() << "Writer did not start";
            return false;
        }
        std::string why;
        conn = vltest::HeadlessWriter::ConnectWithin(
            [&] { return std::make_unique<wordproc::writer::WriterConnection>("127.0.0.1", office->Port()); },
            &why);
        if (!conn)
            ADD_FAILURE() << "Writer did not answer: " << why;
        return conn != nullptr;
    }

    // A host connection of the test's own, beside the fixture's. Under load the office has
    // been seen to drop a connection it had just accepted, with the office still running: a
    // dropped one is made again.
    std::shared_ptr<wordproc::Application> ConnectHost() {
        std::string why;
        auto app = vltest::HeadlessWriter::ConnectWithin(
            [&] { return wordproc::ConnectWriterApplication("127.0.0.1", office->Port(), true); }, &why);
        EXPECT_TRUE(app) << "Writer did not answer another connection: " << why;
        return app;
    }

    // The fixture's document open in Writer, and its frame.
    css::uno::Reference<css::frame::XModel>
    OpenInput(css::uno::Reference<css::frame::XDispatchProvider> &frame) {
        css::uno::Sequence<css::beans::PropertyValue> none;
        css::uno::Reference<css::frame::XModel> model(
            conn->Desktop()->loadComponentFromURL(OU("file://" + input), OU("_blank"), 0, none),
            css::uno::UNO_QUERY_THROW);
        frame.set(model->getCurrentController()->getFrame(), css::uno::UNO_QUERY_THROW);
        return model;
    }

    // A document opened in Writer as a person opens it; fails (with the office's log) when
    // the office does not return within the bound, instead of waiting on it for good.
    css::uno::Reference<css::frame::XModel> OpenBounded(const std::string &path, int seconds = 60) {
        auto desktop = conn->Desktop();
        auto opening = std::make_shared<std::promise<css::uno::Reference<css::lang::XComponent>>>();
        std::future<css::uno::Reference<css::lang::XComponent>> opened = opening->get_future();
        std::thread([desktop, path, opening] {
            try {
                css::uno::Sequence<css::beans::PropertyValue> none;
                opening->set_value(
                    desktop->loadComponentFromURL(OU("file://" + path), OU("_blank"), 0, none));
            } catch (...) {
                opening->set_exception(std::current_exception());
            }
        }).detach();
        if (opened.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
            ADD_FAILURE() << "Writer did not open " << path << " in " << seconds << " s\n"
                          << ::penroost::test::ReadText(officeLog) << program.Log();
            return {};
        }
        return css::uno::Reference<css::frame::XModel>(opened.get(), css::uno::UNO_QUERY_THROW);
    }

    // The style chosen in the toolbar's list, as the toolbar sends it; the dispatch returns
    // when the document is formatted.
    void ChooseStyle(const css::uno::Reference<css::frame::XDispatchProvider> &frame,
                     const std::string &style) {
        css::uno::Sequence<css::beans::PropertyValue> choice(1);
        choice.getArray()[0].Name = "Text";
        choice.getArray()[0].Value <<= OU(style);
        css::frame::DispatchHelper::create(conn->Remote())
            ->executeDispatch(frame, Url("VL.StyleList").Complete, OU("_self"), 0, choice);
    }

    // Writer's own filter for `.docx`, as a person's "Save As" chooses it.
    static css::uno::Sequence<css::beans::PropertyValue> DocxFilter() {
        css::uno::Sequence<css::beans::PropertyValue> filter(1);
        filter.getArray()[0].Name = "FilterName";
        filter.getArray()[0].Value <<= OU("MS Word 2007 XML");
        return filter;
    }

    // A copy of the document saved by Writer itself as `.docx`; the document stays as it was.
    static void SaveCopyAsDocx(const css::uno::Reference<css::frame::XModel> &model,
                               const std::string &path) {
        css::uno::Reference<css::frame::XStorable>(model, css::uno::UNO_QUERY_THROW)
            ->storeToURL(OU("file://" + path), DocxFilter());
    }

    // The document open in the host under that path; null when it is not open.
    static std::shared_ptr<wordproc::Document> OpenDocument(wordproc::Application &host,
                                                            const std::string &path) {
        auto docs = host.GetDocuments();
        for (int i = 1; i <= docs->Count(); ++i)
            if (vlcom::Utf16ToUtf8(docs->Item(i)->FullName()) == path)
                return docs->Item(i);
        return nullptr;
    }

    css::util::URL Url(const std::string &control) {
        css::util::URL url;
        url.Complete = OU(std::string(kWriterCommandScheme) + control);
        css::util::URLTransformer::create(conn->Remote())->parseStrict(url);
        return url;
    }

    std::string folder, officeLog;
    std::unique_ptr<vltest::HeadlessWriter> office;
    std::unique_ptr<wordproc::writer::WriterConnection> conn;
};

#define START_WRITER()                                                                                       \
    if (const std::string why = CannotRun(); !why.empty())                                                   \
        GTEST_SKIP() << why;                                                                                 \
    ASSERT_TRUE(StartWriter())

} // namespace penroost::test
