// Rich edit and grid on screen: styled runs and RTF going from the control's model
// into a QTextEdit and back from a person's edit, and a grid model shown, edited and
// refused through a QTableView; rich-text cells shown with their formatting and
// edited back into RTF; text and RTF dragged onto a grid reaching its drop target.
#include "qt_fixture.h"
#include "ui_qt_richtext.h"

#include "ui_gridwnd.h"
#include "ui_richedit.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

using ContentTest = QtParentTest;

// `pos` is a zero-based character index, and the cursor goes one further because charFormat
// describes the character on its left. To read the "b" at index 6 the cursor stands at 7; standing
// at 6 would give the format of the space before it. A failed indexOf gives -1 and puts the cursor
// at 0, so check the text before trusting a format.
QTextCharFormat FormatAt(QTextDocument *doc, int pos) {
    QTextCursor c(doc);
    c.setPosition(pos + 1); // the format of the character before the cursor
    return c.charFormat();
}

// The first space after a control word only ends that word, so `\b0  and` needs two spaces to give
// one in the text. `\fs20` counts half-points, which is 10 points. `\cf1` is the red entry and
// `\cf0` the empty first one, the default colour. The last `\par` ends the second paragraph and
// does not open a third, so two lines are expected.
constexpr const char *kRtf =
    R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;})"
    R"(\f0\fs20 Plain \b bold\b0  and \cf1\i red\i0\cf0  \f1 mono\f0\par\qc Centred\par})";

TEST_F(ContentTest, RichEditShowsTheModelsRunsAndParagraphs) {
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 400, 300}, &parent, 100));
    ASSERT_GT(re.StreamIn(SF_RTF, kRtf), 0);
    auto *te = WidgetOf<QTextEdit>(&re);
    ASSERT_NE(te, nullptr);
    QTextDocument *doc = te->document();
    EXPECT_EQ(te->toPlainText(), "Plain bold and red mono\nCentred");
    const QString text = te->toPlainText();
    EXPECT_EQ(FormatAt(doc, text.indexOf("bold")).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(doc, text.indexOf("Plain")).fontWeight(), QFont::Bold);
    QTextCharFormat red = FormatAt(doc, text.indexOf("red"));
    EXPECT_TRUE(red.fontItalic());
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    // value(0) gives an empty string when no family is set, so a lost font fails the comparison
    // where indexing an empty list would be an error.
    EXPECT_EQ(FormatAt(doc, text.indexOf("mono")).fontFamilies().toStringList().value(0), "Courier New");
    // Block 1 is the second paragraph, the one after `\qc`. The mask drops vertical alignment
    // bits, which would otherwise spoil an exact comparison.
    EXPECT_EQ(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // The widget already exists here, so the change has to reach it while it is on screen and not
    // only when it is created.
    re.SetReadOnly(TRUE);
    EXPECT_TRUE(te->isReadOnly());
}

// A paragraph's tab stops place the text after a tab: labels of any width line their values
// up in one column (the record previews are built so).
TEST_F(ContentTest, TabStopsLineUpTheTextAfterATab) {
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 400, 300}, &parent, 100));
    // `\tx2300` is given once. The second paragraph has no `\pard` of its own, so it inherits the
    // stop, and the loop below expects the same single tab in both blocks.
    ASSERT_GT(re.StreamIn(SF_RTF, R"({\rtf1\ansi \pard\tx2300 {\b ID}\tab 1\par {\b Authors, primary}\tab Smith\par})"),
              0);
    auto *te = WidgetOf<QTextEdit>(&re);
    ASSERT_NE(te, nullptr);
    for (int b = 0; b < 2; ++b) {
        const QList<QTextOption::Tab> tabs = te->document()->findBlockByNumber(b).blockFormat().tabPositions();
        ASSERT_EQ(tabs.size(), 1) << b;
        // Tab stops in RTF are in twips, 1440 to the inch. At 96 pixels to the inch that is 15
        // twips a pixel, so 2300 becomes about 153.3 pixels.
        EXPECT_NEAR(tabs[0].position, 2300 / 15.0, 0.5) << b;
    }
    // The model keeps the stop in twips. If the pixel position shown by the widget were rounded
    // and written back, this would no longer be exactly 2300.
    EXPECT_EQ(re.Model().Paragraph(1).cTabCount, 1);
    EXPECT_EQ(re.Model().Paragraph(1).rgxTabs[0], 2300);

    // A line break inside a paragraph shows as one and is kept as one.
    ASSERT_GT(re.StreamIn(SF_RTF, R"({\rtf1\ansi Smith\line Jones\par})"), 0);
    EXPECT_EQ(te->document()->blockCount(), 1);
    // The same break is U+2028 in the Qt document and a vertical tab in the model. The block's own
    // text is read because toPlainText would turn the separator into a newline, which looks just
    // like a paragraph end.
    EXPECT_EQ(te->document()->firstBlock().text(), QString("Smith") + QChar::LineSeparator + "Jones");
    EXPECT_EQ(re.Model().Text(), "Smith\vJones");
}

