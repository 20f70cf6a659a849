/*
 * Presents a RowSource's result set as a seven-column Qt table model. fields_ maps each grid
 * column to a field of the result set by name and is filled by bindColumns after every reload.
 * Reads go straight to the result set by row and field, and the Subtotal column is shown in money
 * form. An edit is checked and cleaned per column, then written in one transaction, and only when
 * the stored row still holds the value the cell showed. Signals tell the window before and after
 * the write, or why it was refused. reload and deleteRow wrap the result set's changes in Qt's
 * reset and remove notifications, so attached views stay in step.
 */
#include "desktop/ui/GridModel.h"

#include "desktop/data/FieldRoutines.h"
#include "desktop/data/ItemRowsState.h"
#include "desktop/data/RowSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

struct ColumnSpec {
    const char* caption;
    const char* field;
    Qt::Alignment alignment;
    int width;
};

// Indexed by the Column enum, so the entries must stay in the enum's order; each field is looked
// up by name in whatever statement the row source runs.
constexpr std::array<ColumnSpec, GridModel::ColumnCount> kColumns = {{
    {"id", "id", Qt::AlignCenter, 915},
    {"Q", "qtytobuy", Qt::AlignCenter, 705},
    {"Unit", "unitofpurchase", Qt::AlignLeft | Qt::AlignVCenter, 1005},
    {"Item", "itemname", Qt::AlignLeft | Qt::AlignVCenter, 2295},
    {"Subtotal", "price", Qt::AlignRight | Qt::AlignVCenter, 1740},
    {"Store", "store", Qt::AlignLeft | Qt::AlignVCenter, 1395},
    {"Dept", "dept", Qt::AlignLeft | Qt::AlignVCenter, 1740},
}};

} // namespace

GridModel::GridModel(RowSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    // The member's {} initialiser leaves zeros, which would bind every column to the first field;
    // -1 marks each column unbound until the first reload.
    fields_.fill(-1);
}

QString GridModel::caption(Column column) {
    return QString::fromLatin1(kColumns[std::size_t(column)].caption);
}

QString GridModel::fieldName(Column column) {
    return QString::fromLatin1(kColumns[std::size_t(column)].field);
}

void GridModel::setPriceCaption(const QString& caption) {
    // An unchanged caption sends no headerDataChanged, so the header is not redrawn for nothing.
    if (caption == priceCaption_)
        return;
    priceCaption_ = caption;
    emit headerDataChanged(Qt::Horizontal, SubtotalColumn, SubtotalColumn);
}

Qt::Alignment GridModel::alignment(Column column) {
    return kColumns[std::size_t(column)].alignment;
}

int GridModel::width(Column column) {
    return kColumns[std::size_t(column)].width;
}

QString GridModel::money(double amount) {
    QLocale locale;
    // Resets options the default locale may carry, such as omitting group separators, so the
    // digits are always grouped.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString digits = locale.toString(std::fabs(amount), 'f', 2);
    // -1234.5 in a US locale gives "1,234.50" and so "-$1,234.50". -0.001 rounds to "0.00", the
    // same as zero, so it shows "$0.00" rather than "-$0.00".
    return (amount < 0 && digits != locale.toString(0.0, 'f', 2) ? QStringLiteral("-$")
                                                                 : QStringLiteral("$")) +
           digits;
}

void GridModel::bindColumns() {
    const ResultSet& rows = source_.rows();
    for (int column = 0; column < ColumnCount; ++column)
        fields_[std::size_t(column)] =
            rows.isOpen() ? rows.fieldIndex(fieldName(Column(column))) : -1;
}

void GridModel::reload() {
    // The reset starts before the refresh, so views drop their indexes before the rows change
    // under them.
    beginResetModel();
    try {
        source_.refresh();
    } catch (const db::DbError&) {
        // On failure the rows are closed and unbound, which gives rowCount 0. The reset is ended
        // before rethrowing so the view is not left in a reset that never finishes.
        source_.rows().close();
        bindColumns();
        endResetModel();
        throw;
    }
    bindColumns();
    endResetModel();
}

void GridModel::deleteRow(int row) {
    ResultSet& rows = source_.rows();
    // A row outside the result set deletes nothing.
    if (!rows.moveTo(row))
        return;
    // The result set runs the callback, which begins Qt's removal of this one row; endRemoveRows
    // closes that removal once deleteCurrent has returned.
    rows.deleteCurrent([&] { beginRemoveRows({}, row, row); });
    endRemoveRows();
}

