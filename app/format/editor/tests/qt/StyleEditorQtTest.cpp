// The style window drawn by the Qt backend (offscreen): the definition edit shows the
// layout symbols, a person's typing goes through the control's keys, a person's edit
// keeps the symbols apart from typed text, and the style saves from the window.
#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>
#include <gtest/gtest.h>

#include "EditorIds.h"
#include "OutputStyleView.h"
#include "VlFiles.h"
#include "VlTestSupport.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_prompt.h"
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

namespace {

// Builds the application by hand: a fresh UiContext, scripted prompts that report their failures
// to gtest, a main frame and the document template. TearDown takes it apart from the window
// inwards: frame, then app, then context.
class StyleWindowQt : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        app = std::make_unique<CWinApp>("Vellicor");
        main = new CMDIFrameWnd();
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        app->m_pMainWnd = main;
        tpl = new CMultiDocTemplate(osed::kStyleWindowResource, VL_RUNTIME_CLASS(COutputStyleEditDoc),
                                    VL_RUNTIME_CLASS(COutputStyleFrame), VL_RUNTIME_CLASS(COutputStyleView));
        app->AddDocTemplate(tpl);
        path = tmp / "Numbered.os";
        std::filesystem::copy_file(std::string(VL_SHIPPED_STYLES) + "/Numbered Citation Order.os", path);
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, so main may be null or have no
        // window.
        if (main && main->IsWindow())
            main->DestroyWindow();
        app.reset();
        UiContext::Reset();
        // No event loop runs between tests, so objects passed to deleteLater would linger; this
        // carries out their deletion now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vltest::TempDir tmp;
    std::string path;
    UiScriptedPrompts *prompts = nullptr;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd *main = nullptr;
    CMultiDocTemplate *tpl = nullptr;
};

TEST_F(StyleWindowQt, APersonEditsADefinitionAndSavesTheStyle) {
    auto *doc = DynamicDowncast<COutputStyleEditDoc>(tpl->OpenDocumentFile(path, TRUE));
    ASSERT_NE(doc, nullptr);
    COutputStyleView *view = nullptr;
    // Keeps the first view of the right class and passes over the rest.
    for (CView *v : doc->GetViews())
        view = view ? view : DynamicDowncast<COutputStyleView>(v);
    ASSERT_NE(view, nullptr);
    view->ShowPage(true);
    COSDefinitionEdit *edit = view->BibliographyPage().Edit(DefinitionKind::Bibliography);
    ASSERT_TRUE(edit && edit->IsWindow());
    UiQtPeer *peer = UiQtPeer::Of(edit);
    ASSERT_NE(peer, nullptr);
    auto *te = qobject_cast<QTextEdit *>(peer->Widget());
    ASSERT_NE(te, nullptr);

    edit->SetStyledText(CStyledString("<[03] Title, primary>|"));
    QCoreApplication::processEvents();
    te->setFocus();
    // With the caret at the end, the typed text lands after the | and outside the field label.
    QTextCursor end(te->document());
    end.movePosition(QTextCursor::End);
    te->setTextCursor(end);
    QTest::keyClicks(te, "A b");
    QCoreApplication::processEvents();
    EXPECT_TRUE(te->toPlainText().contains(QString::fromUtf8("A\u00B7b"))) << te->toPlainText().toStdString();

    // The person deletes the "A" in the widget: the symbol beside it stays a symbol.
    QTextCursor cur(te->document());
    // The label has no capital A, so the first one found is the typed one. With another field here
    // the search could hit the label instead.
    int at = te->toPlainText().indexOf('A');
    ASSERT_GE(at, 0);
    cur.setPosition(at);
    cur.setPosition(at + 1, QTextCursor::KeepAnchor);
    // This changes the text document directly and sends no key, so the control has to pick up the
    // edit from the widget's contents.
    cur.removeSelectedText();
    QCoreApplication::processEvents();
    CStyledString text;
    edit->GetStyledText(text);
    // The middle dot comes back as a plain space: it belongs to the display and must not get into
    // the definition or the saved file.
    EXPECT_EQ(text.GetText(), "<[03] Title, primary>| b");

    ASSERT_TRUE(doc->OnSaveDocument(path));
    // Read as another program would: the window keeps its file locked.
    std::string bytes;
    ASSERT_TRUE(vl::os::ReadWholeFile(path, bytes));
    COutputStyleDoc reloaded;
    ASSERT_TRUE(reloaded.LoadFromBytes(bytes));
    CWorkformStyle style;
    ASSERT_TRUE(reloaded.GetWorkformStyle(kGenericRefType, style));
    EXPECT_EQ(style.m_template.GetText(), FieldToken(3) + "| b");
}

} // namespace
