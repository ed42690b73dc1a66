// Peers of the controls: static text, edit, buttons (push, check, radio, group),
// combo box, list box, list view, tree, tab, spin button, progress bar and date
// picker. A person's input calls the controls' User... operations (or the typing
// path a script uses), which send the parent its notifications; the peer then copies
// the control's state back, so the layer always decides.
#include "ui_qt_peer.h"
#include "ui_qt_text.h"

#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_hotkey.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace {

bool CtrlHeld() {
    return QApplication::keyboardModifiers() & Qt::ControlModifier;
}

// A static text shows '&' as written; a mnemonic '&' has no meaning on a label without buddy.
QString LabelText(const std::string &text) {
    QString s = UiQtFromCp1252Lines(text);
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QChar('&'));
    s.replace(QChar('\x01'), QChar('&'));
    return s;
}

class ControlPeer : public UiQtPeer {
public:
    using UiQtPeer::UiQtPeer;

protected:
    // A person's input, then the control's state copied back (the layer may refuse).
    void Input(const std::function<void()> &fn, UiPeerChange resync = UiPeerChange::Content) {
        if (m_updating)
            return; // a signal of our own mirroring, not a person's input
        FromUser(fn);
        if (Alive())
            Update(resync);
    }
    // A single-choice list whose highlight Qt moved: arrow keys choose the row they land on,
    // as a click does (a click reports itself when the button comes up); a click on empty
    // space leaves the window's choice standing and shows it again, so that OK never takes
    // a row other than the one highlighted.
    void FollowSingleChoice(int shown, int chosen, const std::function<void(int)> &choose) {
        if (shown < 0) {
            if (chosen >= 0)
                Update(UiPeerChange::Content);
            return;
        }
        if (shown != chosen && QApplication::mouseButtons() == Qt::NoButton)
            Input([&choose, shown] { choose(shown); });
    }
};

