/*
 * Turns the rows of the list statement into the table model behind the main list. Fill reads and
 * filters the records and builds each Row with its cells already formatted, putting in store
 * headings in the same pass. It then hands everything to Reset, which swaps in the rows and
 * measures the longest text of each column inside one model reset. The shown rows are rows_ from
 * first_ on, so every public row number is offset through Shown or RowAt. The Set methods change
 * one shown row in place and emit dataChanged only for the roles they touch.
 */
#include "handheld/mainwindow/ItemListModel.h"

#include "handheld/data/CAdoRecordset.h"
#include "handheld/mainwindow/MainListText.h"

#include <QColor>
#include <QFont>

#include <algorithm>

namespace {

// Columns of the list statement.
enum StatementColumn {
    // The values are the field positions passed to Field, so their order must match the order of
    // the statement's select list.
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

// Ticked rows are drawn in this lighter grey; all other rows, headings included, are drawn in
// black.
const QColor kTickedText(204, 204, 204);

// The text of a column of a row; null for a column that does not exist.
template <class RowType>
auto cellOf(RowType& row, ItemListModel::Column column) -> decltype(&row.name) {
    // Returns a pointer into the row so that a caller can read or write the cell; for a const
    // RowType the result is a const QString*.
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
    // Reset asks only for the five real columns, so it never gets null here; data and SetCell
    // check for it.
    return nullptr;
}

ItemListModel::Row headingOf(const QString& store) {
    ItemListModel::Row heading;
    // An empty store is shown as kNoStoreHeading, but the heading keeps the empty store so that it
    // compares equal with its rows' store.
    heading.name = store.isEmpty() ? ItemListModel::kNoStoreHeading : store;
    heading.store = store;
    heading.heading = true;
    return heading;
}

} // namespace

ItemListModel::ItemListModel(std::array<QPixmap, 4> rowImages, QObject* parent)
    : QAbstractTableModel(parent), rowImages_(std::move(rowImages)) {}

void ItemListModel::Fill(CAdoRecordset& rows, const QString& storeFilter, bool storeHeadings,
                         double& total) {
    const bool allStores = storeFilter == MainListText::kAllStores;
    // Headings are only put in when the list shows every store; a single store's list never gets
    // them.
    storeHeadings = storeHeadings && allStores;
    std::vector<Row> read;
    // A negative record count is taken as 0; the extra room covers a few headings.
    read.reserve(std::size_t(std::max(0L, rows.GetRecordCount())) + (storeHeadings ? 8 : 0));
    // The statement reads the first tab store by store: a heading is put in as each store's
    // rows begin, in the same pass. Where the list holds one store only, its heading is passed
    // over rather than taken out, so that no row moves.
    std::vector<int> headings;
    const auto finish = [&] {
        // Example: rows of one store A are read as [heading A, a1, a2] with headings {0}; first
        // becomes 1, so the view shows a1 and a2, and HeadingRows is empty, which keeps ItemCount
        // at 2. With two stores the headings stay and first is 0.
        const std::size_t first = headings.size() == 1 ? 1 : 0;
        if (first == 1)
            headings.clear();
        Reset(Shape::Items, std::move(read), allStores, std::move(headings), first);
    };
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
            // Example: a unit price of 1.50 with a quantity of 3 shows 4.50 on the all-stores
            // list, and 4.50 is added to total. On one store's list the unit price is shown and
            // added once.
            if (allStores)
                price *= MainListText::wholeNumber(quantity);
            row.price = MainListText::priceCell(price);
            total += price;
            const QString checked = rows.Field(Checked).GetValueAsText();
            row.ticked = MainListText::wholeNumber(checked);
            row.image = MainListText::rowImage(checked, rows.Field(Coupon).GetValueAsText());
            // read.back() is the previous item row, because each heading is pushed just before its
            // first row. When headings is empty, read is empty too, so back() is never called on
            // an empty vector.
            if (storeHeadings && (headings.empty() || read.back().store != row.store)) {
                // Its place among the rows read; these are the shown places too unless the
                // heading stays alone, and a lone heading's place is dropped with it.
                headings.push_back(int(read.size()));
                read.push_back(headingOf(row.store));
            }
            read.push_back(std::move(row));
        }
    } catch (...) {
        // On an error the rows read so far are still shown, and their prices are already in total,
        // before the error is raised again.
        finish();
        throw;
    }
    finish();
}