int GridModel::itemId(int row) const {
    const int field = fields_[IdColumn];
    if (field < 0 || row < 0 || row >= rowCount())
        return -1;
    // A null or non-numeric ID also gives -1.
    return int(source_.rows().valueAt(row, field).toInteger().value_or(-1));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    const ResultSet& rows = source_.rows();
    // The model is flat: only the invisible root has rows, and a closed result set has none.
    return parent.isValid() || !rows.isOpen() ? 0 : rows.recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes of other models and rows or columns out of range, so the valueAt calls below
    // stay inside the result set.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto column = Column(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(column));
    if (role == ItemIdRole)
        return itemId(index.row());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int field = fields_[std::size_t(column)];
    if (field < 0)
        return {};
    const db::Value& value = source_.rows().valueAt(index.row(), field);
    if (column == SubtotalColumn && !value.isNull()) {
        const std::optional<double> amount = value.toReal();
        if (amount)
            return role == Qt::DisplayRole ? money(*amount) : value.toText();
    }
    return value.toText();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The rows' header is a plain selector, without numbers.
    if (orientation == Qt::Vertical)
        return {};
    if (section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return section == SubtotalColumn ? priceCaption_ : caption(Column(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(Column(section)));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The id column is never editable, whatever the source says about its field.
    if (!index.isValid() || index.column() == IdColumn)
        return flags;
    const int field = fields_[std::size_t(index.column())];
    // Only a field the result set reports as writable is editable, so computed columns of a view
    // stay read-only.
    if (field >= 0 && source_.rows().isWritable(field))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Checked after the flags, so only a cell that could otherwise be edited reports the read-only
    // message.
    if (!refusal_.isEmpty()) {
        emit valueRefused(refusal_);
        return false;
    }
    const auto column = Column(index.column());
    const QString text = value.toString();
    db::Value stored;
    if (column == QuantityColumn) {
        const std::optional<int> quantity = ItemFields::quantity(text);
        if (!quantity) {
            emit valueRefused(ItemFields::kQuantityMessage);
            return false;
        }
        stored = *quantity;
    } else if (column == SubtotalColumn) {
        const std::optional<double> price = ItemFields::price(text);
        if (!price) {
            emit valueRefused(ItemFields::kPriceMessage);
            return false;
        }
        stored = *price;
    } else {
        // Names are kept as the forms keep them: no quotes, "#" or "*", and no wider than the
        // column.
        QString name = column == UnitColumn ? text : StripSpecialChars(text);
        stored = name.trimmed().left(ItemFields::kNameLength);
        // Only the item name must be non-empty; an empty Unit, Store or Dept is stored as it is.
        if (column == ItemColumn && stored.toText().isEmpty()) {
            emit valueRefused(ItemFields::kEmptyNameMessage);
            return false;
        }
    }
    // The value is written only over the one the cell showed: in one transaction the stored
    // row is checked first, so that what another computer or a synchronization wrote since is
    // not undone in silence. A row that is gone is left to the write, which reports it.
    ResultSet& rows = source_.rows();
    const int field = fields_[std::size_t(column)];
    const int id = itemId(index.row());
    bool changedElsewhere = false;
    try {
        DataConnection& connection = source_.connection();
        connection.ensureOpen();
        db::Transaction transaction(connection.database());
        // The shown value comes from the result set as last read, and the stored value from the
        // database inside the transaction. If a cell shows Q 2 and another computer has written 3
        // since, the check fails, and the reload shows 3.
        const db::Value shown = rows.valueAt(index.row(), field);
        const ItemRowsState now = ItemRowsState::read(connection.database(), {id});
        changedElsewhere = id >= 0 && now.has(id) && !now.holds(id, fieldName(column), shown);
        if (!changedElsewhere) {
            // Sent inside the transaction, before the value reaches the result set.
            emit rowAboutToBeWritten(index.row());
            rows.moveTo(index.row());
            rows.setValue(field, stored);
            rows.update();
            transaction.commit();
        }
    } catch (const db::DbError& error) {
        // Drops the pending edit so the result set's buffer does not keep a value that was never
        // stored.
        rows.cancelUpdate();
        emit writeFailed(error.message());
        return false;
    }
    if (changedElsewhere) {
        emit valueRefused(ItemFields::kChangedElsewhereMessage);
        reloadLater();
        return false;
    }
    // The whole row is signalled as changed, so each of its cells is drawn again from the result
    // set.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit rowWritten(index.row());
    return true;
}

void GridModel::reloadLater() {
    // The cell's editor is still closing: the rows are read again once it has.
    QTimer::singleShot(0, this, [this] {
        try {
            reload();
        } catch (const db::DbError&) {
            // The list cannot be read just now; the grid is empty until the next refresh.
        }
    });
}
