/*
 * Turns presses on the item list into taps, holds and menus. A press on an item row selects it at
 * once and starts a one-shot hold timer. A release before the timer fires emits tapped; the timer
 * firing first opens the pop-up menu and marks the coming release to be swallowed. Presses on
 * headings or below the last row are swallowed whole. A heading is a row whose first cell is not
 * enabled, and SelectRow always skips such rows. Menu choices and forwarded commands both leave
 * through commandChosen.
 */
#include "handheld/dialogs/CItemListCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>

namespace {

// Narrow cell margins: the columns of a 240-pixel list have no room to spare.
class CompactCellStyle : public QProxyStyle {
  public:
    // Only the horizontal focus-frame margin is narrowed, to 1 pixel; every other metric comes
    // from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

struct MenuEntry {
    int command;
    const char* text;
};

// The pop-up menu in the order shown; each action carries its command as data, which the triggered
// handler turns back into commandChosen. A "&" marks the following letter as the entry's keyboard
// accelerator.
constexpr MenuEntry kMenu[] = {
    {CItemListCtrl::kEditCommand, "&Edit"},
    {CItemListCtrl::kCheckCommand, "C&heck"},
    {CItemListCtrl::kPlusOneCommand, "&+ 1"},
    {CItemListCtrl::kMinusOneCommand, "- 1"},
    {CItemListCtrl::kDeleteCommand, "&Delete item"},
    {CItemListCtrl::kCopyListCommand, "C&opy list to clipboard"},
};

} // namespace

CItemListCtrl::CItemListCtrl(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("1007"));
    // The style is parented to the list, so it is deleted together with the list.
    auto* style = new CompactCellStyle;
    style->setParent(this);
    setStyle(style);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are never edited in place; changes go through the Edit command instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->hide();
    header()->setStretchLastSection(false);
    // Single-shot, so one hold opens at most one menu.
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMilliseconds);
    connect(&holdTimer_, &QTimer::timeout, this, &CItemListCtrl::OnHoldElapsed);
}

int CItemListCtrl::SelectionMark() const {
    const QModelIndex current = currentIndex();
    // A current index on a heading counts as no mark at all.
    return current.isValid() && IsItemRow(current.row()) ? current.row() : -1;
}

bool CItemListCtrl::IsItemRow(int row) const {
    // A null model or an out-of-range row gives false before the enabled flag of column 0 is read.
    return model() && row >= 0 && row < model()->rowCount() &&
           model()->flags(model()->index(row, 0)).testFlag(Qt::ItemIsEnabled);
}

void CItemListCtrl::SelectRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // A heading is not selected: the item nearest below it is, else the one above.
    int item = row;
    // Example: rows 0 item, 1 heading, 2 heading. SelectRow(1) walks down to the row count 3
    // without finding an item, then walks up from 1 and selects row 0.
    while (item < model()->rowCount() && !IsItemRow(item))
        ++item;
    if (item == model()->rowCount())
        for (item = row; item >= 0 && !IsItemRow(item);)
            --item;
    // Every row is a heading: the selection is left as it was.
    if (item < 0)
        return;
    const QModelIndex index = model()->index(item, 0);
    scrollTo(index);
    // ClearAndSelect with Rows selects the whole row and makes it current, which is what
    // SelectionMark reads.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

bool CItemListCtrl::ForwardCommand(int command) {
    // Any other command returns false untouched, so the caller can handle it itself.
    if (command != kClearListCommand && command != kAboutCommand && command != kEditCommand)
        return false;
    emit commandChosen(command);
    return true;
}

void CItemListCtrl::mousePressEvent(QMouseEvent* event) {
    // A new press cancels a hold still running from an earlier press.
    holdTimer_.stop();
    tapPending_ = false;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !IsItemRow(index.row())) {
        // Below the last row or on a heading: the selection stays as it was and no tap
        // follows.
        swallowRelease_ = true;
        event->accept();
        return;
    }
    swallowRelease_ = false;
    // The row is selected on press, so a hold's menu already acts on this row.
    SelectRow(index.row());
    setFocus(Qt::MouseFocusReason);
    // Only the left button can become a tap or a hold; a right click reaches the menu through
    // contextMenuEvent.
    if (event->button() == Qt::LeftButton) {
        pressPos_ = pos;
        tapPending_ = true;
        holdTimer_.start();
    }
    QTreeView::mousePressEvent(event);
}

void CItemListCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Sliding away is not a hold.
    if (holdTimer_.isActive() && (event->position().toPoint() - pressPos_).manhattanLength() >
                                     QApplication::startDragDistance())
        holdTimer_.stop();
    QTreeView::mouseMoveEvent(event);
}

void CItemListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    holdTimer_.stop();
    if (swallowRelease_) {
        swallowRelease_ = false;
        event->accept();
        return;
    }
    // Read before the base class handles the release, and cleared so that no later event can reuse
    // it.
    const bool tap = tapPending_ && event->button() == Qt::LeftButton;
    tapPending_ = false;
    QTreeView::mouseReleaseEvent(event);
    if (tap)
        emit tapped(viewport()->mapTo(this, pressPos_));
}

void CItemListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second tap of a double tap selects like the first but is no second tap on the box.
    mousePressEvent(event);
    tapPending_ = false;
}

void CItemListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QPoint pos = event->pos();
    QModelIndex index = indexAt(pos);
    // A menu opened from the keyboard has no useful pointer position, so it uses the current row
    // and the centre of that row's rectangle.
    if (event->reason() != QContextMenuEvent::Mouse) {
        index = currentIndex();
        pos = visualRect(index).center();
    }
    // No menu opens over headings or empty space.
    if (!index.isValid() || !IsItemRow(index.row())) {
        event->accept();
        return;
    }
    SelectRow(index.row());
    setFocus(Qt::PopupFocusReason);
    OpenMenu(pos);
    event->accept();
}

void CItemListCtrl::OnHoldElapsed() {
    // The release stops the timer, so the pointer is still down here.
    if (!tapPending_)
        return;
    tapPending_ = false;
    // The pointer is still down, so its coming release must not also count as a tap.
    swallowRelease_ = true;
    OpenMenu(pressPos_);
}

void CItemListCtrl::OpenMenu(QPoint viewportPos) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ItemMenu"));
    // The menu deletes itself once closed, and each call builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry& entry : kMenu) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
    }
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { emit commandChosen(action->data().toInt()); });
    // popup does not block; the choice arrives later through triggered.
    menu->popup(viewport()->mapToGlobal(viewportPos));
}
