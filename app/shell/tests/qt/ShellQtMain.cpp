// The shell's window tests run again with every window drawn by the Qt backend on Qt's
// offscreen platform: the options sheet and the popup term browser on screen.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui_context.h"
#include "ui_qt_backend.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UiContext::SetDefaultBackendFactory([] { return std::make_unique<UiQtBackend>(); });
    UiContext::Reset();
    int rc = RUN_ALL_TESTS();
    UiContext::SetDefaultBackendFactory({});
    UiContext::Reset();
    return rc;
}
