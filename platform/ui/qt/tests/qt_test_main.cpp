// The test program of the Qt backend: Qt's offscreen platform (no display needed),
// and every window context the tests make draws with the Qt backend, so that the
// layer's own scripted window tests run again on screen.
#include "ui_qt_backend.h"

#include "ui_context.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Layer tests about having no screen: two count the headless backend's own beeps
    // (a screen beeps for real) and one runs a dialog that nobody can answer.
    const char *headlessOnly = "ControlsTest.EditNotifiesChangesAndKeepsItsLimitAndStyles:"
                               "RichEditTest.OperationsGiveTheExpectedStyledText:"
                               "UiScreenlessRunTest.*";
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    GTEST_FLAG_SET(filter, filter + headlessOnly);
    QApplication app(argc, argv);
    UiContext::SetDefaultBackendFactory([] { return std::make_unique<UiQtBackend>(); });
    UiContext::Reset();
    int rc = RUN_ALL_TESTS();
    UiContext::SetDefaultBackendFactory({});
    UiContext::Reset();
    return rc;
}
