#include "handheld/mainwindow/ItemListModel.h"

#include "handheld/data/CAdoRecordset.h"
#include "handheld/mainwindow/MainListText.h"

#include <QColor>

namespace {

// Columns of the list statement.
enum StatementColumn {
    ItemName,
    ID,
    QtyToBuy,
    UnitOfPurchase,
    Dept,
    Price,
    Store,
    Checked,
    Coupon
};

const QColor kTickedText(204, 204, 204);

// The text of a column of a row; null for a column that does not exist.
template <class RowType>
auto cellOf(RowType& row, ItemListModel::Column column) -> decltype(&row.name) {
    switch (column) {
    case ItemListModel::ItemColumn:
        return &row.name;
    case ItemListModel::QuantityColumn:
        return &row.quantity;
    case ItemListModel::UnitColumn:
        return &row.unit;
    case ItemListModel::DeptColumn:
        return &row.dept;
    case ItemListModel::PriceColumn:
        return &row.price;
    case ItemListModel::ColumnCount:
        break;
    }
    return nullptr;
}

} // namespace

ItemListModel::ItemListModel(std::array<QPixmap, 4> rowImages, QObject* parent)
    : QAbstractTableModel(parent), rowImages_(std::move(rowImages)) {}

void ItemListModel::Fill(CAdoRecordset& rows, const QString& storeFilter, double& total) {
    const bool allStores = storeFilter == MainListText::kAllStores;
    std::vector<Row> read;
    read.reserve(std::size_t(std::max(0L, rows.GetRecordCount())));
    try {
        for (; !rows.IsEOF(); rows.MoveNext()) {
            if (!allStores && rows.Field(Store).GetValueAsText() != storeFilter)
                continue;
            // No view shows a row without a quantity or with a negative one, whatever the
            // statement's condition.
            const QString quantity = rows.Field(QtyToBuy).GetValueAsText();
            if (quantity.isEmpty() || MainListText::wholeNumber(quantity) < 0)
                continue;
            Row row;
            row.name = rows.Field(ItemName).GetValueAsText();
            row.id = MainListText::wholeNumber(rows.Field(ID).GetValueAsText());
            row.quantity = MainListText::quantityCell(quantity);
            row.unit = rows.Field(UnitOfPurchase).GetValueAsText();
            row.dept = rows.Field(Dept).GetValueAsText();
            row.store = rows.Field(Store).GetValueAsText();
            double price = MainListText::realNumber(rows.Field(Price).GetValueAsText());
            if (allStores)
                price *= MainListText::wholeNumber(quantity);
            row.price = MainListText::priceCell(price);
            total += price;
            const QString checked = rows.Field(Checked).GetValueAsText();
            row.ticked = MainListText::wholeNumber(checked);
            row.image = MainListText::rowImage(checked, rows.Field(Coupon).GetValueAsText());
            read.push_back(std::move(row));
        }
    } catch (...) {
        Reset(Shape::Items, std::move(read), allStores);
        throw;
    }
    Reset(Shape::Items, std::move(read), allStores);
}

void ItemListModel::Clear() {
    Reset(Shape::NoColumns, {}, extendedPrice_);
}

void ItemListModel::ShowEmpty() {
    Reset(Shape::Empty, {}, extendedPrice_);
}

void ItemListModel::Reset(Shape shape, std::vector<Row> rows, bool extendedPrice) {
    beginResetModel();
    shape_ = shape;
    rows_ = std::move(rows);
    extendedPrice_ = extendedPrice;
    longestText_.fill(0);
    for (const Row& row : rows_)
        for (int column = 0; column < ColumnCount; ++column)
            longestText_[std::size_t(column)] = std::max(longestText_[std::size_t(column)],
                                                         int(cellOf(row, Column(column))->size()));
    endResetModel();
}

int ItemListModel::LongestText(Column column) const {
    return column >= 0 && column < ColumnCount ? longestText_[std::size_t(column)] : 0;
}

int ItemListModel::FindNameAtOrAfter(const QString& letter, int start) const {
    for (int row = std::max(start, 0); row < int(rows_.size()); ++row)
        if (rows_[std::size_t(row)].name.compare(letter, Qt::CaseInsensitive) >= 0)
            return row;
    return -1;
}

ShownItem ItemListModel::ItemAt(int row) const {
    const Row& shown = RowAt(row);
    return {std::int64_t(shown.id), shown.name, shown.store};
}

int ItemListModel::FindItem(const ShownItem& item) const {
    int byName = -1;
    for (int row = 0; row < int(rows_.size()); ++row) {
        const Row& shown = rows_[std::size_t(row)];
        if (shown.name != item.name)
            continue;
        if (shown.id == item.id)
            return row;
        if (byName < 0 && shown.store == item.store)
            byName = row;
    }
    return byName;
}

void ItemListModel::SetId(int row, qint64 id) {
    if (row < 0 || row >= rowCount())
        return;
    rows_[std::size_t(row)].id = id;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {ItemIdRole});
}

void ItemListModel::SetCell(int row, Column column, const QString& text) {
    if (row < 0 || row >= rowCount())
        return;
    QString* cell = cellOf(rows_[std::size_t(row)], column);
    if (!cell || *cell == text)
        return;
    *cell = text;
    longestText_[std::size_t(column)] =
        std::max(longestText_[std::size_t(column)], int(text.size()));
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void ItemListModel::SetTicked(int row, int ticked) {
    if (row < 0 || row >= rowCount() || rows_[std::size_t(row)].ticked == ticked)
        return;
    rows_[std::size_t(row)].ticked = ticked;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::ForegroundRole, TickedRole});
}

void ItemListModel::SetImage(int row, int image) {
    if (row < 0 || row >= rowCount() || rows_[std::size_t(row)].image == image)
        return;
    rows_[std::size_t(row)].image = image;
    const QModelIndex changed = index(row, ItemColumn);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    switch (shape_) {
    case Shape::NoColumns:
        return 0;
    case Shape::Empty:
        return 1;
    case Shape::Items:
        return ColumnCount;
    }
    return 0;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        if (const QString* text = cellOf(row, Column(index.column())))
            return *text;
        return {};
    case Qt::DecorationRole:
        if (index.column() == ItemColumn)
            return rowImages_[std::size_t(row.image >= 0 && row.image < 4 ? row.image : 0)];
        return {};
    case Qt::ForegroundRole:
        return row.ticked != 0 ? kTickedText : QColor(Qt::black);
    case ItemIdRole:
        return row.id;
    case TickedRole:
        return row.ticked;
    default:
        return {};
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    if (shape_ == Shape::Empty)
        return QStringLiteral("List is empty. ");
    switch (Column(section)) {
    case ItemColumn:
        return QStringLiteral("Item");
    case QuantityColumn:
        return QStringLiteral("Q");
    case UnitColumn:
        return QStringLiteral("Unit");
    case DeptColumn:
        return QStringLiteral("Dept");
    case PriceColumn:
        return extendedPrice_ ? QStringLiteral("Price") : QStringLiteral("$ per");
    case ColumnCount:
        break;
    }
    return {};
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
