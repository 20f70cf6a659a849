#pragma once

#include "handheld/data/ShownItem.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <array>
#include <vector>

class CAdoRecordset;

// The rows of the main window's list as last read from the table. The model has three shapes:
// no columns (the table could not be read), one column and no rows (nothing to show), or the
// five item columns.
class ItemListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ItemColumn, QuantityColumn, UnitColumn, DeptColumn, PriceColumn, ColumnCount };
    // The row's item ID, as a qint64.
    static constexpr int ItemIdRole = Qt::UserRole;
    // The row's ticked flag, as an int.
    static constexpr int TickedRole = Qt::UserRole + 1;

    struct Row {
        qint64 id = 0;
        QString name;
        QString quantity;
        QString unit;
        QString dept;
        QString price;
        // The item's store, which the row does not show.
        QString store;
        int ticked = 0;
        int image = 0;
        // A heading naming the store of the rows below it: no item, nothing to tick or edit.
        bool heading = false;
    };
    // The heading of the items that have no store.
    static inline const QString kNoStoreHeading = QStringLiteral("No store");

    explicit ItemListModel(std::array<QPixmap, 4> rowImages, QObject* parent = nullptr);

    // Reads the list statement's rows (ItemName, ID, QtyToBuy, UnitOfPurchase, Dept, Price,
    // Store, Checked, Coupon) from the current row on. Only rows of storeFilter are kept, unless
    // it is "*"; then the price column holds the price times the quantity. With storeHeadings
    // (the rows come store by store, as on the first tab), where the rows belong to more than one
    // store each store's rows follow a heading. Rows without a quantity or with a negative one
    // are left out. An unreadable value raises the access layer's error; the rows read so far
    // are then kept. The shown prices are added to total as the rows are read.
    void Fill(CAdoRecordset& rows, const QString& storeFilter, bool storeHeadings, double& total);
    // No rows and no columns.
    void Clear();
    // One column headed "List is empty. " and no rows.
    void ShowEmpty();

    bool HasItemColumns() const { return shape_ == Shape::Items; }
    // The rows that show items, headings not counted.
    int ItemCount() const { return rowCount() - int(headingRows_.size()); }
    // The rows that are store headings, top to bottom.
    const std::vector<int>& HeadingRows() const { return headingRows_; }
    const Row& RowAt(int row) const { return rows_.at(first_ + std::size_t(row)); }
    // The item that a row shows, as the operations find it in the table again.
    ShownItem ItemAt(int row) const;
    // The row showing the item: by its ID and name, else by its name and store; -1 if none.
    int FindItem(const ShownItem& item) const;
    // The row now shows the item under this ID: another program gave the item a new one.
    void SetId(int row, qint64 id);
    // The length of the longest text shown in a column since the list was filled.
    int LongestText(Column column) const;
    // The first row from start on whose name is at or after letter, ignoring case; -1 if none.
    int FindNameAtOrAfter(const QString& letter, int start) const;

    // Changes of one shown row in place, without reading the table again.
    void SetCell(int row, Column column, const QString& text);
    void SetTicked(int row, int ticked);
    void SetImage(int row, int image);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    enum class Shape { NoColumns, Empty, Items };

    void Reset(Shape shape, std::vector<Row> rows, bool extendedPrice,
               std::vector<int> headingRows = {}, std::size_t first = 0);
    Row& Shown(int row) { return rows_[first_ + std::size_t(row)]; }
    const Row& Shown(int row) const { return rows_[first_ + std::size_t(row)]; }

    std::array<QPixmap, 4> rowImages_;
    Shape shape_ = Shape::NoColumns;
    bool extendedPrice_ = true;
    // The rows as read; the shown rows start at first_, which passes over the heading of a
    // list of one store without moving the rows.
    std::vector<Row> rows_;
    std::size_t first_ = 0;
    std::vector<int> headingRows_;
    std::array<int, ColumnCount> longestText_{};
};
