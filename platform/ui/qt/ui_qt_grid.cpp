// The grid peer: a QTableView over the layer's grid model. Cells show the composed
// style of each cell (value, colours, font, alignment, check boxes); headers come
// from row 0 and column 0; covered cells are spans; hidden rows and columns stay
// hidden. A person's clicks, moves and edits go through the grid's own operations
// (UserClick, SetCurrentCell, UserEditCell), so its hooks may refuse them.
// Cells of an edit with a button (CGXHotSpotEdit) edit in a line edit with that
// button at its right; their typed characters and the button go to the cell
// control, whose text and caret the line edit then shows.
// Rich-text cells show their text with its formatting (a value whose first line ends
// in "||||||" shows bitmap 110) and edit in a rich text editor whose text is stored
// back as RTF. Text and RTF dragged from anywhere on screen reach the drop target the
// grid registered, as the layer's own drags do.
#include "ui_qt_peer.h"
#include "ui_qt_print.h"
#include "ui_qt_richtext.h"
#include "ui_qt_text.h"

#include "ui_dataobject.h"
#include "ui_gridctrl.h"
#include "ui_input.h"
#include "ui_rtf.h"
#include "ui_window.h"

#include <QAbstractTableModel>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <optional>

namespace {

constexpr UINT kAttachmentBitmap = 110;
constexpr const char *kAttachmentMark = "||||||";

bool IsRtfValue(const std::string &v) {
    return v.rfind("{\\rtf", 0) == 0;
}

// The rich text of an RTF value (null when it cannot be read).
std::optional<UiRichText> RichTextOf(const std::string &rtf) {
    UiRtfDocument doc;
    UiRichText model;
    if (!UiReadRtf(rtf, model.DefaultFormat(), doc))
        return std::nullopt;
    model.Replace(0, 0, doc.text, doc.chars);
    return model;
}

// Plain text of a value: an RTF value's text on one line.
std::string PlainOf(const std::string &value) {
    if (!IsRtfValue(value))
        return value;
    std::optional<UiRichText> model = RichTextOf(value);
    if (!model)
        return value;
    std::string text = model->Text();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Whether a cell edits through the grid's rich-text cell control.
bool IsRichCell(CGXGridCore &grid, ROWCOL row, ROWCOL col) {
    return dynamic_cast<CGXRichEditCtrl *>(grid.GetControl(row, col)) != nullptr;
}

// The hot-spot cell control of a cell, or null.
CGXHotSpotEdit *HotSpotOf(CGXGridCore &grid, ROWCOL row, ROWCOL col) {
    return dynamic_cast<CGXHotSpotEdit *>(grid.GetControl(row, col));
}

// The small button of a hot-spot cell: a down arrow.
QIcon HotSpotIcon() {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QApplication::palette().color(QPalette::ButtonText));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pm);
}

// The character a key press types into a hot-spot cell (0 for none): printable
// characters, Ctrl+J, Ctrl+L and Ctrl+T, and Backspace.
UINT HotSpotChar(const QKeyEvent &e) {
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    const int key = e.key();
    if (ctrl && (key == Qt::Key_J || key == Qt::Key_L || key == Qt::Key_T))
        return static_cast<UINT>(key - Qt::Key_A + 1);
    if (key == Qt::Key_Backspace)
        return VK_BACK;
    if (ctrl || e.text().size() != 1 || e.text()[0] < QChar(' '))
        return 0;
    std::string b = UiQtToCp1252(e.text());
    return b.size() == 1 ? static_cast<unsigned char>(b[0]) : 0;
}

UINT EventMods(const QInputEvent &e) {
    return (e.modifiers() & Qt::ControlModifier ? UI_MOD_CONTROL : 0) |
           (e.modifiers() & Qt::ShiftModifier ? UI_MOD_SHIFT : 0);
}

UINT Mods() {
    Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    return (m & Qt::ControlModifier ? UI_MOD_CONTROL : 0) | (m & Qt::ShiftModifier ? UI_MOD_SHIFT : 0);
}

QVariant TipOf(const CGXStyle &st) {
    const std::string &tip = st.GetUserAttribute(GRID_UA_TOOLTIPTEXT);
    return tip.empty() ? QVariant() : QVariant(UiQtFromCp1252(tip));
}

