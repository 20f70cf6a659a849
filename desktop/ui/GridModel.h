#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>

class RowSource;

// The grid editor's rows: the current rows of its row source, shown in seven columns bound by
// field name. A view whose statement lacks a column shows that column empty. Cells whose field
// is a column of the table can be edited; each edit is written to the table at once.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        IdColumn,
        QuantityColumn,
        UnitColumn,
        ItemColumn,
        SubtotalColumn,
        StoreColumn,
        DeptColumn,
        ColumnCount
    };
    // A row's item ID as an int, -1 when it has none.
    static constexpr int ItemIdRole = Qt::UserRole;

    explicit GridModel(RowSource& source, QObject* parent = nullptr);

    static QString caption(Column column);
    // The price column holds line totals ("Subtotal") on the list and unit prices ("Price")
    // in the other views; its heading says which.
    void setPriceCaption(const QString& caption);
    // Every edit of a cell is refused with this message (a list that cannot be written).
    void setRefusal(const QString& message) { refusal_ = message; }
    static QString fieldName(Column column);
    static Qt::Alignment alignment(Column column);
    // Column widths in twips.
    static int width(Column column);
    // The money form of the Subtotal column: a dollar sign, digit grouping, two decimals.
    static QString money(double amount);

    // Runs the row source's statement and shows its rows. Throws db::DbError; the grid is then
    // empty.
    void reload();
    // Deletes the row from the table and from the grid. Throws db::DbError.
    void deleteRow(int row);
    int itemId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // A typed value that cannot be stored (a quantity or price that is not a number, or a
    // value that another program changed since the cell showed it); nothing was written.
    void valueRefused(const QString& message);
    // The table refused a write (the row was deleted meanwhile, the file is read-only...).
    void writeFailed(const QString& description);
    // Just before an edited value of the row is written to the table.
    void rowAboutToBeWritten(int row);
    void rowWritten(int row);

  private:
    void bindColumns();
    // Reads the rows again once control is back in the event loop: after a write that was
    // refused because the row changed meanwhile.
    void reloadLater();

    RowSource& source_;
    QString priceCaption_ = caption(SubtotalColumn);
    QString refusal_;
    // The row source's column of each grid column, -1 when it has none.
    std::array<int, ColumnCount> fields_{};
};
