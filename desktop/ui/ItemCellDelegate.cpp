/*
 * Paints the grid's cells, and in the Item column it narrows the text to leave room for a "..."
 * button. It reports a left click on that button through buttonClicked. It also counts the editors
 * it has open so the grid can tell whether one is active, and it caps the text length of each
 * line-edit editor by column.
 */
#include "desktop/ui/ItemCellDelegate.h"

#include "desktop/data/FieldRoutines.h"
#include "desktop/ui/GridModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

ItemCellDelegate::ItemCellDelegate(int itemColumn, QObject* parent)
    : QStyledItemDelegate(parent), itemColumn_(itemColumn) {}

QRect ItemCellDelegate::buttonRect(const QRect& cell) {
    // The button is a square a little shorter than the cell, never under 8 pixels. For a cell at
    // top 100, right 300 and height 20, the side is 18 and the square runs over x 282 to 299 and y
    // 101 to 118. Cells under 10 pixels high get a square that sticks out above and below.
    const int side = std::max(cell.height() - 2, 8);
    return QRect(cell.right() - side, cell.top() + (cell.height() - side) / 2, side, side);
}

void ItemCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (index.column() != itemColumn_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem text = option;
    // The text stops just left of the button even when no button is drawn, so it doesn't shift as
    // the pointer moves.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    // The button appears only on a selected or hovered cell.
    if (!(option.state & QStyle::State_Selected) && !(option.state & QStyle::State_MouseOver))
        return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    // Without a widget in the option, the application's style draws the button.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool ItemCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a left-button release inside the button counts. Returning true consumes it, so the base
    // delegate never handles that click.
    if (index.column() == itemColumn_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* ItemCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only real editors are counted. The count is mutable because createEditor is const.
    if (editor)
        ++openEditors_;
    // Only line edits get a length cap. Quantity and subtotal use their own field lengths, and
    // every other column uses the name length.
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        switch (index.column()) {
        case GridModel::QuantityColumn:
            box->setMaxLength(ItemFields::kQuantityLength);
            break;
        case GridModel::SubtotalColumn:
            box->setMaxLength(ItemFields::kPriceLength);
            break;
        default:
            box->setMaxLength(ItemFields::kNameLength);
            break;
        }
    }
    return editor;
}

void ItemCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Clamped at 0, so a destroy without a matching create can't make the count negative.
    openEditors_ = std::max(0, openEditors_ - 1);
    QStyledItemDelegate::destroyEditor(editor, index);
}