class GridModel : public QAbstractTableModel {
public:
    GridModel(CGXGridCore &grid, std::function<bool()> alive) : m_grid(grid), m_alive(std::move(alive)) {}
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() || !m_alive() ? 0 : static_cast<int>(m_grid.GetRowCount());
    }
    int columnCount(const QModelIndex &parent) const override {
        return parent.isValid() || !m_alive() ? 0 : static_cast<int>(m_grid.GetColCount());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || !m_alive())
            return {};
        ROWCOL r = static_cast<ROWCOL>(index.row()) + 1, c = static_cast<ROWCOL>(index.column()) + 1;
        CGXStyle st = m_grid.ComposeStyleRowCol(r, c);
        bool check = st.GetControl() == GRID_CTRL_CHECKBOX;
        switch (role) {
        case Qt::DisplayRole:
            return check ? QVariant() : QVariant(UiQtFromCp1252Lines(PlainOf(DisplayTextOf(r, c, st))));
        case Qt::EditRole:
            return check ? QVariant() : QVariant(UiQtFromCp1252Lines(st.GetValue()));
        case Qt::CheckStateRole:
            if (!check)
                return {};
            return st.GetValue() == "1" ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            return st.GetInterior() == 0xFFFFFF ? QVariant() : QVariant(UiQtColor(st.GetInterior()));
        case Qt::ForegroundRole:
            return st.GetTextColor() == 0 ? QVariant() : QVariant(UiQtColor(st.GetTextColor()));
        case Qt::FontRole: {
            QFont f = QApplication::font();
            if (!st.GetFontFace().empty())
                f.setFamily(UiQtFromCp1252(st.GetFontFace()));
            f.setPointSize(st.GetFontSize());
            f.setBold(st.GetBold());
            return f;
        }
        case Qt::ToolTipRole:
            return TipOf(st);
        case Qt::TextAlignmentRole: {
            int a = st.GetHorizontalAlignment();
            return static_cast<int>((a == GRID_ALIGN_RIGHT    ? Qt::AlignRight
                                     : a == GRID_ALIGN_CENTER ? Qt::AlignHCenter
                                                              : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !m_alive())
            return {};
        ROWCOL n = static_cast<ROWCOL>(section) + 1;
        if (role == Qt::ToolTipRole)
            return TipOf(o == Qt::Horizontal ? m_grid.ComposeStyleRowCol(0, n)
                                             : m_grid.ComposeStyleRowCol(n, 0));
        // A title cell covered from an earlier column shows its title there only.
        CGXRange cover;
        if (o == Qt::Horizontal && m_grid.GetCoveredCellsRowCol(0, n, cover) && cover.left < n)
            return QVariant(QString());
        std::string v = o == Qt::Horizontal ? m_grid.GetValueRowCol(0, n) : m_grid.GetValueRowCol(n, 0);
        return v.empty() ? QVariant(section + 1) : QVariant(UiQtFromCp1252(v));
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        if (!index.isValid() || !m_alive())
            return Qt::NoItemFlags;
        ROWCOL r = static_cast<ROWCOL>(index.row()) + 1, c = static_cast<ROWCOL>(index.column()) + 1;
        CGXStyle st = m_grid.ComposeStyleRowCol(r, c);
        Qt::ItemFlags f = Qt::ItemIsSelectable;
        if (st.GetEnabled())
            f |= Qt::ItemIsEnabled;
        UINT ctl = st.GetControl();
        // The built-in edits, and the program's own cell controls that take typing.
        bool builtIn = ctl >= GRID_CTRL_EDIT && ctl <= GRID_CTRL_HEADER;
        CGXControl *control = builtIn ? nullptr : m_grid.GetControl(r, c);
        bool editable = builtIn
                            ? ctl == GRID_CTRL_EDIT || ctl == GRID_CTRL_COMBOBOX || ctl == GRID_CTRL_RICHEDIT
                            : control && control->IsEditable();
        if (editable && !st.GetReadOnly() && m_grid.CanChangeCells())
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (role != Qt::EditRole || !m_alive())
            return false;
        ROWCOL r = static_cast<ROWCOL>(index.row()) + 1, c = static_cast<ROWCOL>(index.column()) + 1;
        // The person has finished the cell when Qt's editor commits: the text is
        // typed, then validated and stored as leaving the cell would; a refused text
        // is dropped and the cell keeps its stored value.
        bool ok = m_grid.UserEditCell(r, c, UiQtToCp1252Lines(value.toString())) &&
                  m_grid.TransferCurrentCell(TRUE);
        if (!ok && m_alive() && m_grid.IsActiveCurrentCell())
            m_grid.TransferCurrentCell(FALSE);
        if (m_alive())
            emit dataChanged(index, index);
        m_lastEditTaken = ok;
        return ok;
    }
    // Whether the grid took the text of the last commit.
    bool LastEditTaken() const { return m_lastEditTaken; }

private:
    // What the cell shows: its control's form of the value (a masked date with its
    // separators), else the value.
    std::string DisplayTextOf(ROWCOL r, ROWCOL c, const CGXStyle &st) const {
        UINT ctl = st.GetControl();
        bool builtIn = ctl >= GRID_CTRL_EDIT && ctl <= GRID_CTRL_HEADER;
        CGXControl *control = builtIn ? nullptr : m_grid.GetControl(r, c);
        return control ? control->GetDisplayText(st) : st.GetValue();
    }

    CGXGridCore &m_grid;
    std::function<bool()> m_alive;
    bool m_lastEditTaken = true;
};

// The keys that end a cell's entry and move on: the grid's own key handling decides where
// they lead (the next cell, the next line, or only the end of the entry).
bool IsMoveOnKey(const QKeyEvent &key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

UINT MoveOnVk(const QKeyEvent &key) {
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ? VK_TAB : VK_RETURN;
}

UINT MoveOnMods(const QKeyEvent &key) {
    return key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier) ? UI_MOD_SHIFT : 0;
}

// Combo-box cells edit with the cell's choice list.
class GridDelegate : public QStyledItemDelegate {
public:
    // `route` hands a key to the grid's own key handling, after the editor closed.
    using KeyRoute = std::function<void(UINT vk, UINT mods)>;
    GridDelegate(CGXGridCore &grid, GridModel &model, std::function<bool()> alive, KeyRoute route,
                 QObject *parent)
        : QStyledItemDelegate(parent), m_grid(grid), m_model(model), m_alive(std::move(alive)),
          m_route(std::move(route)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &opt,
                          const QModelIndex &index) const override {
        QWidget *editor = MakeEditor(parent, opt, index);
        if (editor && m_alive()) {
            MirrorTyping(editor, static_cast<ROWCOL>(index.row()) + 1,
                         static_cast<ROWCOL>(index.column()) + 1);
            // A combo's keys arrive at its line edit.
            if (auto *box = qobject_cast<QComboBox *>(editor); box && box->lineEdit())
                box->lineEdit()->installEventFilter(const_cast<GridDelegate *>(this));
        }
        return editor;
    }
    // The current cell of a drop-down shows its button, so that a person sees the cell opens
    // a list before clicking it.
    void PaintDropButton(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index) const {
        if (!(opt.state & QStyle::State_HasFocus) || !m_alive() || !(index.flags() & Qt::ItemIsEditable))
            return;
        const ROWCOL r = static_cast<ROWCOL>(index.row()) + 1, c = static_cast<ROWCOL>(index.column()) + 1;
        if (m_grid.ComposeStyleRowCol(r, c).GetControl() != GRID_CTRL_COMBOBOX &&
            !dynamic_cast<CGXComboBoxWnd *>(m_grid.GetControl(r, c)) && !HotSpotOf(m_grid, r, c))
            return;
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        const int w = std::min(opt.rect.height(), opt.rect.width() / 2);
        QStyleOptionButton button;
        button.rect = QRect(opt.rect.right() - w + 1, opt.rect.top(), w, opt.rect.height());
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = opt.palette;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, painter, opt.widget);
        button.rect = button.rect.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, painter, opt.widget);
    }
    QWidget *MakeEditor(QWidget *parent, const QStyleOptionViewItem &opt, const QModelIndex &index) const {
        if (m_alive()) {
            const ROWCOL r = static_cast<ROWCOL>(index.row()) + 1,
                         c = static_cast<ROWCOL>(index.column()) + 1;
            CGXStyle st = m_grid.ComposeStyleRowCol(r, c);
            if (HotSpotOf(m_grid, r, c)) {
                auto *line = new QLineEdit(parent);
                line->setProperty(kHotSpotRow, r);
                line->setProperty(kHotSpotCol, c);
                QAction *button = line->addAction(HotSpotIcon(), QLineEdit::TrailingPosition);
                QObject::connect(button, &QAction::triggered, line, [this, line] {
                    RouteToControl(line, [](CGXHotSpotEdit &edit) {
                        return edit.ClickButton(edit.GetRow(), edit.GetCol());
                    });
                });
                return line;
            }
            // A drop-down the grid registered itself is drawn as one too; a list-only one
            // takes only its items.
            auto *own = dynamic_cast<CGXComboBoxWnd *>(m_grid.GetControl(r, c));
            if (st.GetControl() == GRID_CTRL_COMBOBOX || own) {
                auto *box = new QComboBox(parent);
                box->setEditable(!own || !own->IsListOnly());
                box->addItems(UiQtFromCp1252(st.GetChoiceList()).split(QChar('\n'), Qt::SkipEmptyParts));
                return box;
            }
        }
        if (m_alive() &&
            IsRichCell(m_grid, static_cast<ROWCOL>(index.row()) + 1, static_cast<ROWCOL>(index.column()) + 1))
            return new QTextEdit(parent);
        return QStyledItemDelegate::createEditor(parent, opt, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *rich = qobject_cast<QTextEdit *>(editor)) {
            std::string value = UiQtToCp1252Lines(index.data(Qt::EditRole).toString());
            std::optional<UiRichText> model = IsRtfValue(value) ? RichTextOf(value) : std::nullopt;
            if (model)
                UiQtFillDocument(*rich->document(), *model);
            else
                rich->setPlainText(UiQtFromCp1252Lines(value));
            rich->moveCursor(QTextCursor::End);
            rich->document()->setModified(false); // filled, not yet typed into
            return;
        }
        // A plain value is edited as the cell shows it (a masked date with its separators,
        // which the cell's control skips as it takes the text back).
        // A combo cell starts with its text selected, so that typing replaces the choice
        // as it does in a plain cell.
        if (auto *box = qobject_cast<QComboBox *>(editor); box && box->lineEdit()) {
            box->setEditText(index.data(Qt::DisplayRole).toString());
            box->lineEdit()->selectAll();
            return;
        }
        auto *line = qobject_cast<QLineEdit *>(editor);
        std::string value = UiQtToCp1252Lines(index.data(Qt::EditRole).toString());
        if (line && !IsRtfValue(value)) {
            line->setText(index.data(Qt::DisplayRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        if (auto *rich = qobject_cast<QTextEdit *>(editor)) {
            // The cell stores RTF; its control checks it as it would a paste.
            model->setData(index, UiQtFromCp1252Lines(CellRtfOf(*rich)), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Keys typed into a hot-spot cell go to its control first; the rest (and what
    // the control does not take) to Qt's editing.
    bool eventFilter(QObject *obj, QEvent *e) override {
        // Return in a rich cell whose control ends its entry on Return: the cell is stored
        // and its editor closes, as Return does in a one-line cell. Tab in a rich cell
        // moves on as in any other.
        if (auto *rich = qobject_cast<QTextEdit *>(obj); rich && e->type() == QEvent::KeyPress && m_alive()) {
            auto &key = *static_cast<QKeyEvent *>(e);
            if (IsMoveOnKey(key) && rich->property(kCellRow).isValid()) {
                CGXControl *control =
                    m_grid.GetControl(rich->property(kCellRow).toUInt(), rich->property(kCellCol).toUInt());
                if (MoveOnVk(key) == VK_TAB || (control && control->EndsOnReturn()))
                    return MoveOn(rich, key);
            }
        }
        // A combo's line edit: its keys are the combo's. With its list open, the list takes them.
        if (auto *inner = qobject_cast<QLineEdit *>(obj);
            inner && e->type() == QEvent::KeyPress && m_alive()) {
            auto *box = qobject_cast<QComboBox *>(inner->parentWidget());
            if (box && box->property(kCellRow).isValid()) {
                auto &key = *static_cast<QKeyEvent *>(e);
                if (IsMoveOnKey(key) && !(box->view() && box->view()->isVisible()))
                    return MoveOn(box, key);
                return false;
            }
        }
        auto *line = qobject_cast<QLineEdit *>(obj);
        if (line && e->type() == QEvent::KeyPress && line->property(kHotSpotRow).isValid() && m_alive()) {
            auto &key = *static_cast<QKeyEvent *>(e);
            if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
                if (RouteToControl(line, [](CGXHotSpotEdit &edit) -> BOOL {
                        if (!edit.WantsKey(VK_RETURN))
                            return FALSE;
                        edit.OnChar('\r');
                        return TRUE;
                    }))
                    return true;
            } else if (UINT ch = HotSpotChar(key)) {
                if (RouteToControl(line, [ch](CGXHotSpotEdit &edit) { return edit.OnChar(ch); }))
                    return true;
            }
        }
        if (auto *editor = qobject_cast<QWidget *>(obj);
            editor && e->type() == QEvent::KeyPress && m_alive() && editor->property(kCellRow).isValid()) {
            auto &key = *static_cast<QKeyEvent *>(e);
            if (IsMoveOnKey(key))
                return MoveOn(editor, key);
        }
        return QStyledItemDelegate::eventFilter(obj, e);
    }
    // An editor closed without storing (Escape): the cell's editing ends without storing
    // too, so nothing typed reaches the cell later.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override {
        if (m_alive() && editor->property(kCellRow).isValid()) {
            const ROWCOL r = static_cast<ROWCOL>(index.row()) + 1,
                         c = static_cast<ROWCOL>(index.column()) + 1;
            if (m_grid.IsActiveCurrentCell() && m_grid.IsCurrentCell(r, c)) {
                BOOL old = m_grid.LockUpdate(TRUE);
                m_grid.TransferCurrentCell(FALSE);
                m_grid.LockUpdate(old);
            }
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Rich-text values are drawn with their formatting; the attachment mark as its picture.
    void paint(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index) const override {
        std::string value = UiQtToCp1252Lines(index.data(Qt::EditRole).toString());
        std::optional<UiRichText> model = IsRtfValue(value) ? RichTextOf(value) : std::nullopt;
        if (!model) {
            QStyledItemDelegate::paint(painter, opt, index);
            PaintDropButton(painter, opt, index);
            return;
        }
        QStyleOptionViewItem bare = opt;
        initStyleOption(&bare, index);
        bare.text.clear();
        QStyle *style = bare.widget ? bare.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, bare.widget);
        std::string first = model->Text().substr(0, model->Text().find('\r'));
        size_t mark = std::char_traits<char>::length(kAttachmentMark);
        QRect area = opt.rect.adjusted(2, 1, -2, -1);
        painter->save();
        painter->setClipRect(opt.rect);
        if (first.size() >= 7 && first.compare(first.size() - mark, mark, kAttachmentMark) == 0) {
            if (const QPixmap *pm = UiQtBitmap(kAttachmentBitmap))
                painter->drawPixmap(QRect(area.left(), area.top(), 18, 15), *pm);
        } else if (first != kAttachmentMark) {
            QTextDocument doc;
            UiQtFillDocument(doc, *model);
            doc.setDocumentMargin(0);
            painter->translate(area.topLeft());
            QAbstractTextDocumentLayout::PaintContext ctx;
            if (opt.state & QStyle::State_Selected)
                ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
            ctx.clip = QRectF(0, 0, area.width(), area.height());
            doc.documentLayout()->draw(painter, ctx);
        }
        painter->restore();
    }

private:
    // Tab or Return in an editor: the cell takes the text as leaving it would; when the grid
    // refused it the editor stays for a correction, else it closes and the grid's own key
    // handling moves on.
    bool MoveOn(QWidget *editor, const QKeyEvent &key) const {
        auto *self = const_cast<GridDelegate *>(this);
        QPointer<QWidget> guard(editor);
        emit self->commitData(editor);
        if (!guard || !m_alive())
            return true;
        if (!m_model.LastEditTaken())
            return true;
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        const UINT vk = MoveOnVk(key), mods = MoveOnMods(key);
        if (m_route)
            QTimer::singleShot(0, self, [route = m_route, vk, mods] { route(vk, mods); });
        return true;
    }

    static constexpr const char *kHotSpotRow = "vlHotSpotRow";
    static constexpr const char *kHotSpotCol = "vlHotSpotCol";
    static constexpr const char *kCellRow = "vlCellRow";
    static constexpr const char *kCellCol = "vlCellCol";
    // A rich editor's text as the cell stores it; the document's last paragraph mark is
    // not part of the cell's text.
    static std::string CellRtfOf(QTextEdit &rich) {
        UiRichText text = UiQtReadDocument(*rich.document(), UiRichText().DefaultFormat());
        LONG end = text.Length();
        if (end > 0 && text.Text().back() == '\r')
            --end;
        return UiWriteRtf(text, 0, end, true);
    }
    // What a person types into an editor reaches the cell's control at once, as it would
    // in a control of the cell's own: the window sees the change (Save is offered) and a
    // command run before the cell is left stores the text.
    void MirrorTyping(QWidget *editor, ROWCOL r, ROWCOL c) const {
        editor->setProperty(kCellRow, r);
        editor->setProperty(kCellCol, c);
        auto typed = [this, r, c](const std::string &text) {
            if (!m_alive())
                return;
            BOOL old = m_grid.LockUpdate(TRUE); // a refill would close the editor
            // Each text is taken from the cell's stored value, as the one text a commit
            // hands over would be: a control that divides text into terms keeps the stored
            // terms whole.
            if ((m_grid.IsCurrentCell(r, c) || m_grid.SetCurrentCell(r, c)) && m_grid.StartEditing())
                if (CGXControl *control = m_grid.GetControl(r, c)) {
                    control->Init(r, c);
                    control->SetValue(text);
                }
            m_grid.LockUpdate(old);
        };
        if (auto *rich = qobject_cast<QTextEdit *>(editor)) {
            QObject::connect(rich, &QTextEdit::textChanged, rich, [rich, typed] {
                if (rich->document()->isModified())
                    typed(CellRtfOf(*rich));
            });
            return;
        }
        QLineEdit *line = qobject_cast<QLineEdit *>(editor);
        if (auto *box = qobject_cast<QComboBox *>(editor))
            line = box->lineEdit();
        if (line)
            QObject::connect(line, &QLineEdit::textEdited, line,
                             [typed](const QString &text) { typed(UiQtToCp1252(text)); });
    }
    // Gives the cell control of a hot-spot editor the editor's text and selection,
    // runs `fn` on it with the cell being edited, and shows the control's text and
    // caret again. Screen updates of the grid wait meanwhile, since a refill would
    // close the editor. The result is fn's (false when the cell cannot be edited).
    bool RouteToControl(QLineEdit *line, const std::function<BOOL(CGXHotSpotEdit &)> &fn) const {
        const ROWCOL r = line->property(kHotSpotRow).toUInt(), c = line->property(kHotSpotCol).toUInt();
        CGXHotSpotEdit *edit = m_alive() ? HotSpotOf(m_grid, r, c) : nullptr;
        if (!edit)
            return false;
        QPointer<QLineEdit> guard(line);
        BOOL old = m_grid.LockUpdate(TRUE);
        bool handled = false;
        if (m_grid.SetCurrentCell(r, c) && m_grid.StartEditing()) {
            const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
            edit->SetValue(UiQtToCp1252(line->text()));
            edit->SetSel(start, start + length);
            handled = fn(*edit) != FALSE;
            if (guard && m_alive() && HotSpotOf(m_grid, r, c) == edit) {
                std::string text;
                edit->GetValue(text);
                int from = 0, to = 0;
                edit->GetSel(from, to);
                if (line->text() != UiQtFromCp1252(text))
                    line->setText(UiQtFromCp1252(text));
                line->setSelection(from, to - from);
            }
        }
        if (m_alive())
            m_grid.LockUpdate(old);
        return handled;
    }
    CGXGridCore &m_grid;
    GridModel &m_model;
    std::function<bool()> m_alive;
    KeyRoute m_route;
};

class GridPeer : public UiQtPeer {
public:
    GridPeer(CWnd &wnd, CGXGridCore &grid, QTableView *view)
        : UiQtPeer(wnd, view), m_grid(grid), m_view(view) {
        // The model and the delegate belong to the view, which Qt deletes later than this
        // peer: they reach the peer only while its token lives.
        std::weak_ptr<bool> token = m_token;
        auto alive = [this, token] { return !token.expired() && Alive(); };
        m_model = new GridModel(grid, alive);
        m_model->setParent(view);
        view->setModel(m_model);
        auto route = [this, alive](UINT vk, UINT mods) {
            if (!alive())
                return;
            FromUser([this, vk, mods] { m_grid.UserKey(vk, mods); });
            Resync();
            // The closed editor took Qt's focus with it: the grid that keeps the window's
            // focus takes the next keys.
            if (Alive() && CWnd::GetFocus() == &m_wnd && !m_view->hasFocus())
                m_view->setFocus(Qt::OtherFocusReason);
        };
        view->setItemDelegate(new GridDelegate(grid, *m_model, alive, route, view));
        // Tab and Return on a cell that is not being edited go to the grid too.
        m_keyHook.filter = [this, route](QEvent *e) {
            if (e->type() != QEvent::KeyPress || m_updating || !Alive())
                return false;
            auto &key = *static_cast<QKeyEvent *>(e);
            // A read-only grid (a reference list) has no cell to type a blank into or to
            // clear: Space and Delete are the grid's own keys there (a list marks the
            // current row, or deletes the selected references).
            if ((key.key() == Qt::Key_Space || key.key() == Qt::Key_Delete) &&
                !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_grid.IsReadOnly() &&
                QApplication::focusWidget() == m_view) {
                route(key.key() == Qt::Key_Space ? VK_SPACE : VK_DELETE,
                      key.modifiers() & Qt::ShiftModifier ? UI_MOD_SHIFT : 0);
                return true;
            }
            // Keys an open editor passed on are its own business.
            if (!IsMoveOnKey(key) || QApplication::focusWidget() != m_view)
                return false;
            route(MoveOnVk(key), MoveOnMods(key));
            return true;
        };
        view->installEventFilter(&m_keyHook);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->viewport()->setAcceptDrops(true);
        m_dropHook.filter = [this](QEvent *e) { return OnViewportEvent(e); };
        view->viewport()->installEventFilter(&m_dropHook);
        // A right click reaches the grid at the matching point of its own cells, which
        // shows the window's context menu there.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, Ctx(), [this](const QPoint &pos) {
            QModelIndex index = m_view->indexAt(pos);
            if (m_updating || !index.isValid() || !Alive())
                return;
            const ROWCOL r = static_cast<ROWCOL>(index.row()) + 1,
                         c = static_cast<ROWCOL>(index.column()) + 1;
            QRect visual = m_view->visualRect(index);
            CRect cell = m_grid.CalcRectFromRowCol(r, c);
            CPoint pt{cell.left + (pos.x() - visual.left()), cell.top + (pos.y() - visual.top())};
            UINT mods = Mods();
            FromUser([this, r, c, pt, mods] { m_grid.UserRightClick(r, c, pt, mods); });
            Resync();
        });
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, Ctx(),
                         [this](const QModelIndex &now, const QModelIndex &) {
                             if (m_updating || !now.isValid())
                                 return;
                             ROWCOL r = static_cast<ROWCOL>(now.row()) + 1,
                                    c = static_cast<ROWCOL>(now.column()) + 1;
                             if (m_grid.IsCurrentCell(r, c))
                                 return;
                             FromUser([this, r, c] { m_grid.SetCurrentCell(r, c); });
                             Resync();
                         });
        // A click on a column title reaches the grid as a click on row 0 (lists sort by it).
        view->horizontalHeader()->setSectionsClickable(true);
        QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, Ctx(), [this](int col) {
            if (m_updating)
                return;
            const ROWCOL c = static_cast<ROWCOL>(col) + 1;
            const UINT mods = Mods();
            FromUser([this, c, mods] { m_grid.UserClick(0, c, mods); });
            Resync();
        });
        QObject::connect(
            view->horizontalHeader(), &QHeaderView::sectionResized, Ctx(), [this](int col, int, int w) {
                if (m_updating)
                    return;
                FromUser([this, col, w] { m_grid.UserResizeCol(static_cast<ROWCOL>(col) + 1, w); });
            });
    }

    ~GridPeer() override {
        m_dying = true; // the grid model may be gone already
        m_token.reset();
        if (m_model)
            m_model->Reset(); // the view, deleted later, shows no rows of a grid that is gone
    }

protected:
    // Drags over the cells arrive at the view's viewport.
    bool OnViewportEvent(QEvent *e) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            // A click gives the clicked pane's view the frame's commands.
            FromUser([this] { UiInput::ActivateViewAround(&m_wnd); });
            auto *me = static_cast<QMouseEvent *>(e);
            m_pressed = QPersistentModelIndex();
            const QModelIndex i = m_view->indexAt(me->position().toPoint());
            // A right press is the grid's alone: the view would make the cell under it
            // current and draw it selected while the grid's selection stays, so a command
            // of the context menu would act on rows other than those shown. The grid's
            // handler moves the current cell where it wants one; the context menu event
            // follows the press all the same.
            if (me->button() == Qt::RightButton && i.isValid()) {
                m_view->setFocus(Qt::MouseFocusReason);
                return true;
            }
            if (me->button() != Qt::LeftButton || !i.isValid() || m_updating || !Alive())
                return false;
            // The grid decides the selection, with the keys held at the press; the view's
            // own selection follows it once the view is done with the click. A plain
            // press on a selected row waits for the release: it may start a drag of the
            // rows selected.
            const UINT mods = EventMods(*me);
            const ROWCOL r = static_cast<ROWCOL>(i.row()) + 1, c = static_cast<ROWCOL>(i.column()) + 1;
            if (!mods && m_grid.IsSelected(r, c))
                m_pressed = i;
            else
                FromUser([this, r, c, mods] { m_grid.UserClick(r, c, mods); });
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() != Qt::LeftButton)
                return false;
            const QModelIndex i = m_view->indexAt(me->position().toPoint());
            if (m_pressed.isValid() && i == m_pressed && !m_updating && Alive()) {
                const ROWCOL r = static_cast<ROWCOL>(i.row()) + 1, c = static_cast<ROWCOL>(i.column()) + 1;
                FromUser([this, r, c] { m_grid.UserClick(r, c, 0); });
            }
            m_pressed = QPersistentModelIndex();
            // After the view's own handling of the release: its selection is the grid's.
            QTimer::singleShot(0, Ctx(), [this] { SyncSelection(); });
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // Taken from the event, not the view's signal: the first click refills the
            // view, after which the view no longer pairs the two clicks.
            auto *me = static_cast<QMouseEvent *>(e);
            QModelIndex i = m_view->indexAt(me->position().toPoint());
            if (me->button() == Qt::LeftButton && i.isValid() && !m_updating && Alive()) {
                ROWCOL r = static_cast<ROWCOL>(i.row()) + 1, c = static_cast<ROWCOL>(i.column()) + 1;
                UINT mods = Mods();
                FromUser([this, r, c, mods] { m_grid.UserDoubleClick(r, c, mods); });
                // An editable cell opens its editor (a combo box shows its list), as the
                // view's own pairing of the clicks may have been lost to a refill.
                const QModelIndex again = m_model ? m_model->index(i.row(), i.column()) : QModelIndex();
                if (Alive() && again.isValid() && (m_model->flags(again) & Qt::ItemIsEditable) &&
                    QApplication::focusWidget() == m_view) { // no editor open yet
                    m_view->setCurrentIndex(again);
                    m_view->edit(again);
                }
            }
            return false; // the view's own handling follows (an editable cell opens its editor)
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return OnDrag(static_cast<QDropEvent *>(e));
        case QEvent::DragLeave:
            if (COleDropTarget *target = UiDragDrop::Instance().TargetOf(m_wnd.GetSafeHwnd()))
                FromUser([this, target] { target->OnDragLeave(&m_wnd); });
            return true;
        default:
            return false;
        }
    }

    void OnContent() override {
        if (m_grid.IsLockUpdate())
            return;
        m_model->Reset();
        m_view->clearSpans();
        for (const CGXRange &cover : m_grid.GetParam()->m_covered)
            if (cover.top >= 1 && cover.left >= 1)
                m_view->setSpan(static_cast<int>(cover.top) - 1, static_cast<int>(cover.left) - 1,
                                static_cast<int>(cover.bottom - cover.top + 1),
                                static_cast<int>(cover.right - cover.left + 1));
        // Sizes: the defaults for all, then only the rows and columns that differ, so
        // that a long list costs no more than its exceptions.
        const CGXGridParam &param = *m_grid.GetParam();
        m_view->horizontalHeader()->setDefaultSectionSize(param.m_nDefaultColWidth);
        m_view->verticalHeader()->setDefaultSectionSize(param.m_nDefaultRowHeight);
        for (const auto &[c, w] : param.m_colWidths)
            if (c >= 1 && c <= m_grid.GetColCount())
                m_view->setColumnWidth(static_cast<int>(c) - 1, w);
        for (const auto &[r, h] : param.m_rowHeights)
            if (r >= 1 && r <= m_grid.GetRowCount())
                m_view->setRowHeight(static_cast<int>(r) - 1, h);
        for (ROWCOL c : param.m_hiddenCols)
            if (c >= 1 && c <= m_grid.GetColCount())
                m_view->setColumnHidden(static_cast<int>(c) - 1, true);
        for (ROWCOL r : param.m_hiddenRows)
            if (r >= 1 && r <= m_grid.GetRowCount())
                m_view->setRowHidden(static_cast<int>(r) - 1, true);
        m_view->verticalHeader()->setVisible(m_grid.GetColWidth(0) > 0);
        m_view->horizontalHeader()->setVisible(m_grid.GetRowHeight(0) > 0);
        ShowSelection();
    }

