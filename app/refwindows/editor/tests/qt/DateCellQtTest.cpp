// The editor's date cells drawn by the Qt backend (offscreen): a date shows with its mask's
// separators, a date typed in the view's cell editor goes through the input mask and
// reaches the document, an impossible date is refused with the field's message and the
// cell keeps its date, the button beside a date switches it to the year alone, a closed
// request date cannot be edited, and terms typed into a keyed cell's editor arrive as
// terms (a ";" inside a stored term stays in it).

// The project headers come first: Qt defines "slots" and "signals" as words of its own.
#include "CRefEditGrid.h"
#include "EditorTestEnv.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_qt_peer.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <optional>

using namespace refedit;

namespace {

class DateCellQtTest : public EditorTest {
protected:
    void SetUp() override {
        // The date order comes from the locale: month, day, year here.
        for (const char *name : {"LC_ALL", "LC_TIME"}) {
            const char *old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, "C", 1);
        }
        EditorTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "TestParent", "Parent", WS_OVERLAPPED | WS_VISIBLE,
                                    CRect{0, 0, 700, 900}, nullptr, 0));
    }
    void TearDown() override {
        if (grid && grid->IsWindow())
            grid->DestroyWindow();
        grid.reset();
        doc.reset();
        parent.DestroyWindow();
        EditorTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto &[name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    void Show(RefBuilder b) {
        doc = Open(Store(std::move(b)));
        grid = std::make_unique<CRefEditGrid>(nullptr, doc.get());
        ASSERT_TRUE(
            grid->CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 680, 880}, &parent, 101));
        grid->Initialize();
        grid->LoadReference(true, true);
        UiQtPeer *peer = UiQtPeer::Of(grid.get());
        ASSERT_NE(peer, nullptr);
        view = qobject_cast<QTableView *>(peer->Widget());
        ASSERT_NE(view, nullptr);
        view->resize(680, 880);
        model = view->model();
    }
    QModelIndex Index(int field, ROWCOL col) {
        return model->index(doc->FindRow(field) - 1, static_cast<int>(col) - 1);
    }
    TVuzDate WorkingDate() {
        const auto *v = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
        return v ? v->GetDate() : TVuzDate{};
    }
    // The terms of a keyed field in the working copy, in their order.
    std::vector<std::string> WorkingTerms(int field) {
        std::vector<std::string> terms;
        const auto *list =
            dynamic_cast<const TDBMRepeatingSimpKeyType *>(doc->GetWorkingCopy().GetField(field));
        for (int i = 0; list && i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = list->GetTerm(i); t && !t->GetText().empty())
                terms.push_back(Plain(t->GetText()));
        return terms;
    }
    // A person opens the cell's editor, replaces its text and leaves it.
    void TypeInto(const QModelIndex &index, const QString &text) {
        view->setCurrentIndex(index);
        view->edit(index);
        auto *editor = view->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        view->itemDelegate()->setModelData(editor, model, index); // as leaving the editor does
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    CWnd parent;
    std::unique_ptr<CRefEditDoc> doc;
    std::unique_ptr<CRefEditGrid> grid;
    QTableView *view = nullptr;
    QAbstractItemModel *model = nullptr;
};

TEST_F(DateCellQtTest, APersonTypesADateInTheView) {
    Show(DatedRef(3, 5, 2001));
    const QModelIndex date = Index(kFieldDate, CRefEditGrid::kDataCol);
    EXPECT_TRUE(model->flags(date) & Qt::ItemIsEditable);
    // The cell shows its mask's separators; the grid keeps the digits alone.
    EXPECT_EQ(model->data(date).toString(), "05/03/2001");
    EXPECT_EQ(grid->GetValueRowCol(doc->FindRow(kFieldDate), CRefEditGrid::kDataCol), "05032001");
    // The separators a person types are not places of the mask: the digits fill it.
    TypeInto(date, "12/25/2003");
    EXPECT_EQ(WorkingDate().GetYear(), 2003);
    EXPECT_EQ(WorkingDate().GetMonth(), 12);
    EXPECT_EQ(WorkingDate().GetDay(), 25);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(model->data(date).toString(), "12/25/2003");
    // An impossible date is refused with the field's message; the cell keeps its date.
    prompts->ExpectMessageBox("contains invalid information. Please enter a valid date.", IDOK);
    TypeInto(date, "02302001");
    EXPECT_EQ(WorkingDate().GetMonth(), 12);
    EXPECT_EQ(model->data(date).toString(), "12/25/2003");
}

TEST_F(DateCellQtTest, TheButtonBesideADateShowsTheYearAlone) {
    Show(DatedRef(3, 5, 2001));
    const QModelIndex button = Index(kFieldDate, CRefEditGrid::kButtonCol);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(button).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->Settings().pubYearFormat, 1);
    EXPECT_EQ(model->data(Index(kFieldDate, CRefEditGrid::kDataCol)).toString(), "2001");
    EXPECT_FALSE(doc->IsModified());
}