TEST_F(ContentTest, PersonsEditGoesBackAsRtfAndRoundTrips) {
    CRichEditCtrl re, copy;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 400, 150}, &parent, 100));
    ASSERT_TRUE(copy.Create(WS_CHILD | WS_VISIBLE, CRect{10, 160, 400, 300}, &parent, 101));
    re.StreamIn(SF_RTF, kRtf);
    auto *te = WidgetOf<QTextEdit>(&re);
    ASSERT_NE(te, nullptr);

    // The person adds bold text at the end and an italic word at the start.
    QTextCursor cur(te->document());
    // The edits are made through a cursor on the widget's document, without calling the control.
    // The model can therefore learn of them only from the document's change, which is the path
    // under test.
    cur.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cur.insertText(QString::fromUtf8(" caf\u00e9"), bold);
    cur.movePosition(QTextCursor::Start);
    QTextCharFormat italic;
    // This format sets italic and nothing else, and it is given to the inserted text alone, so
    // "Plain" after it must stay upright.
    italic.setFontItalic(true);
    cur.insertText("New ", italic);

    // The control's text has a carriage return and line feed between paragraphs and holds the
    // accented letter as the single Windows-1252 byte 0xE9, while the widget has one newline and a
    // Unicode character.
    EXPECT_EQ(re.GetWindowText(), "New Plain bold and red mono\r\nCentred caf\xe9");
    const UiRichText &m = re.Model();
    // The position is looked up in the model's own text because CharAt counts in the model. An
    // offset taken from GetWindowText could be off by one here, as its paragraph break takes two
    // characters.
    LONG cafe = static_cast<LONG>(m.Text().find("caf"));
    EXPECT_TRUE(m.CharAt(cafe).dwEffects & CFE_BOLD);
    EXPECT_TRUE(m.CharAt(0).dwEffects & CFE_ITALIC);
    // "New " fills positions 0 to 3, so position 4 is the "P" of "Plain", the first character that
    // must not have caught the italic.
    EXPECT_FALSE(m.CharAt(4).dwEffects & CFE_ITALIC);
    EXPECT_EQ(m.Paragraph(1).wAlignment, PFA_CENTER);

    // The control's RTF, read into a second control, shows the same document.
    std::string rtf = re.StreamOut(SF_RTF);
    // This takes the text from widget to model to RTF and through the reader into another control,
    // so a format lost on either the writing or the reading side shows up in the comparison below.
    ASSERT_GT(copy.StreamIn(SF_RTF, rtf), 0);
    auto *te2 = WidgetOf<QTextEdit>(&copy);
    ASSERT_EQ(te2->toPlainText(), te->toPlainText());
    // The texts were asserted equal first, so one index names the same character in both
    // documents. Weight is compared only as bold or not, since RTF's `\b` is a switch and carries
    // no exact weight.
    for (int i = 0; i < te->toPlainText().size(); ++i) {
        QTextCharFormat a = FormatAt(te->document(), i), b = FormatAt(te2->document(), i);
        EXPECT_EQ(a.fontWeight() >= QFont::DemiBold, b.fontWeight() >= QFont::DemiBold) << i;
        EXPECT_EQ(a.fontItalic(), b.fontItalic()) << i;
        EXPECT_EQ(a.foreground().color(), b.foreground().color()) << i;
    }
}

TEST_F(ContentTest, RichEditKeepsItsTextWhenAnEditPassesTheLimit) {
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 400, 300}, &parent, 100));
    // "short" has 5 characters and the insertion 17, making 22 against a limit of 10. The whole
    // edit is turned back; the text is not cut to the 10 characters that would fit.
    re.LimitText(10);
    re.SetWindowText("short");
    auto *te = WidgetOf<QTextEdit>(&re);
    QTextCursor cur(te->document());
    cur.movePosition(QTextCursor::End);
    // Inserting through the cursor sends no key event, so the text is already in the document when
    // the limit is applied. Both the control and the widget must then return to the old text, or
    // they would disagree.
    cur.insertText(" and far too long");
    EXPECT_EQ(re.GetWindowText(), "short");
    EXPECT_EQ(te->toPlainText(), "short");
}