void ItemListModel::Clear() {
    Reset(Shape::NoColumns, {}, extendedPrice_);
}

void ItemListModel::ShowEmpty() {
    Reset(Shape::Empty, {}, extendedPrice_);
}

void ItemListModel::Reset(Shape shape, std::vector<Row> rows, bool extendedPrice,
                          std::vector<int> headingRows, std::size_t first) {
    // The fields change between begin and end so that attached views never read rows that are half
    // replaced.
    beginResetModel();
    shape_ = shape;
    rows_ = std::move(rows);
    // The clamp keeps rows_.size() - first_ in rowCount from wrapping below zero.
    first_ = std::min(first, rows_.size());
    headingRows_ = std::move(headingRows);
    extendedPrice_ = extendedPrice;
    longestText_.fill(0);
    // Only shown rows are measured, so a passed-over lone heading does not widen the name column.
    for (std::size_t i = first_; i < rows_.size(); ++i)
        for (int column = 0; column < ColumnCount; ++column)
            longestText_[std::size_t(column)] = std::max(
                longestText_[std::size_t(column)], int(cellOf(rows_[i], Column(column))->size()));
    endResetModel();
}

int ItemListModel::LongestText(Column column) const {
    return column >= 0 && column < ColumnCount ? longestText_[std::size_t(column)] : 0;
}

int ItemListModel::FindNameAtOrAfter(const QString& letter, int start) const {
    // A negative start is read as 0. Headings are skipped; for example, the letter "m" stops at
    // "Milk", since "milk" compares after "m".
    for (int row = std::max(start, 0); row < rowCount(); ++row)
        if (!Shown(row).heading && Shown(row).name.compare(letter, Qt::CaseInsensitive) >= 0)
            return row;
    return -1;
}

ShownItem ItemListModel::ItemAt(int row) const {
    const Row& shown = RowAt(row);
    return {std::int64_t(shown.id), shown.name, shown.store};
}

int ItemListModel::FindItem(const ShownItem& item) const {
    // A row matching both ID and name returns at once. Otherwise the first row with the same name
    // and store is kept as a fallback.
    int byName = -1;
    for (int row = 0; row < rowCount(); ++row) {
        const Row& shown = Shown(row);
        if (shown.heading || shown.name != item.name)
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
    Shown(row).id = id;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {ItemIdRole});
}

void ItemListModel::SetCell(int row, Column column, const QString& text) {
    if (row < 0 || row >= rowCount())
        return;
    QString* cell = cellOf(Shown(row), column);
    // A null cell (ColumnCount) or unchanged text emits nothing.
    if (!cell || *cell == text)
        return;
    *cell = text;
    // The longest length only grows here; shortening a cell leaves it as it was until the next
    // Reset.
    longestText_[std::size_t(column)] =
        std::max(longestText_[std::size_t(column)], int(text.size()));
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void ItemListModel::SetTicked(int row, int ticked) {
    if (row < 0 || row >= rowCount() || Shown(row).ticked == ticked)
        return;
    Shown(row).ticked = ticked;
    // Every column is drawn in the ticked colour, so the whole row is announced.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::ForegroundRole, TickedRole});
}

void ItemListModel::SetImage(int row, int image) {
    if (row < 0 || row >= rowCount() || Shown(row).image == image)
        return;
    Shown(row).image = image;
    const QModelIndex changed = index(row, ItemColumn);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size() - first_);
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The Empty shape has one column and no rows, so the view shows only its header text.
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
    // Invalid indexes and child indexes get an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = Shown(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (const QString* text = cellOf(row, Column(index.column())))
            return *text;
        return {};
    case Qt::FontRole:
        if (row.heading) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (row.heading)
            return QColor(224, 224, 224);
        return {};
    case Qt::DecorationRole:
        if (row.heading)
            return {};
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
    // With the NoColumns shape, columnCount is 0, so every section is refused here.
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
        // extendedPrice_ is true only on the all-stores list, where the column holds price times
        // quantity.
        return extendedPrice_ ? QStringLiteral("Price") : QStringLiteral("$ per");
    case ColumnCount:
        break;
    }
    return {};
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A heading can be neither selected nor reached by the keys: no command acts on it.
    if (Shown(index.row()).heading)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