private:
    // Only the current cell and the selection, without refilling the view (which
    // would end a click or double click the view is in the middle of).
    void SyncSelection() {
        if (m_updating || !Alive())
            return;
        m_updating = true;
        ShowSelection();
        m_updating = false;
    }
    void ShowSelection() {
        ROWCOL r, c;
        if (m_grid.GetCurrentCell(r, c) && r >= 1 && c >= 1)
            m_view->selectionModel()->setCurrentIndex(
                m_model->index(static_cast<int>(r) - 1, static_cast<int>(c) - 1),
                QItemSelectionModel::NoUpdate);
        QItemSelection sel;
        for (ROWCOL row : m_grid.GetSelectedRows())
            for (ROWCOL col = 1; col <= m_grid.GetColCount(); ++col)
                if (m_grid.IsSelected(row, col))
                    sel.select(m_model->index(static_cast<int>(row) - 1, static_cast<int>(col) - 1),
                               m_model->index(static_cast<int>(row) - 1, static_cast<int>(col) - 1));
        m_view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    }
    // A drag over the grid from anywhere on screen goes to the grid's drop target with
    // its RTF and text, at the matching point of the grid's own cells.
    bool OnDrag(QDropEvent *e) {
        COleDropTarget *target = UiDragDrop::Instance().TargetOf(m_wnd.GetSafeHwnd());
        QPoint pos = e->position().toPoint();
        QModelIndex index = m_view->indexAt(pos);
        if (!target || !index.isValid() || !Alive()) {
            e->ignore();
            return true;
        }
        auto source = std::make_shared<COleDataSource>();
        const QMimeData *mime = e->mimeData();
        for (const char *rtfType : {"text/rtf", "application/rtf", "text/richtext"})
            if (mime->hasFormat(rtfType)) {
                QByteArray rtf = mime->data(rtfType);
                source->CacheText(RegisterClipboardFormat(CF_RTF_NAME),
                                  std::string(rtf.constData(), rtf.size()));
                break;
            }
        if (mime->hasText())
            source->CacheText(CF_TEXT, UiQtToCp1252(mime->text()));
        COleDataObject data;
        data.Attach(source);
        QRect visual = m_view->visualRect(index);
        CRect cell = m_grid.CalcRectFromRowCol(static_cast<ROWCOL>(index.row()) + 1,
                                               static_cast<ROWCOL>(index.column()) + 1);
        CPoint pt{cell.left + (pos.x() - visual.left()), cell.top + (pos.y() - visual.top())};
        DWORD keys = MK_LBUTTON | (e->modifiers() & Qt::ControlModifier ? MK_CONTROL : 0);
        DWORD effect = DROPEFFECT_NONE;
        bool dropped = false;
        FromUser([&] {
            if (e->type() == QEvent::Drop) {
                effect = keys & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
                dropped = target->OnDrop(&m_wnd, &data, effect, pt) != FALSE;
            } else if (e->type() == QEvent::DragEnter) {
                effect = target->OnDragEnter(&m_wnd, &data, keys, pt);
            } else {
                effect = target->OnDragOver(&m_wnd, &data, keys, pt);
            }
        });
        bool accepted = e->type() == QEvent::Drop ? dropped : effect != DROPEFFECT_NONE;
        if (accepted) {
            e->setDropAction(effect & DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        if (e->type() == QEvent::Drop)
            Resync();
        return true;
    }
    void Resync() {
        if (!m_updating && Alive())
            Update(UiPeerChange::Content);
    }
    CGXGridCore &m_grid;
    QTableView *m_view;
    QPointer<GridModel> m_model; // owned by the view
    std::shared_ptr<bool> m_token = std::make_shared<bool>(true);
    UiQtHook m_dropHook;
    UiQtHook m_keyHook;
    QPersistentModelIndex m_pressed; // a plain press on a selected cell, clicked at its release
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateGridPeer(CWnd &wnd) {
    auto *grid = dynamic_cast<CGXGridCore *>(&wnd);
    if (!grid)
        return nullptr;
    return std::make_unique<GridPeer>(wnd, *grid, new QTableView);
}