class StaticPeer : public ControlPeer {
public:
    StaticPeer(CWnd &w, QLabel *l) : ControlPeer(w, l), m_label(l) { l->setWordWrap(true); }

protected:
    void OnText() override {
        if (Type() == SS_ICON)
            ShowIcon();
        else if (Type() == SS_BITMAP)
            ShowPicture(true);
        else
            m_label->setText(LabelText(m_wnd.GetWindowText()));
    }
    void OnStyle() override {
        ControlPeer::OnStyle();
        if (Type() == SS_ICON) {
            ShowIcon();
            return;
        }
        if (Type() == SS_BITMAP) {
            m_label->setFrameStyle((m_wnd.GetStyle() & SS_SUNKEN) ? QFrame::Panel | QFrame::Sunken
                                                                  : QFrame::NoFrame);
            ShowPicture(true);
            return;
        }
        DWORD align = m_wnd.GetStyle() & 0x3;
        m_label->setAlignment((align == SS_CENTER  ? Qt::AlignHCenter
                               : align == SS_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft) |
                              Qt::AlignTop);
    }
    void OnGeometry() override {
        ControlPeer::OnGeometry();
        if (Type() == SS_BITMAP)
            ShowPicture(false);
    }

private:
    DWORD Type() const { return m_wnd.GetStyle() & SS_TYPEMASK; }
    // The image the text names, filling the control.
    void ShowPicture(bool reload) {
        if (reload || m_picture.isNull())
            m_picture = UiQtImage(m_wnd.GetWindowText());
        m_label->setWordWrap(false);
        m_label->setAlignment(Qt::AlignCenter);
        if (m_picture.isNull()) {
            m_label->clear();
            return;
        }
        const QSize room = m_label->contentsRect().size();
        if (room.width() <= 0 || room.height() <= 0)
            return;
        // Filled to the frame with the image's proportions kept; what stands over is cut
        // off evenly on both sides.
        const QPixmap scaled =
            m_picture.scaled(room, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_label->setPixmap(scaled.copy((scaled.width() - room.width()) / 2,
                                       (scaled.height() - room.height()) / 2, room.width(), room.height()));
    }
    // The system icon the text names, at the icon size of message boxes.
    void ShowIcon() {
        static const std::map<std::string, QStyle::StandardPixmap> kIcons = {
            {"warning", QStyle::SP_MessageBoxWarning},
            {"error", QStyle::SP_MessageBoxCritical},
            {"information", QStyle::SP_MessageBoxInformation},
            {"question", QStyle::SP_MessageBoxQuestion}};
        const auto it = kIcons.find(m_wnd.GetWindowText());
        if (it == kIcons.end()) {
            m_label->clear();
            return;
        }
        const int size = m_label->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, m_label);
        m_label->setPixmap(m_label->style()->standardIcon(it->second, nullptr, m_label).pixmap(size, size));
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QLabel *m_label;
    QPixmap m_picture;
};

class LineEditPeer : public ControlPeer {
public:
    LineEditPeer(CEdit &e, QLineEdit *w) : ControlPeer(e, w), m_edit(e), m_line(w) {
        QObject::connect(w, &QLineEdit::textEdited, Ctx(), [this](const QString &typed) {
            // The edit's styles shape typing as the control's own key handling does.
            QString t = typed;
            if (m_edit.GetStyle() & ES_UPPERCASE)
                t = t.toUpper();
            else if (m_edit.GetStyle() & ES_LOWERCASE)
                t = t.toLower();
            Input(
                [this, t] {
                    m_edit.SetSel(0, -1);
                    m_edit.ReplaceSel(UiQtToCp1252(t), TRUE);
                },
                UiPeerChange::Text);
        });
    }

protected:
    void OnText() override {
        QString t = UiQtFromCp1252(m_edit.GetWindowText());
        if (m_line->text() != t)
            m_line->setText(t);
    }
    void OnStyle() override {
        ControlPeer::OnStyle();
        m_line->setReadOnly(m_edit.IsReadOnly());
        m_line->setEchoMode(m_edit.GetStyle() & ES_PASSWORD ? QLineEdit::Password : QLineEdit::Normal);
        m_line->setMaxLength(m_edit.GetLimitText());
        bool digits = m_edit.GetStyle() & ES_NUMBER;
        if (digits && !m_line->validator())
            m_line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_line));
        else if (!digits && m_line->validator())
            m_line->setValidator(nullptr);
    }
    void OnContent() override { OnStyle(); }
    void OnFocus() override {
        ControlPeer::OnFocus();
        // A field given the focus with its text selected (a dialog offering a value to type
        // over) shows that selection.
        int start = 0, end = 0;
        m_edit.GetSel(start, end);
        if (CWnd::GetFocus() == &m_edit && end > start)
            m_line->setSelection(start, end - start);
    }

private:
    CEdit &m_edit;
    QLineEdit *m_line;
};

class MultiEditPeer : public ControlPeer {
public:
    MultiEditPeer(CEdit &e, QPlainTextEdit *w) : ControlPeer(e, w), m_edit(e), m_text(w) {
        QObject::connect(w, &QPlainTextEdit::textChanged, Ctx(), [this] {
            if (m_updating)
                return;
            QString t = m_text->toPlainText();
            if (t.size() > m_edit.GetLimitText()) { // over the limit: the control keeps its text
                Update(UiPeerChange::Text);
                return;
            }
            Input(
                [this, t] {
                    m_edit.SetSel(0, -1);
                    m_edit.ReplaceSel(UiQtToCp1252Lines(t), TRUE);
                },
                UiPeerChange::Text);
        });
    }

protected:
    void OnText() override {
        QString t = UiQtFromCp1252Lines(m_edit.GetWindowText());
        if (m_text->toPlainText() != t)
            m_text->setPlainText(t);
    }
    void OnStyle() override {
        ControlPeer::OnStyle();
        m_text->setReadOnly(m_edit.IsReadOnly());
    }

private:
    CEdit &m_edit;
    QPlainTextEdit *m_text;
};

