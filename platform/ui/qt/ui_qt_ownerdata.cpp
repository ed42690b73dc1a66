// The owner-data list view in a QTreeView over a table model that asks the list for
// each cell Qt draws, so only the rows on screen are ever fetched. The list keeps the
// selection, focus and top row: a person's clicks and keys go to its User... and key
// operations, and the peer copies the outcome back into Qt's selection and scroll.
#include "ui_qt_peer.h"

#include "ui_input.h"
#include "ui_ownerdata.h"
#include "ui_qt_text.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

namespace {

class OwnerDataModel : public QAbstractTableModel {
public:
    explicit OwnerDataModel(COwnerDataListCtrl &list) : m_list(list) {}

    // Takes the list's row and column counts (a reset: Qt keeps nothing per row).
    void Refresh() {
        if (m_rows == m_list.GetItemCount() && m_columns == std::max(1, m_list.GetColumnCount()))
            return;
        beginResetModel();
        m_rows = m_list.GetItemCount();
        m_columns = std::max(1, m_list.GetColumnCount());
        endResetModel();
    }
    void RedrawAll() {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }
    bool alive = true;
    int rowHeight = 18;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!alive || !index.isValid())
            return {};
        if (role == Qt::DisplayRole) {
            const std::u16string text = m_list.ViewCellText(index.row(), index.column());
            return QString::fromStdU16String(text);
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Align(index.column()));
        // Sizes come without the cell's text, so laying the view out fetches no row.
        if (role == Qt::SizeHintRole)
            return QSize(100, rowHeight);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (!alive || o != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return UiQtFromCp1252(m_list.GetColumnText(section));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Align(section) | Qt::AlignVCenter);
        return {};
    }

