// Fixture of the Qt backend's tests: a fresh context drawn by the Qt backend, scripted
// answers for message boxes, and helpers that find a window's widget and run a modal
// dialog while a "person" acts on its widgets (with a guard, so nothing hangs).
#pragma once

#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_frame.h"
#include "VlScriptedPrompts.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class QtUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        backend = dynamic_cast<UiQtBackend *>(&UiContext::Get().Backend());
        ASSERT_NE(backend, nullptr);
        UiContext::Get().SetLogSink([this](const std::string &line) { log.push_back(line); });
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class W> static W *WidgetOf(const CWnd *wnd) {
        UiQtPeer *p = UiQtPeer::Of(wnd);
        return p ? qobject_cast<W *>(p->Widget()) : nullptr;
    }

    // Runs the dialog modally; `person` acts on its widgets from inside the modal
    // loop. A dialog still open after five seconds fails the test and is ended.
    std::intptr_t RunModal(CDialog &dlg, std::function<void()> person) {
        backend->SetScriptedDialogs(false);
        QTimer::singleShot(0, [&dlg, person] {
            if (dlg.IsModalLoopRunning())
                person();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&dlg] {
            if (dlg.IsModalLoopRunning()) {
                ADD_FAILURE() << "the dialog was still open after 5 s";
                dlg.EndDialog(-2);
            }
        });
        guard.start(5000);
        std::intptr_t result = dlg.DoModal();
        backend->SetScriptedDialogs(true);
        return result;
    }

    UiQtBackend *backend = nullptr;
    UiScriptedPrompts *prompts = nullptr;
    std::vector<std::string> log;
};

// The same with a main frame of type F on screen: ShowFrame loads it from its resource and
// shows it; TearDown destroys it unless the test did.
template <class F> class QtFrameTest : public QtUiTest {
protected:
    void ShowFrame(UINT resourceId) {
        frame = new F;
        ASSERT_TRUE(frame->LoadFrame(resourceId));
        frame->ShowWindow(SW_SHOW);
        win = WidgetOf<QMainWindow>(frame);
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override {
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        QtUiTest::TearDown();
    }

    F *frame = nullptr;
    QMainWindow *win = nullptr;
};

// The same with a plain top-level window, `parent`, for controls made inside it.
class QtParentTest : public QtUiTest {
protected:
    void SetUp() override {
        QtUiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "TestParent", "Parent", WS_OVERLAPPED | WS_VISIBLE,
                                    CRect{0, 0, 500, 400}, nullptr, 0));
    }
    void TearDown() override {
        parent.DestroyWindow();
        QtUiTest::TearDown();
    }

    CWnd parent;
};
