/*
 * Runs the modeless Edit Item form for one item at a time. LoadItemForEdit() reads the row, fills
 * the lists and fields, and keeps both the texts as shown (loadedValues_) and the row as read
 * (loadedState_). saveChanges() validates the fields and calls SaveEditedItem(), which rereads the
 * row within one transaction and writes only the fields the user changed; it refuses when another
 * writer has changed those same fields. On such a conflict, showStoredItem() shows the stored row
 * and keeps the user's edits that do not clash.
 */
#include "desktop/ui/frmEditDialog.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/FieldRoutines.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/FormLists.h"
#include "desktop/ui/ItemFormParts.h"
#include "desktop/ui/TypingFilters.h"
#include "desktop/ui/WindowPlacement.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/services/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A number read from the table, written plainly for the form's boxes.
QString plainNumber(const db::Value& value) {
    // A NULL or non-numeric value shows as 0; any other number takes db::Value's own text form.
    return db::Value(NullToZero(value).value_or(0.0)).toText();
}

// The table's columns behind the form's fields, in the order of fieldValues().
const QStringList kColumns = {QStringLiteral("ItemName"),       QStringLiteral("QtyToBuy"),
                              QStringLiteral("Store"),          QStringLiteral("Price"),
                              QStringLiteral("UnitOfPurchase"), QStringLiteral("ItemNameDetail"),
                              QStringLiteral("Dept"),           QStringLiteral("Coupon")};
// These values index kColumns, shownTexts() and fieldValues(), so all three must keep this same
// order.
enum Field { Name, Quantity, Store, Price, Unit, Notes, Dept, Coupon };

} // namespace