TEST_F(ContentTest, TypingGoesThroughTheControlsLimit) {
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 400, 300}, &parent, 100));
    re.LimitText(5);
    auto *te = WidgetOf<QTextEdit>(&re);
    // Keys arrive one by one, so "a" to "e" are taken and "f" and "g" refused singly. This differs
    // from one large insertion, which is refused as a whole.
    QTest::keyClicks(te, "abcdefg");
    EXPECT_EQ(re.GetWindowText(), "abcde");
    EXPECT_EQ(te->toPlainText(), "abcde");
    // At the limit an edit that shortens the text must still pass; a check that blocked every key
    // would trap the user at five characters.
    QTest::keyClick(te, Qt::Key_Backspace);
    EXPECT_EQ(re.GetWindowText(), "abcd");
}

// --- Grid ---

TEST_F(ContentTest, GridModelIsShownEditedAndRefusedThroughTheView) {
    CGXGridWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 400, 300}, &parent, 102));
    // Grid cells count from 1, with row 0 holding the column headings, while the Qt model counts
    // from 0 and leaves the headings out. Grid cell (r, c) is therefore model index (r - 1, c -
    // 1), and three rows here are three rows in the model.
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.SetValueRange(CGXRange::Cell(0, 1), "Author");
    grid.SetValueRange(CGXRange::Cell(0, 2), "Year");
    grid.SetValueRange(CGXRange::Cell(1, 1), "Smith");
    grid.SetValueRange(CGXRange::Cell(1, 2), "1999");
    grid.SetValueRange(CGXRange::Cell(2, 1), "Brown");
    grid.SetStyleRange(CGXRange::Cell(1, 3), CGXStyle().SetControl(GRID_CTRL_CHECKBOX).SetValue("1"));
    grid.SetStyleRange(CGXRange::Cell(2, 2),
                       CGXStyle().SetInterior(MakeRgb(255, 255, 0)).SetTextColor(MakeRgb(0, 0, 255)));
    auto *view = WidgetOf<QTableView>(&grid);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *model = view->model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Author");
    grid.SetStyleRange(CGXRange::Cell(0, 2),
                       CGXStyle().SetUserAttribute(GRID_UA_TOOLTIPTEXT, "Year of publication"));
    grid.SetStyleRange(CGXRange::Cell(1, 1),
                       CGXStyle().SetUserAttribute(GRID_UA_TOOLTIPTEXT, "First author"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Year of publication");
    // "Author" was given no tooltip, so the model must answer with an invalid variant; an empty
    // string would still count as a valid value.
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ToolTipRole).toString(), "First author");
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "Smith");
    EXPECT_EQ(model->data(model->index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->data(model->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(model->data(model->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));

    // Edits go through the grid's own editing path.
    EXPECT_TRUE(model->setData(model->index(1, 0), "Jones"));
    // Model index (1, 0) is grid cell (2, 1), which held "Brown" until this edit.
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "Jones");

    // A click makes the cell current and selects it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(2, 1)).center());
    ROWCOL r = 0, c = 0;
    ASSERT_TRUE(grid.GetCurrentCell(r, c));
    // The click was on model index (2, 1), which the grid reports as row 3, column 2.
    EXPECT_EQ(r, 3u);
    EXPECT_EQ(c, 2u);

    // A read-only grid with its lock refuses, and the view says so.
    grid.SetReadOnly(TRUE);
    grid.Redraw();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    // The flags only tell the view not to open an editor. setData is called directly to show that
    // the write itself is refused too, and the cell keeps "Smith".
    EXPECT_FALSE(model->setData(model->index(0, 0), "Nobody"));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "Smith");

    // Grid column 2 is view column 1, the "Year" column.
    grid.HideCols(2, 2);
    EXPECT_TRUE(view->isColumnHidden(1));
    grid.DestroyWindow();
}