class ButtonPeer : public ControlPeer {
public:
    ButtonPeer(CButton &b, QAbstractButton *w) : ControlPeer(b, w), m_button(b), m_ab(w) {
        QObject::connect(w, &QAbstractButton::clicked, Ctx(),
                         [this] { Input([this] { m_button.Click(); }); });
    }

protected:
    void OnText() override { m_ab->setText(UiQtFromCp1252(m_button.GetWindowText())); }
    void OnStyle() override {
        ControlPeer::OnStyle();
        if (auto *p = qobject_cast<QPushButton *>(m_ab))
            p->setDefault(m_button.GetButtonStyle() == BS_DEFPUSHBUTTON);
    }
    void OnContent() override {
        if (auto *c = qobject_cast<QCheckBox *>(m_ab)) {
            int check = m_button.GetCheck();
            c->setCheckState(check == BST_CHECKED         ? Qt::Checked
                             : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
        } else if (m_ab->isCheckable()) {
            m_ab->setChecked(m_button.GetCheck() == BST_CHECKED);
        }
    }

private:
    CButton &m_button;
    QAbstractButton *m_ab;
};

class GroupBoxPeer : public ControlPeer {
public:
    GroupBoxPeer(CWnd &w, QGroupBox *g) : ControlPeer(w, g), m_group(g) {}

protected:
    void OnText() override { m_group->setTitle(UiQtFromCp1252(m_wnd.GetWindowText())); }

private:
    QGroupBox *m_group;
};

class ComboPeer : public ControlPeer {
public:
    ComboPeer(CComboBox &c, QComboBox *w) : ControlPeer(c, w), m_combo(c), m_box(w) {
        m_box->setEditable(!c.IsDropDownList());
        m_box->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(w, &QComboBox::activated, Ctx(),
                         [this](int i) { Input([this, i] { m_combo.UserSelect(i); }); });
        if (QLineEdit *le = m_box->lineEdit())
            QObject::connect(le, &QLineEdit::textEdited, Ctx(), [this](const QString &t) {
                Input([this, t] { m_combo.UserType(UiQtToCp1252(t)); }, UiPeerChange::Text);
            });
    }

protected:
    void OnContent() override {
        QStringList items;
        for (int i = 0; i < m_combo.GetCount(); ++i)
            items << UiQtFromCp1252(m_combo.GetLBText(i));
        QStringList now;
        for (int i = 0; i < m_box->count(); ++i)
            now << m_box->itemText(i);
        if (now != items) {
            m_box->clear();
            m_box->addItems(items);
        }
        m_box->setCurrentIndex(m_combo.GetCurSel());
        OnText();
    }
    // A combo box's rectangle includes its dropped-down list; the closed box is one line high.
    void OnGeometry() override {
        ControlPeer::OnGeometry();
        m_box->resize(m_box->width(), std::min(m_box->height(), m_box->sizeHint().height()));
    }
    // An editable combo box given the focus selects its text, to be typed over.
    void OnFocus() override {
        ControlPeer::OnFocus();
        if (CWnd::GetFocus() == &m_combo && m_box->lineEdit())
            m_box->lineEdit()->selectAll();
    }
    void OnText() override {
        if (m_box->isEditable()) {
            QString t = UiQtFromCp1252(m_combo.GetWindowText());
            if (m_box->currentText() != t)
                m_box->setEditText(t);
        }
    }

private:
    CComboBox &m_combo;
    QComboBox *m_box;
};

class ListBoxPeer : public ControlPeer {
public:
    ListBoxPeer(CListBox &l, QListWidget *w) : ControlPeer(l, w), m_list(l), m_w(w) {
        QObject::connect(w, &QListWidget::itemClicked, Ctx(), [this](QListWidgetItem *item) {
            int row = m_w->row(item);
            Input([this, row] { m_list.UserSelect(row, CtrlHeld()); });
        });
        QObject::connect(w, &QListWidget::itemDoubleClicked, Ctx(), [this](QListWidgetItem *item) {
            int row = m_w->row(item);
            Input([this, row] { m_list.UserDoubleClick(row); });
        });
        QObject::connect(w, &QListWidget::itemSelectionChanged, Ctx(), [this] {
            if (m_updating || m_list.IsMultiSelect())
                return;
            const QList<QListWidgetItem *> sel = m_w->selectedItems();
            FollowSingleChoice(sel.isEmpty() ? -1 : m_w->row(sel.front()), m_list.GetCurSel(),
                               [this](int row) { m_list.UserSelect(row); });
        });
    }

protected:
    void OnContent() override {
        m_w->setSelectionMode(m_list.IsMultiSelect() ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
        QStringList items;
        for (int i = 0; i < m_list.GetCount(); ++i)
            items << UiQtFromCp1252(m_list.GetText(i));
        bool same = m_w->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i)
            same = m_w->item(i)->text() == items[i];
        if (!same) {
            m_w->clear();
            m_w->addItems(items);
        }
        for (int i = 0; i < m_w->count(); ++i)
            m_w->item(i)->setSelected(m_list.GetSel(i) > 0);
        if (!m_list.IsMultiSelect() && m_list.GetCurSel() >= 0)
            m_w->setCurrentRow(m_list.GetCurSel(), QItemSelectionModel::NoUpdate);
    }

private:
    CListBox &m_list;
    QListWidget *m_w;
};

class ListViewPeer : public ControlPeer {
public:
    ListViewPeer(CListCtrl &l, QTreeWidget *w) : ControlPeer(l, w), m_list(l), m_w(w) {
        w->setRootIsDecorated(false);
        w->setUniformRowHeights(true);
        QObject::connect(w, &QTreeWidget::itemClicked, Ctx(), [this](QTreeWidgetItem *item, int) {
            int row = m_w->indexOfTopLevelItem(item);
            Input([this, row] { m_list.UserSelect(row, CtrlHeld()); });
        });
        QObject::connect(w, &QTreeWidget::itemDoubleClicked, Ctx(), [this](QTreeWidgetItem *item, int) {
            int row = m_w->indexOfTopLevelItem(item);
            Input([this, row] { m_list.UserDoubleClick(row); });
        });
        QObject::connect(w, &QTreeWidget::itemSelectionChanged, Ctx(), [this] {
            if (m_updating || !(m_list.GetStyle() & LVS_SINGLESEL))
                return;
            const QList<QTreeWidgetItem *> sel = m_w->selectedItems();
            FollowSingleChoice(sel.isEmpty() ? -1 : m_w->indexOfTopLevelItem(sel.front()),
                               m_list.GetNextItem(-1, LVNI_SELECTED),
                               [this](int row) { m_list.UserSelect(row); });
        });
        QObject::connect(w, &QTreeWidget::itemChanged, Ctx(), [this](QTreeWidgetItem *item, int col) {
            if (m_updating || col != 0 || !(m_list.GetExtendedStyle() & LVS_EX_CHECKBOXES))
                return;
            int row = m_w->indexOfTopLevelItem(item);
            bool on = item->checkState(0) == Qt::Checked;
            Input([this, row, on] { m_list.SetCheck(row, on); });
        });
        // The owner sorts on a header click; the header shows the owner's sort arrow.
        w->header()->setSectionsClickable(true);
        QObject::connect(w->header(), &QHeaderView::sectionClicked, Ctx(), [this](int section) {
            Input([this, section] { m_list.UserColumnClick(section); });
        });
    }

protected:
    // A typed character is offered to the window's key handling first (a term list moves
    // it into its search box); a character nobody takes is the list's own type-ahead.
    bool OnEvent(QEvent *e) override {
        if (e->type() == QEvent::KeyPress && !m_updating && Alive()) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QString text = k->text();
            if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 &&
                text[0].isPrint() && text[0] != QChar(' ')) {
                const std::string ch = UiQtToCp1252(text);
                BOOL taken = FALSE;
                FromUser([&] {
                    if (!ch.empty())
                        taken = UiInput::Deliver(&m_list, WM_CHAR, static_cast<unsigned char>(ch[0]));
                });
                if (taken)
                    return true;
            }
        }
        return ControlPeer::OnEvent(e);
    }
    void OnContent() override {
        int cols = std::max(1, m_list.GetColumnCount());
        QStringList heads;
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            heads << UiQtFromCp1252(m_list.GetColumnText(c));
        m_w->setColumnCount(cols);
        m_w->setHeaderLabels(heads);
        m_w->setHeaderHidden(!(m_list.GetStyle() & LVS_REPORT) || heads.isEmpty());
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            if (m_list.GetColumnWidth(c) > 0)
                m_w->setColumnWidth(c, m_list.GetColumnWidth(c));
        m_w->setSelectionMode(m_list.GetStyle() & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                                                : QAbstractItemView::MultiSelection);
        while (m_w->topLevelItemCount() > m_list.GetItemCount())
            delete m_w->takeTopLevelItem(m_w->topLevelItemCount() - 1);
        while (m_w->topLevelItemCount() < m_list.GetItemCount())
            m_w->addTopLevelItem(new QTreeWidgetItem);
        bool checks = m_list.GetExtendedStyle() & LVS_EX_CHECKBOXES;
        for (int r = 0; r < m_list.GetItemCount(); ++r) {
            QTreeWidgetItem *item = m_w->topLevelItem(r);
            for (int c = 0; c < cols; ++c)
                item->setText(c, UiQtFromCp1252(m_list.GetItemText(r, c)));
            if (checks)
                item->setCheckState(0, m_list.GetCheck(r) ? Qt::Checked : Qt::Unchecked);
            item->setSelected(m_list.GetItemState(r, LVIS_SELECTED) != 0);
        }
        const int sortColumn = m_list.GetSortColumn();
        const bool ascending = m_list.IsSortAscending();
        m_w->header()->setSortIndicatorShown(sortColumn >= 0);
        if (sortColumn >= 0)
            m_w->header()->setSortIndicator(sortColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        // A new order keeps the selected row in sight.
        if (sortColumn != m_shownSort || ascending != m_shownAscending) {
            m_shownSort = sortColumn;
            m_shownAscending = ascending;
            const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
            if (selected >= 0)
                m_w->scrollToItem(m_w->topLevelItem(selected));
        }
    }

private:
    CListCtrl &m_list;
    QTreeWidget *m_w;
    int m_shownSort = -1;
    bool m_shownAscending = true;
};