frmEditDialog::frmEditDialog(DataEnvironment1& data, platform::Services& services, QWidget* parent)
    : QDialog(parent), data_(data), services_(services) {
    using namespace ItemFormParts;
    setObjectName(QStringLiteral("frmEditDialog"));
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(QStringLiteral("Edit Item"));
    // The form is modeless: LoadItemForEdit() shows it and returns at once, and
    // hasUnsavedChanges() reports edits that have not been saved yet.
    setModal(false);

    cmbItemName_ = comboBox(this, QStringLiteral("cmbItemName"));
    txtQtyToBuy_ = textBox(this, QStringLiteral("txtQtyToBuy"), 6);
    txtQtyToBuy_->setMaximumWidth(80);
    cmbStore_ = comboBox(this, QStringLiteral("cmbStore"));
    txtPrice_ = textBox(this, QStringLiteral("txtPrice"), 15);
    cmbUnitOfPurchase_ = comboBox(this, QStringLiteral("cmbUnitOfPurchase"));
    txtItemDetail_ = notesBox(this);
    cmbDept_ = comboBox(this, QStringLiteral("cmbDept"));
    Coupon_ = new QCheckBox(this);
    Coupon_->setObjectName(QStringLiteral("Coupon"));
    // The item's ID is kept as text in a hidden box. An empty ID means no item has been loaded,
    // which checkName() tests.
    ID_ = new QLineEdit(this);
    ID_->setObjectName(QStringLiteral("ID"));
    ID_->hide();

    TypingFilters::stripSpecialChars(cmbItemName_->lineEdit());
    TypingFilters::stripSpecialCharsOnKeyRelease(cmbDept_);
    TypingFilters::notes(txtItemDetail_);
    // The form watches the name box, so that leaving the box runs checkName().
    cmbItemName_->installEventFilter(this);

    auto* fields = new QGridLayout;
    addRow(fields, 0, 0, QStringLiteral("Item:"), cmbItemName_);
    addRow(fields, 0, 2, QStringLiteral("Qty:"), txtQtyToBuy_);
    addRow(fields, 1, 0, QStringLiteral("Store:"), cmbStore_);
    addRow(fields, 1, 2, QStringLiteral("Price per:"), txtPrice_);
    addRow(fields, 2, 0, QStringLiteral("Dept:"), cmbDept_);
    addRow(fields, 2, 2, QStringLiteral("Sold by the:"), cmbUnitOfPurchase_);
    addRow(fields, 3, 0, QStringLiteral("Coupon:"), Coupon_);
    addRow(fields, 4, 0, QStringLiteral("Notes:"), txtItemDetail_, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    Command1_ = new QPushButton(QStringLiteral("Cancel"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(Command1_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    QWidget* order[] = {cmbItemName_,   txtQtyToBuy_, cmbStore_, txtPrice_, cmbUnitOfPurchase_,
                        txtItemDetail_, cmbDept_,     Coupon_,   btnOK_,    Command1_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(btnOK_, &QPushButton::clicked, this, &frmEditDialog::saveChanges);
    connect(Command1_, &QPushButton::clicked, this, &QDialog::reject);
    resize(sizeHint().expandedTo(QSize(480, 0)));
}

bool frmEditDialog::LoadItemForEdit(int id) {
    try {
        // The item is read afresh, so that an item added or deleted since is seen as it is;
        // the row as read is kept, to be checked again when the form saves.
        DataConnection& connection = data_.Connection1();
        connection.ensureOpen();
        // The row is checked first; the lists are refilled only for an item that still exists.
        ItemRowsState item = ItemRowsState::read(connection.database(), {id});
        if (!item.has(id)) {
            ShowInfo(services_.messageBox, kRecordMissing);
            return false;
        }
        FormLists::fill(cmbItemName_, FormLists::itemNames(data_));
        FormLists::fill(cmbStore_, FormLists::stores(data_));
        FormLists::fill(cmbDept_, FormLists::departments(data_));
        FormLists::fill(cmbUnitOfPurchase_, FormLists::units(data_));
        ID_->setText(QString::number(id));
        // loadedValues_ is read back from the widgets after they are filled, so that later
        // comparisons are always between texts as the form shows them.
        showTexts(shownTexts(item, id));
        loadedValues_ = fieldValues();
        loadedState_ = std::move(item);
    } catch (const db::DbError& error) {
        showError(error.message());
        return false;
    }
    // The form is shown only once loading has worked. When the item is missing or an error occurs,
    // the form keeps its former contents and visibility.
    show();
    raise();
    activateWindow();
    return true;
}

QStringList frmEditDialog::shownTexts(const ItemRowsState& state, int id) {
    const auto value = [&](Field field) { return state.value(id, kColumns[field]); };
    return {NullToEmpty(value(Name)), plainNumber(value(Quantity)), NullToEmpty(value(Store)),
            plainNumber(value(Price)), NullToEmpty(value(Unit)), NullToEmpty(value(Notes)),
            NullToEmpty(value(Dept)),
            // Any coupon mark other than 0 (the handheld writes -1 too) shows as ticked.
            value(Coupon).toInteger().value_or(0) != 0 ? QStringLiteral("1") : QStringLiteral("0")};
}

void frmEditDialog::showTexts(const QStringList& texts) {
    cmbItemName_->setEditText(texts[Name]);
    txtItemDetail_->setPlainText(texts[Notes]);
    cmbStore_->setEditText(texts[Store]);
    cmbDept_->setEditText(texts[Dept]);
    cmbUnitOfPurchase_->setEditText(texts[Unit]);
    txtPrice_->setText(texts[Price]);
    // The coupon text is "1" or "0", as shownTexts() and fieldValues() write it.
    Coupon_->setChecked(texts[Coupon] == QStringLiteral("1"));
    txtQtyToBuy_->setText(texts[Quantity]);
}

frmEditDialog::SaveResult frmEditDialog::SaveEditedItem() {
    const int id = ID_->text().toInt();
    const QStringList shown = fieldValues();
    // Quantity and price fall back to 0 only when they cannot be parsed; saveChanges() has already
    // checked both.
    const db::Value values[] = {
        cmbItemName_->currentText(),       ItemFields::quantity(txtQtyToBuy_->text()).value_or(0),
        cmbStore_->currentText(),          ItemFields::price(txtPrice_->text()).value_or(0.0),
        cmbUnitOfPurchase_->currentText(), txtItemDetail_->toPlainText(),
        cmbDept_->currentText(),           Coupon_->isChecked() ? 1 : 0};
    // Only the fields the user changed are written, so that what another program wrote into
    // the others meanwhile stays.
    QStringList changed;
    QList<std::pair<QString, db::Value>> changes;
    // A field counts as changed when its text differs from the text shown at load. For example,
    // typing 3 over a loaded 3 is no change, but typing 3.0 is.
    for (qsizetype field = 0; field < kColumns.size(); ++field)
        if (shown.value(field) != loadedValues_.value(field)) {
            changed.append(kColumns[field]);
            changes.append({kColumns[field], values[field]});
        }
    DataConnection& connection = data_.Connection1();
    connection.ensureOpen();
    db::Connection& list = connection.database();
    // One transaction covers the reread, the check and the write. Returning before commit() leaves
    // nothing written.
    db::Transaction transaction(list);
    ItemRowsState stored = ItemRowsState::read(list, {id});
    if (!stored.has(id))
        return SaveResult::ItemGone;
    // Only the columns about to be written are compared with the row as loaded, so another
    // writer's changes to other columns do not block the save.
    if (!stored.sameValues(loadedState_, changed)) {
        // The stored row is kept so that saveChanges() can pass it to showStoredItem().
        storedState_ = std::move(stored);
        return SaveResult::ChangedElsewhere;
    }
    // Told also when nothing is written, so that the grid pairs it with itemSaved.
    emit aboutToSave(id);
    if (changes.isEmpty())
        return SaveResult::Saved;
    // The stored row, with the changed columns replaced, is written over the row as read now.
    stored.withValues(id, changes).writeOver(list, stored);
    transaction.commit();
    return SaveResult::Saved;
}

QStringList frmEditDialog::fieldValues() const {
    return {cmbItemName_->currentText(),
            txtQtyToBuy_->text(),
            cmbStore_->currentText(),
            txtPrice_->text(),
            cmbUnitOfPurchase_->currentText(),
            txtItemDetail_->toPlainText(),
            cmbDept_->currentText(),
            Coupon_->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

void frmEditDialog::showStoredItem(const ItemRowsState& stored) {
    const int id = ID_->text().toInt();
    // The typed texts and the texts loaded before are taken before showTexts() overwrites the
    // widgets.
    const QStringList typed = fieldValues();
    const QStringList wasLoaded = loadedValues_;
    QStringList texts = shownTexts(stored, id);
    showTexts(texts);
    // loadedValues_ becomes the stored row as shown, so a kept edit counts as a change at the next
    // save.
    loadedValues_ = fieldValues();
    // A typed edit is kept only where the stored value still equals the value first loaded,
    // meaning the other writer left that field alone. For example, if the user changed the price
    // and another writer changed the store, the typed price stays and the new store shows.
    for (qsizetype field = 0; field < kColumns.size(); ++field)
        if (typed[field] != wasLoaded.value(field) &&
            stored.value(id, kColumns[field]) == loadedState_.value(id, kColumns[field]))
            texts[field] = typed[field];
    // The next save is checked against the row as stored now.
    loadedState_ = stored;
    showTexts(texts);
}

bool frmEditDialog::hasUnsavedChanges() const {
    // A hidden form has nothing unsaved, whatever its boxes still hold.
    return isVisible() && fieldValues() != loadedValues_;
}

bool frmEditDialog::saveChanges() {
    // The name is trimmed first, so a name made only of spaces is refused.
    if (cmbItemName_->currentText().trimmed().isEmpty()) {
        ShowInfo(services_.messageBox, ItemFields::kEmptyNameMessage);
        cmbItemName_->setFocus();
        return false;
    }
    if (!ItemFields::quantity(txtQtyToBuy_->text())) {
        ShowInfo(services_.messageBox, ItemFields::kQuantityMessage);
        txtQtyToBuy_->setFocus();
        return false;
    }
    if (!ItemFields::price(txtPrice_->text())) {
        ShowInfo(services_.messageBox, ItemFields::kPriceMessage);
        txtPrice_->setFocus();
        return false;
    }
    try {
        switch (SaveEditedItem()) {
        case SaveResult::Saved:
            // itemSaved is emitted even when no field changed, which pairs it with the aboutToSave
            // signal sent from SaveEditedItem().
            emit itemSaved();
            break;
        // The item was deleted elsewhere. After the message the form hides and reports success,
        // since nothing is left to save.
        case SaveResult::ItemGone:
            ShowInfo(services_.messageBox, kItemGone);
            break;
        case SaveResult::ChangedElsewhere:
            // The user decides again, seeing what is stored now.
            ShowInfo(services_.messageBox, ItemFields::kChangedElsewhereMessage);
            // The form stays open so that the user can decide again.
            showStoredItem(storedState_);
            return false;
        }
    } catch (const db::DbError& error) {
        showError(error.message());
        return false;
    }
    hide();
    return true;
}

void frmEditDialog::checkName() {
    // There is nothing to check while the form is hidden or holds no item.
    if (!isVisible() || ID_->text().isEmpty())
        return;
    try {
        db::Recordset others;
        DataConnection& connection = data_.Connection1();
        connection.ensureOpen();
        // The query looks for a different row that has the same name.
        others.open(connection.database(),
                    QStringLiteral("Select * from ShoppingLists where ItemName = ? and ID <> ?"),
                    {NullToEmpty(cmbItemName_->currentText()), ID_->text().toInt()});
        if (others.isEof())
            return;
        // The form switches to the first such item; anything typed here is dropped without saving.
        // If loading fails, the form stays hidden.
        const int other = int(others.value(QStringLiteral("ID")).toInteger().value_or(-1));
        hide();
        LoadItemForEdit(other);
    } catch (const db::DbError& error) {
        showError(error.message());
    }
}

bool frmEditDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focus lost to the combo box's own popup list does not mean leaving the box, so the check is
    // skipped.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        checkName();
    return QDialog::eventFilter(watched, event);
}

// Database errors are shown with a critical icon and a single OK button, titled Basketeer.
void frmEditDialog::showError(const QString& text) {
    services_.messageBox.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
