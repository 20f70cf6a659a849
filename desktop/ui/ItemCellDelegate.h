#pragma once

#include <QStyledItemDelegate>

// Draws the grid's cells, and in the Item column a small button at the right end of the cell;
// clicking that button asks for the row's item to be edited.
class ItemCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    ItemCellDelegate(int itemColumn, QObject* parent = nullptr);

    // The button's place in a cell.
    static QRect buttonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The cell's editor takes no more than its column holds, so that a value too long is seen
    // cut while it is typed or pasted, not after.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // A cell's editor is open: from the moment it is made, before it shows, until the grid
    // closes it.
    bool editorOpen() const { return openEditors_ > 0; }

  signals:
    void buttonClicked(const QModelIndex& index);

  private:
    int itemColumn_;
    mutable int openEditors_ = 0;
};