// The request date's two-digit mask: shown and edited with its separators, stored as digits.
TEST_F(DateCellQtTest, ARequestDateShowsItsMask) {
    RefBuilder b;
    b.Id("A1").Title("T");
    auto reprint = std::make_unique<TDBMReprintType>();
    reprint->SetStatus(TDBMReprintType::kOnRequest);
    TVuzDate asked;
    asked.SetDate(3, 12, 1999);
    reprint->SetRequestDate(asked);
    b.ref.SetField(kFieldReprint, std::move(reprint));
    Show(std::move(b));
    const QModelIndex request = Index(kFieldReprint, CRefEditGrid::kExtraCol);
    EXPECT_EQ(model->data(request).toString(), "12/03/99");
    EXPECT_EQ(grid->GetValueRowCol(doc->FindRow(kFieldReprint), CRefEditGrid::kExtraCol), "120399");
    // The editor opens on what the cell shows.
    view->setCurrentIndex(request);
    view->edit(request);
    auto *editor = view->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12/03/99");
    emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TypeInto(request, "01/15/99");
    EXPECT_EQ(model->data(request).toString(), "01/15/99");
    const auto *stored = dynamic_cast<const TDBMReprintType *>(doc->GetWorkingCopy().GetField(kFieldReprint));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetRequestDate().GetMonth(), 1);
    EXPECT_EQ(stored->GetRequestDate().GetDay(), 15);
    EXPECT_EQ(stored->GetRequestDate().GetYear(), 1999); // two digits keep the century
}

TEST_F(DateCellQtTest, AClosedRequestDateCannotBeEdited) {
    RefBuilder b;
    b.Id("A1").Title("T");
    auto reprint = std::make_unique<TDBMReprintType>();
    reprint->SetStatus(TDBMReprintType::kInFile);
    b.ref.SetField(kFieldReprint, std::move(reprint));
    Show(std::move(b));
    ASSERT_LE(doc->FindRow(kFieldReprint), doc->GetRowCount());
    const QModelIndex request = Index(kFieldReprint, CRefEditGrid::kExtraCol);
    EXPECT_FALSE(model->flags(request) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(request, "120501"));
}

// Keyed cells edit in the view's rich text editor: the terms a person types there,
// divided by ";", reach the document as terms (never the styled text's own markup).
TEST_F(DateCellQtTest, TermsTypedInAKeyedCellReachTheDocument) {
    RefBuilder b = DatedRef(3, 5, 2001);
    b.Authors({"Smith,J."});
    Show(std::move(b));
    const QModelIndex authors = Index(kFieldAuthors, CRefEditGrid::kDataCol);
    EXPECT_EQ(model->data(authors).toString().trimmed(), "Smith,J.;");
    view->setCurrentIndex(authors);
    view->edit(authors);
    auto *editor = view->findChild<QTextEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insertPlainText("Smith,J.; Doe,A.");
    view->itemDelegate()->setModelData(editor, model, authors);
    EXPECT_EQ(WorkingTerms(kFieldAuthors), (std::vector<std::string>{"Smith,J.", "Doe,A."}));
}

// A stored keyword holding ";" stays one term when the cell is edited in the view's rich
// text editor; the terms typed behind it are divided at their ";" as in the keyed cell.
TEST_F(DateCellQtTest, AStoredTermWithASemicolonStaysWholeInTheViewsEditor) {
    RefBuilder b = DatedRef(3, 5, 2001);
    b.Keywords({"C; the language", "cells"});
    Show(std::move(b));
    const QModelIndex keywords = Index(kFieldKeywords, CRefEditGrid::kDataCol);
    view->setCurrentIndex(keywords);
    view->edit(keywords);
    auto *editor = view->findChild<QTextEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "blood; bone");
    view->itemDelegate()->setModelData(editor, model, keywords);
    std::vector<std::string> terms = WorkingTerms(kFieldKeywords);
    std::sort(terms.begin(), terms.end());
    EXPECT_EQ(terms, (std::vector<std::string>{"C; the language", "blood", "bone", "cells"}));
}

// What a person types into a cell's editor on screen reaches the cell at once: Save is
// offered and stores it although the editor was never closed.
TEST_F(DateCellQtTest, TypingInTheViewsEditorIsSeenAndSavedBeforeTheCellIsLeft) {
    struct Case {
        const char *name;
        int field;
    };
    for (const Case &c : {Case{"plain cell", kFieldTitle}, Case{"keyed cell", kFieldKeywords}}) {
        SCOPED_TRACE(c.name);
        RefBuilder b = DatedRef(3, 5, 2001);
        b.Id(std::string("T") + std::to_string(c.field)).Title("Old");
        Show(std::move(b));
        const QModelIndex index = Index(c.field, CRefEditGrid::kDataCol);
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget *editor = view->findChild<QTextEdit *>();
        if (!editor)
            editor = view->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "typed");
        EXPECT_TRUE(grid->HasTypedText());
        EXPECT_EQ(grid->OnSave(), kSaved);
        EXPECT_FALSE(doc->IsModified());
        TDBMReference stored;
        TDBMRecNum r(doc->GetRecordNumber());
        ASSERT_EQ(db->ReadWholeReference(r, stored), 0);
        if (c.field == kFieldKeywords)
            EXPECT_EQ(WorkingTerms(c.field), std::vector<std::string>{"typed"}); // the saved copy
        else
            EXPECT_EQ(TextOf(stored, c.field), "Oldtyped");
        grid->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Return in a keyed cell's editor ends the entry: the term is stored, no line is added.
TEST_F(DateCellQtTest, ReturnInAKeyedCellEndsTheEntry) {
    Show(DatedRef(3, 5, 2001));
    const QModelIndex keywords = Index(kFieldKeywords, CRefEditGrid::kDataCol);
    view->setCurrentIndex(keywords);
    view->edit(keywords);
    auto *editor = view->findChild<QTextEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "blood");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QTextEdit *>(), nullptr) << "the editor closed";
    EXPECT_EQ(WorkingTerms(kFieldKeywords), std::vector<std::string>{"blood"});
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