class TreePeer : public ControlPeer {
public:
    TreePeer(CTreeCtrl &t, QTreeWidget *w) : ControlPeer(t, w), m_tree(t), m_w(w) {
        w->setHeaderHidden(true);
        QObject::connect(w, &QTreeWidget::itemClicked, Ctx(), [this](QTreeWidgetItem *item, int) {
            HTREEITEM h = item->data(0, Qt::UserRole).value<qulonglong>();
            Input([this, h] { m_tree.SelectItem(h); });
        });
        QObject::connect(w, &QTreeWidget::itemExpanded, Ctx(), [this](QTreeWidgetItem *item) {
            HTREEITEM h = item->data(0, Qt::UserRole).value<qulonglong>();
            Input([this, h] { m_tree.Expand(h, TVE_EXPAND); });
        });
        QObject::connect(w, &QTreeWidget::itemCollapsed, Ctx(), [this](QTreeWidgetItem *item) {
            HTREEITEM h = item->data(0, Qt::UserRole).value<qulonglong>();
            Input([this, h] { m_tree.Expand(h, TVE_COLLAPSE); });
        });
        QObject::connect(w, &QTreeWidget::itemChanged, Ctx(), [this](QTreeWidgetItem *item, int) {
            if (m_updating || !(m_tree.GetStyle() & TVS_CHECKBOXES))
                return;
            HTREEITEM h = item->data(0, Qt::UserRole).value<qulonglong>();
            bool on = item->checkState(0) == Qt::Checked;
            // The box shows the person's tick already: the items are not made again while
            // the click that ticked it is still being delivered to one of them.
            m_ticking = true;
            Input([this, h, on] { m_tree.SetCheck(h, on); });
            m_ticking = false;
        });
    }

protected:
    void OnContent() override {
        if (m_ticking)
            return;
        m_w->clear();
        for (HTREEITEM h = m_tree.GetRootItem(); h; h = m_tree.GetNextSiblingItem(h))
            m_w->addTopLevelItem(Build(h));
        Expand(m_w->invisibleRootItem());
    }

private:
    bool m_ticking = false;
    QTreeWidgetItem *Build(HTREEITEM h) {
        auto *item = new QTreeWidgetItem(QStringList{UiQtFromCp1252(m_tree.GetItemText(h))});
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(h));
        if (m_tree.GetStyle() & TVS_CHECKBOXES)
            item->setCheckState(0, m_tree.GetCheck(h) ? Qt::Checked : Qt::Unchecked);
        for (HTREEITEM c = m_tree.GetChildItem(h); c; c = m_tree.GetNextSiblingItem(c))
            item->addChild(Build(c));
        return item;
    }
    // Expansion and selection once the items are in the widget.
    void Expand(QTreeWidgetItem *parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *item = parent->child(i);
            HTREEITEM h = item->data(0, Qt::UserRole).value<qulonglong>();
            item->setExpanded(m_tree.IsExpanded(h));
            if (h == m_tree.GetSelectedItem())
                m_w->setCurrentItem(item);
            Expand(item);
        }
    }
    CTreeCtrl &m_tree;
    QTreeWidget *m_w;
};