TEST_F(ContentTest, RichTextCellsShowTheirTextAndEditAsRtf) {
    CGXGridWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 400, 300}, &parent, 103));
    grid.SetRowCount(2);
    grid.SetColCount(1);
    // The control type is set on the whole column, and the cell below receives only a value, so it
    // must take its rich-edit type from the column.
    grid.SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(GRID_CTRL_RICHEDIT));
    grid.SetValueRange(CGXRange::Cell(1, 1), "{\\rtf1 {\\b Bold} tail}");
    auto *view = WidgetOf<QTableView>(&grid);
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    QAbstractItemModel *model = view->model();
    QModelIndex cell = model->index(0, 0);
    EXPECT_EQ(model->data(cell).toString(), "Bold tail"); // never the RTF source
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(view->grab().isNull()); // the formatted text paints

    view->setCurrentIndex(cell);
    view->edit(cell);
    auto *editor = view->findChild<QTextEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), "Bold tail");
    // Position 1 is just after the "B", so charFormat reports that letter's format.
    QTextCursor start(editor->document());
    start.setPosition(1);
    EXPECT_TRUE(start.charFormat().fontWeight() >= QFont::Bold);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(" more");
    view->itemDelegate()->setModelData(editor, model, cell); // as leaving the editor does
    std::string stored = grid.GetValueRowCol(1, 1);
    // rfind with a start of 0 can match only at the very beginning, so this asks whether the
    // stored value starts with the RTF header.
    EXPECT_EQ(stored.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(stored.find("\\b"), std::string::npos); // the bold run is kept
    EXPECT_EQ(model->data(cell).toString(), "Bold tail more");
    // Editing again without changes stores the same text: no paragraph is added.
    view->edit(cell);
    editor = view->findChild<QTextEdit *>();
    ASSERT_NE(editor, nullptr);
    view->itemDelegate()->setModelData(editor, model, cell);
    EXPECT_EQ(model->data(cell).toString(), "Bold tail more");
    // A stored closing `\par` read back as an extra empty paragraph would give two blocks here,
    // and one more with each later edit.
    EXPECT_EQ(editor->document()->blockCount(), 1);
    grid.DestroyWindow();
}

// Puts the two halves of a drop where the test can see them: the drag-over answer depends on
// column and Ctrl key, and the drop writes what it received into the cell under the pointer.
class DropGrid : public CGXGridWnd {
public:
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        ROWCOL r = 0, c = 0;
        if (HitTest(pt, &r, &c) != GX_CELLHIT || c != 2)
            return DROPEFFECT_NONE; // only the second column takes drops
        // The mask is applied before the conditional, so Ctrl held means copy and anything else
        // means move.
        return keys & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override {
        ROWCOL r = 0, c = 0;
        if (HitTest(pt, &r, &c) != GX_CELLHIT)
            return FALSE;
        // RTF is preferred, and its source is stored as it came. Plain text is used only when
        // there is no RTF, and data with neither empties the cell and still reports success.
        auto rtf = data->GetText(RegisterClipboardFormat(CF_RTF_NAME));
        SetValueRange(CGXRange::Cell(r, c), rtf ? *rtf : data->GetText().value_or(""));
        return TRUE;
    }
};

TEST_F(ContentTest, TextDraggedOntoAGridReachesItsDropTarget) {
    DropGrid grid;
    ASSERT_TRUE(grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 400, 300}, &parent, 104));
    grid.SetRowCount(3);
    grid.SetColCount(2);
    ASSERT_TRUE(grid.RegisterDropTarget());
    auto *view = WidgetOf<QTableView>(&grid);
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    QMimeData mime;
    mime.setText("plain \u00e9");
    mime.setData("text/rtf", QByteArray("{\\rtf1 {\\b Dropped}}"));
    // Model index (1, 1) is grid cell (2, 2), in the column that takes drops. Index (1, 0) below
    // it is in column 1, which does not.
    QPointF over = view->visualRect(view->model()->index(1, 1)).center();
    QPointF refused = view->visualRect(view->model()->index(1, 0)).center();

    // Both actions are offered, so the copy expected below comes from the Ctrl modifier reaching
    // OnGridDragOver as MK_CONTROL.
    QDragEnterEvent enter(over.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(refused.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());

    // The last move was refused, but over another cell. The refusal belongs to that position and
    // must not outlast it, so this drop on column 2 is still accepted.
    QDropEvent drop(over, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The mime data carried both forms; finding the RTF source here shows it won over the plain
    // text.
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "{\\rtf1 {\\b Dropped}}");
    // Text alone arrives as the program's text.
    QMimeData text;
    text.setText("caf\u00e9");
    QPoint below = view->visualRect(view->model()->index(2, 1)).center();
    // This drag offers only a move and holds no Ctrl, so the grid's answer matches the one action
    // allowed.
    QDragEnterEvent again(below, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &again);
    EXPECT_TRUE(again.isAccepted());
    QDropEvent plain(below, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &plain);
    EXPECT_TRUE(plain.isAccepted());
    EXPECT_EQ(grid.GetValueRowCol(3, 2), "caf\xe9");
    grid.DestroyWindow();
}

} // namespace
