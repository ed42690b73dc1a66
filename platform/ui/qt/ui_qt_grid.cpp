// The grid peer: a QTableView over the layer's grid model. Cells show the composed
// style of each cell (value, colours, font, alignment, check boxes); headers come
// from row 0 and column 0; covered cells are spans; hidden rows and columns stay
// hidden. A person's clicks, moves and edits go through the grid's own operations
// (UserClick, SetCurrentCell, UserEditCell), so its hooks may refuse them.
#include "ui_qt_peer.h"
#include "ui_qt_text.h"

#include "ui_grid.h"
#include "ui_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

UINT Mods() {
    Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    return (m & Qt::ControlModifier ? UI_MOD_CONTROL : 0) | (m & Qt::ShiftModifier ? UI_MOD_SHIFT : 0);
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
        if (role != Qt::DisplayRole || !m_alive())
            return {};
        ROWCOL n = static_cast<ROWCOL>(section) + 1;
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
        bool editable = ctl == GRID_CTRL_EDIT || ctl == GRID_CTRL_COMBOBOX || ctl == GRID_CTRL_RICHEDIT;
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
        return ok;
    }

private:
    CGXGridCore &m_grid;
    std::function<bool()> m_alive;
};

// Combo-box cells edit with the cell's choice list.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(CGXGridCore &grid, std::function<bool()> alive, QObject *parent)
        : QStyledItemDelegate(parent), m_grid(grid), m_alive(std::move(alive)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &opt,
                          const QModelIndex &index) const override {
        if (m_alive()) {
            CGXStyle st = m_grid.ComposeStyleRowCol(static_cast<ROWCOL>(index.row()) + 1,
                                                    static_cast<ROWCOL>(index.column()) + 1);
            if (st.GetControl() == GRID_CTRL_COMBOBOX) {
                auto *box = new QComboBox(parent);
                box->setEditable(true);
                box->addItems(UiQtFromCp1252(st.GetChoiceList()).split(QChar('\n'), Qt::SkipEmptyParts));
                return box;
            }
        }
        return QStyledItemDelegate::createEditor(parent, opt, index);
    }

private:
    CGXGridCore &m_grid;
    std::function<bool()> m_alive;
};

class GridPeer : public UiQtPeer {
public:
    GridPeer(CWnd &wnd, CGXGridCore &grid, QTableView *view)
        : UiQtPeer(wnd, view), m_grid(grid), m_view(view) {
        auto alive = [this] { return Alive(); };
        m_model = new GridModel(grid, alive);
        m_model->setParent(view);
        view->setModel(m_model);
        view->setItemDelegate(new GridDelegate(grid, alive, view));
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QObject::connect(view, &QTableView::clicked, Ctx(), [this](const QModelIndex &i) {
            if (m_updating)
                return;
            ROWCOL r = static_cast<ROWCOL>(i.row()) + 1, c = static_cast<ROWCOL>(i.column()) + 1;
            UINT mods = Mods();
            FromUser([this, r, c, mods] { m_grid.UserClick(r, c, mods); });
            Resync();
        });
        QObject::connect(view, &QTableView::doubleClicked, Ctx(), [this](const QModelIndex &i) {
            ROWCOL r = static_cast<ROWCOL>(i.row()) + 1, c = static_cast<ROWCOL>(i.column()) + 1;
            UINT mods = Mods();
            FromUser([this, r, c, mods] { m_grid.UserDoubleClick(r, c, mods); });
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

    ~GridPeer() override { m_dying = true; } // the grid model may be gone already

protected:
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

private:
    void Resync() {
        if (!m_updating && Alive())
            Update(UiPeerChange::Content);
    }
    CGXGridCore &m_grid;
    QTableView *m_view;
    GridModel *m_model;
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateGridPeer(CWnd &wnd) {
    auto *grid = dynamic_cast<CGXGridCore *>(&wnd);
    if (!grid)
        return nullptr;
    return std::make_unique<GridPeer>(wnd, *grid, new QTableView);
}