class TabPeer : public ControlPeer {
public:
    TabPeer(CTabCtrl &t, QTabBar *w) : ControlPeer(t, w), m_tab(t), m_bar(w) {
        w->setExpanding(false);
        QObject::connect(w, &QTabBar::tabBarClicked, Ctx(), [this](int i) {
            if (i < 0)
                return;
            Input([this, i] { m_tab.UserSelect(i); });
            // The bar moves to the clicked tab after this signal: where the window refused
            // the change (its page would not let go), the bar shows the tab in force again.
            QTimer::singleShot(0, m_bar, [this] {
                if (m_tab.GetCurSel() >= 0 && m_bar->currentIndex() != m_tab.GetCurSel())
                    m_bar->setCurrentIndex(m_tab.GetCurSel());
            });
        });
    }

protected:
    void OnContent() override {
        while (m_bar->count() > m_tab.GetItemCount())
            m_bar->removeTab(m_bar->count() - 1);
        while (m_bar->count() < m_tab.GetItemCount())
            m_bar->addTab(QString());
        for (int i = 0; i < m_tab.GetItemCount(); ++i)
            m_bar->setTabText(i, UiQtFromCp1252(m_tab.GetItemText(i)));
        if (m_tab.GetCurSel() >= 0)
            m_bar->setCurrentIndex(m_tab.GetCurSel());
        FitBar();
    }
    void OnGeometry() override {
        ControlPeer::OnGeometry();
        m_full = m_bar->height();
        FitBar();
    }

private:
    // A tab control's rectangle holds its pages too; the bar is one row of tabs high, so that
    // its scroll buttons stay beside the tabs instead of running down the pages.
    void FitBar() {
        const int row = m_bar->sizeHint().height();
        if (m_bar->count() > 0 && row > 0)
            m_bar->resize(m_bar->width(), std::min(m_full, row));
    }