private:
    Qt::Alignment Align(int column) const {
        switch (m_list.GetColumnFormat(column)) {
        case LVCFMT_RIGHT:
            return Qt::AlignRight | Qt::AlignVCenter;
        case LVCFMT_CENTER:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    COwnerDataListCtrl &m_list;
    int m_rows = 0, m_columns = 1;
};

class OwnerDataPeer : public UiQtPeer {
public:
    OwnerDataPeer(COwnerDataListCtrl &l, QTreeView *w)
        : UiQtPeer(l, w), m_list(l), m_w(w), m_model(new OwnerDataModel(l)) {
        w->setRootIsDecorated(false);
        w->setUniformRowHeights(true);
        w->setItemsExpandable(false);
        w->setAllColumnsShowFocus(true);
        w->setSelectionBehavior(QAbstractItemView::SelectRows);
        w->setEditTriggers(QAbstractItemView::NoEditTriggers);
        w->header()->setStretchLastSection(false);
        w->header()->setSectionsClickable(true);
        w->header()->setSectionsMovable(false);
        m_model->rowHeight = w->fontMetrics().height() + 4;
        m_model->setParent(w);
        w->setModel(m_model);
        m_filter.filter = [this](QEvent *e) { return Filter(e); };
        w->viewport()->installEventFilter(&m_filter);
        w->installEventFilter(&m_filter);
        QObject::connect(w->header(), &QHeaderView::sectionClicked, Ctx(), [this](int section) {
            Input([this, section] { m_list.UserColumnClick(section); });
        });
        QObject::connect(w->header(), &QHeaderView::sectionResized, Ctx(),
                         [this](int section, int, int size) {
                             if (m_updating)
                                 return;
                             const int width = static_cast<int>(size / Scale().x() + 0.5);
                             FromUser([this, section, width] { m_list.UserSizeColumn(section, width); });
                         });
        QObject::connect(w->verticalScrollBar(), &QScrollBar::valueChanged, Ctx(), [this](int) {
            if (!m_updating)
                FromUser([this] { ReportView(); });
        });
    }
    ~OwnerDataPeer() override { m_model->alive = false; }

protected:
    void OnContent() override {
        m_model->Refresh();
        QHeaderView *header = m_w->header();
        header->setHidden(!(m_list.GetStyle() & LVS_REPORT) || m_list.GetColumnCount() == 0);
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            if (m_list.GetColumnWidth(c) > 0)
                m_w->setColumnWidth(c, static_cast<int>(m_list.GetColumnWidth(c) * Scale().x() + 0.5));
        m_w->setSelectionMode(m_list.IsMultiSelect() ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
        CopySelection();
        m_model->RedrawAll();
        // The list's top row, unless Qt already shows it (the last page cannot start
        // lower than the view's height allows).
        if (m_list.GetItemCount() > 0 && TopRow() != m_list.GetTopIndex())
            m_w->scrollTo(m_model->index(m_list.GetTopIndex(), 0), QAbstractItemView::PositionAtTop);
        if (m_list.GetFocusedRow() >= 0)
            m_w->scrollTo(m_model->index(m_list.GetFocusedRow(), 0), QAbstractItemView::EnsureVisible);
    }

private:
    // A person's input, then the list's state copied back.
    void Input(const std::function<void()> &fn) {
        if (m_updating)
            return;
        FromUser(fn);
        if (Alive())
            Update(UiPeerChange::Content);
    }

    int TopRow() const {
        const QModelIndex top = m_w->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    int PerPage() const { return std::max(1, m_w->viewport()->height() / m_model->rowHeight); }
    void ReportView() {
        if (Alive())
            m_list.ViewScrolled(TopRow(), PerPage());
    }

    // The list's selection as row ranges, then the focus row as Qt's current index.
    void CopySelection() {
        QItemSelection sel;
        const int count = m_list.GetItemCount(), last = m_model->columnCount({}) - 1;
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;) {
            int end = row;
            while (end + 1 < count && m_list.GetItemState(end + 1, LVIS_SELECTED))
                ++end;
            sel.select(m_model->index(row, 0), m_model->index(end, last));
            row = m_list.GetNextItem(end, LVNI_SELECTED);
        }
        QItemSelectionModel *model = m_w->selectionModel();
        model->select(sel, QItemSelectionModel::ClearAndSelect);
        const int focus = m_list.GetFocusedRow();
        model->setCurrentIndex(focus >= 0 ? m_model->index(focus, 0) : QModelIndex(),
                               QItemSelectionModel::NoUpdate);
    }

    bool Filter(QEvent *e) {
        switch (e->type()) {
        case QEvent::Resize:
            // The page the list moves by is the one on screen.
            if (!m_updating && m_w->isVisible())
                FromUser([this] { ReportView(); });
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() != Qt::LeftButton)
                return false;
            const QPoint p = me->position().toPoint();
            if (!m_w->viewport()->rect().contains(p))
                return false; // the header's own press, on the view itself
            const QModelIndex index = m_w->indexAt(p);
            m_w->setFocus(Qt::MouseFocusReason);
            if (!index.isValid())
                return true;
            const int row = index.row();
            const bool ctrl = me->modifiers() & Qt::ControlModifier,
                       shift = me->modifiers() & Qt::ShiftModifier;
            if (e->type() == QEvent::MouseButtonDblClick)
                Input([this, row] { m_list.UserDoubleClick(row); });
            else
                Input([this, row, ctrl, shift] { m_list.UserClick(row, ctrl, shift); });
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Qt's own drag selection stays off: the list decides.
            return e->type() == QEvent::MouseMove &&
                   (static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton);
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(e);
            UINT vk = 0, mods = 0;
            bool key = UiQtTranslateKey(*ke, vk, mods);
            if (!key && (ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown)) {
                // Keys only lists move by.
                vk = ke->key() == Qt::Key_PageUp ? VK_PRIOR : VK_NEXT;
                mods = (ke->modifiers() & Qt::ShiftModifier ? UI_MOD_SHIFT : 0) |
                       (ke->modifiers() & Qt::ControlModifier ? UI_MOD_CONTROL : 0);
                key = true;
            }
            const QString text = key && (vk == VK_PRIOR || vk == VK_NEXT) ? QString() : ke->text();
            if (!key && text.isEmpty())
                return false;
            Input([this, key, vk, mods, text] {
                if (key)
                    UiInput::PressKey(vk, mods, &m_list);
                // Typed characters (type-ahead) also arrive as characters.
                if (Alive() && !(mods & (UI_MOD_CONTROL | UI_MOD_ALT)) && !text.isEmpty() &&
                    text[0].isPrint() && text[0] != QChar(' '))
                    UiInput::TypeText(UiQtToCp1252(text), &m_list);
            });
            return true;
        }
        default:
            return false;
        }
    }

    COwnerDataListCtrl &m_list;
    QTreeView *m_w;
    OwnerDataModel *m_model;
    UiQtHook m_filter;
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateOwnerDataPeer(CWnd &wnd) {
    if (auto *l = DynamicDowncast<COwnerDataListCtrl>(&wnd))
        return std::make_unique<OwnerDataPeer>(*l, new QTreeView);
    return nullptr;
}