    CTabCtrl &m_tab;
    QTabBar *m_bar;
    int m_full = 0; // the height the control's rectangle gives
};

class SpinPeer : public ControlPeer {
public:
    SpinPeer(CSpinButtonCtrl &s, QWidget *w) : ControlPeer(s, w), m_spin(s) {
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {+1, -1}) {
            auto *b = new QToolButton(w);
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(b);
            QObject::connect(b, &QToolButton::clicked, Ctx(),
                             [this, delta] { Input([this, delta] { m_spin.UserStep(delta); }); });
        }
    }

private:
    CSpinButtonCtrl &m_spin;
};

class ProgressPeer : public ControlPeer {
public:
    ProgressPeer(CProgressCtrl &p, QProgressBar *w) : ControlPeer(p, w), m_progress(p), m_bar(w) {
        w->setTextVisible(false);
    }

protected:
    void OnContent() override {
        int lo, hi;
        m_progress.GetRange(lo, hi);
        m_bar->setRange(lo, std::max(lo, hi));
        m_bar->setValue(m_progress.GetPos());
    }

private:
    CProgressCtrl &m_progress;
    QProgressBar *m_bar;
};

class DatePeer : public ControlPeer {
public:
    DatePeer(CDateTimeCtrl &d, QDateTimeEdit *w) : ControlPeer(d, w), m_date(d), m_edit(w) {
        w->setCalendarPopup(true);
        w->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        w->setSpecialValueText(QStringLiteral(" "));
        QObject::connect(w, &QDateTimeEdit::dateTimeChanged, Ctx(), [this](const QDateTime &dt) {
            if (m_updating)
                return;
            UiDateTime v{dt.date().year(), dt.date().month(),  dt.date().day(),
                         dt.time().hour(), dt.time().minute(), dt.time().second()};
            Input([this, v] { m_date.UserSetTime(&v); });
        });
    }

protected:
    void OnContent() override {
        UiDateTime v;
        if (m_date.GetTime(v) == GDT_VALID)
            m_edit->setDateTime(QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second)));
        else
            m_edit->setDateTime(m_edit->minimumDateTime()); // shows the blank special value
    }

private:
    CDateTimeCtrl &m_date;
    QDateTimeEdit *m_edit;
};

// The hot-key control: a field that shows the combination by name. Every key a person
// presses goes to the control (Tab, Return and Escape stay the dialog's), before any
// mnemonic of the dialog's buttons sees it; modifiers held alone show what is being
// pressed until a key completes the combination.
class HotKeyPeer : public ControlPeer {
public:
    HotKeyPeer(CHotKeyCtrl &c, QLineEdit *w) : ControlPeer(c, w), m_ctrl(c), m_line(w) {
        w->setReadOnly(true); // nothing is typed or pasted into it
        w->setContextMenuPolicy(Qt::NoContextMenu);
        w->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void OnText() override { ShowState(); }
    void OnContent() override { ShowState(); }
    bool OnEvent(QEvent *e) override {
        const bool press = e->type() == QEvent::KeyPress, release = e->type() == QEvent::KeyRelease;
        if (e->type() != QEvent::ShortcutOverride && !press && !release)
            return ControlPeer::OnEvent(e);
        auto *k = static_cast<QKeyEvent *>(e);
        if (DialogKey(k->key()))
            return ControlPeer::OnEvent(e);
        if (e->type() == QEvent::ShortcutOverride) {
            k->accept(); // the key is the control's, not a button's mnemonic
            return true;
        }
        const Qt::KeyboardModifiers held =
            k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (IsModifier(k->key())) {
            if (press)
                m_pending = true;
            if (m_pending && held)
                ShowPending(held);
            else
                ShowState();
            if (!held)
                m_pending = false;
            return true;
        }
        if (release)
            return true;
        m_pending = false;
        UINT vk = 0, mods = 0;
        if (Translate(*k, vk, mods))
            Input([this, vk, mods] { UiInput::PressKey(vk, mods, &m_ctrl); });
        else
            ShowState();
        return true;
    }

private:
    static bool DialogKey(int key) {
        return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
               key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
    static bool IsModifier(int key) {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
               key == Qt::Key_AltGr;
    }
    // The layer's key code of a press: the shared translation, then the keys only a
    // combination needs (further function keys, paging, punctuation).
    static bool Translate(const QKeyEvent &k, UINT &vk, UINT &mods) {
        if (UiQtTranslateKey(k, vk, mods) && k.key() != Qt::Key_Plus && k.key() != Qt::Key_Minus)
            return true;
        static const std::map<int, UINT> more = {
            {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},     {Qt::Key_Pause, 0x13},
            {Qt::Key_Print, 0x2C},     {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Colon, 0xBA},
            {Qt::Key_Equal, 0xBB},     {Qt::Key_Plus, 0xBB},         {Qt::Key_Comma, 0xBC},
            {Qt::Key_Less, 0xBC},      {Qt::Key_Minus, 0xBD},        {Qt::Key_Underscore, 0xBD},
            {Qt::Key_Period, 0xBE},    {Qt::Key_Greater, 0xBE},      {Qt::Key_Slash, 0xBF},
            {Qt::Key_Question, 0xBF},  {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
            {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
            {Qt::Key_QuoteDbl, 0xDE}};
        // `mods` holds the modifiers as the shared translation read them.
        if (k.key() >= Qt::Key_F13 && k.key() <= Qt::Key_F24) {
            vk = VK_F1 + 12 + static_cast<UINT>(k.key() - Qt::Key_F13);
            return true;
        }
        auto it = more.find(k.key());
        if (it == more.end())
            return false;
        vk = it->second;
        return true;
    }
    // The modifiers held, shown as the start of a combination; the control's own
    // combination again once none is held.
    void ShowPending(Qt::KeyboardModifiers held) {
        QString text;
        if (held & Qt::ControlModifier)
            text += QStringLiteral("Ctrl+");
        if (held & Qt::ShiftModifier)
            text += QStringLiteral("Shift+");
        if (held & Qt::AltModifier)
            text += QStringLiteral("Alt+");
        m_line->setText(text);
    }
    void ShowState() {
        const QString t = UiQtFromCp1252(m_ctrl.GetHotKeyName());
        if (m_line->text() != t)
            m_line->setText(t);
    }

    CHotKeyCtrl &m_ctrl;
    QLineEdit *m_line;
    bool m_pending = false; // modifiers are held and no key completed them yet
};

// Check boxes and radio buttons take a click anywhere in their rectangle, as the
// templates that size them expect, not only on the box and the text.
template <class Base> class WholeHitButton : public Base {
protected:
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateControlPeer(CWnd &wnd) {
    if (auto *b = DynamicDowncast<CButton>(&wnd)) {
        switch (b->GetButtonStyle()) {
        case BS_GROUPBOX:
            return std::make_unique<GroupBoxPeer>(wnd, new QGroupBox);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto *c = new WholeHitButton<QCheckBox>;
            c->setTristate(b->GetButtonStyle() == BS_3STATE || b->GetButtonStyle() == BS_AUTO3STATE);
            return std::make_unique<ButtonPeer>(*b, c);
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto *r = new WholeHitButton<QRadioButton>;
            r->setAutoExclusive(false); // the layer keeps the group
            return std::make_unique<ButtonPeer>(*b, r);
        }
        default:
            return std::make_unique<ButtonPeer>(*b, new QPushButton);
        }
    }
    if (auto *e = DynamicDowncast<CEdit>(&wnd)) {
        if (wnd.GetStyle() & ES_MULTILINE)
            return std::make_unique<MultiEditPeer>(*e, new QPlainTextEdit);
        return std::make_unique<LineEditPeer>(*e, new QLineEdit);
    }
    if (DynamicDowncast<CStatic>(&wnd))
        return std::make_unique<StaticPeer>(wnd, new QLabel);
    if (auto *c = DynamicDowncast<CComboBox>(&wnd))
        return std::make_unique<ComboPeer>(*c, new QComboBox);
    if (auto *l = DynamicDowncast<CListBox>(&wnd))
        return std::make_unique<ListBoxPeer>(*l, new QListWidget);
    if (auto *l = DynamicDowncast<CListCtrl>(&wnd))
        return std::make_unique<ListViewPeer>(*l, new QTreeWidget);
    if (auto *t = DynamicDowncast<CTreeCtrl>(&wnd))
        return std::make_unique<TreePeer>(*t, new QTreeWidget);
    if (auto *t = DynamicDowncast<CTabCtrl>(&wnd))
        return std::make_unique<TabPeer>(*t, new QTabBar);
    if (auto *s = DynamicDowncast<CSpinButtonCtrl>(&wnd))
        return std::make_unique<SpinPeer>(*s, new QWidget);
    if (auto *p = DynamicDowncast<CProgressCtrl>(&wnd))
        return std::make_unique<ProgressPeer>(*p, new QProgressBar);
    if (auto *d = DynamicDowncast<CDateTimeCtrl>(&wnd))
        return std::make_unique<DatePeer>(*d, new QDateTimeEdit);
    if (auto *h = DynamicDowncast<CHotKeyCtrl>(&wnd))
        return std::make_unique<HotKeyPeer>(*h, new QLineEdit);
    // Controls made by class name only (a plain CWnd of a control class).
    const std::string &cls = wnd.GetClassName();
    if (cls == "Static")
        return std::make_unique<StaticPeer>(wnd, new QLabel);
    return nullptr;
}
