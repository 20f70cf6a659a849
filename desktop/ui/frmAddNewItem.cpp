/*
 * Builds the New Item form and writes one item from it. showForAdd() refreshes the drop-down
 * lists, resets the fields that belong to one item and runs the dialog modally. OK and Add Another
 * both go through finish(), which checks the name and the store, and then through insertItem(),
 * which checks the quantity and the price before adding the row. Only when an item is written is
 * itemsChanged emitted and the dialog closed with the button's outcome; a refused item keeps the
 * form open. Cancel rejects the dialog and gives Cancelled.
 */
#include "desktop/ui/frmAddNewItem.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/FieldRoutines.h"
#include "desktop/data/ItemId.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/FormLists.h"
#include "desktop/ui/ItemFormParts.h"
#include "desktop/ui/TypingFilters.h"
#include "desktop/ui/WindowPlacement.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddNewItem::frmAddNewItem(DataEnvironment1& data, platform::Services& services, QWidget* parent)
    : QDialog(parent), data_(data), services_(services) {
    using namespace ItemFormParts;
    setObjectName(QStringLiteral("frmAddNewItem"));
    // The placement is kept under the object name, so the name must be set before this call;
    // keep() asserts that the name is not empty.
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(QStringLiteral("New Item"));

    txtItemName_ = textBox(this, QStringLiteral("txtItemName"), ItemFields::kNameLength);
    cmbDept_ = comboBox(this, QStringLiteral("cmbDept"));
    Coupon_ = new QCheckBox(this);
    Coupon_->setObjectName(QStringLiteral("Coupon"));
    txtQtyToBuy_ = textBox(this, QStringLiteral("txtQtyToBuy"), 6);
    txtQtyToBuy_->setMaximumWidth(80);
    // This is set only once, at construction. Because the form is reused, a later item starts with
    // the quantity typed last.
    txtQtyToBuy_->setText(QStringLiteral("1"));
    cmbStore_ = comboBox(this, QStringLiteral("cmbStore"));
    txtPrice_ = textBox(this, QStringLiteral("txtPrice"), 15);
    cmbUnitOfPurchase_ = comboBox(this, QStringLiteral("cmbUnitOfPurchase"));
    txtItemDetail_ = notesBox(this);

    // The item, store and department texts go through the special-character filter; the notes box
    // has a filter of its own.
    TypingFilters::stripSpecialChars(txtItemName_);
    TypingFilters::stripSpecialChars(cmbStore_->lineEdit());
    TypingFilters::stripSpecialChars(cmbDept_->lineEdit());
    TypingFilters::notes(txtItemDetail_);

    auto* fields = new QGridLayout;
    addRow(fields, 0, 0, QStringLiteral("Item:"), txtItemName_);
    addRow(fields, 1, 0, QStringLiteral("Dept:"), cmbDept_);
    addRow(fields, 2, 0, QStringLiteral("Coupon:"), Coupon_);
    addRow(fields, 0, 2, QStringLiteral("Qty:"), txtQtyToBuy_);
    addRow(fields, 1, 2, QStringLiteral("Store:"), cmbStore_);
    addRow(fields, 2, 2, QStringLiteral("Price:"), txtPrice_);
    addRow(fields, 3, 2, QStringLiteral("Sold by the:"), cmbUnitOfPurchase_);
    // The notes box spans 3 columns, across both label-and-field pairs.
    addRow(fields, 4, 0, QStringLiteral("Notes:"), txtItemDetail_, 3);
    // Only the field columns 1 and 3 take extra width; the label columns stay at their natural
    // size.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // Only OK is a default button, so Enter in a field presses OK and never Cancel or Add Another.
    btnCancel_->setAutoDefault(false);
    btnAddAnother_ = new QPushButton(QStringLiteral("&Add Another"), this);
    btnAddAnother_->setObjectName(QStringLiteral("btnAddAnother"));
    btnAddAnother_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnAddAnother_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    QWidget* order[] = {txtItemName_,  cmbDept_,           Coupon_,        txtQtyToBuy_, cmbStore_,
                        txtPrice_,     cmbUnitOfPurchase_, txtItemDetail_, btnOK_,       btnCancel_,
                        btnAddAnother_};
    // Tab runs down the left column (item, dept, coupon), then down the right column, then to the
    // notes and the buttons; each step links one widget to the next.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(btnOK_, &QPushButton::clicked, this, [this] { finish(Closed); });
    connect(btnAddAnother_, &QPushButton::clicked, this, [this] { finish(AddAnother); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The form is at least 480 pixels wide and as tall as its layout asks.
    resize(sizeHint().expandedTo(QSize(480, 0)));
}

frmAddNewItem::Outcome frmAddNewItem::showForAdd(const QString& itemName,
                                                 const std::optional<QString>& store,
                                                 const std::optional<QString>& dept) {
    try {
        // If the database fails while the lists are filled, the error is shown and the form still
        // opens.
        FormLists::fill(cmbDept_, FormLists::departments(data_));
        FormLists::fill(cmbStore_, FormLists::stores(data_));
        FormLists::fill(cmbUnitOfPurchase_, FormLists::units(data_));
    } catch (const db::DbError& error) {
        showError(error.message());
    }
    // What speeds up entering many items (store, department, unit, quantity) stays; what
    // belongs to one item alone starts empty for each new one.
    txtPrice_->clear();
    txtItemDetail_->clear();
    Coupon_->setChecked(false);
    txtItemName_->setText(itemName);
    if (store)
        cmbStore_->setEditText(*store);
    if (dept)
        cmbDept_->setEditText(*dept);
    txtItemName_->setFocus();
    // exec() returns the code passed to done(), or 0 when the dialog is rejected; these codes are
    // the Outcome values, so the cast is exact.
    return Outcome(exec());
}

QString frmAddNewItem::validationMessage() const {
    if (txtItemName_->text().isEmpty())
        return ItemFields::kEmptyNameMessage;
    if (cmbStore_->currentText().isEmpty())
        return QStringLiteral("You must assign this item to an existing or new store.  ");
    return {};
}

void frmAddNewItem::finish(Outcome outcome) {
    // A refused item keeps the form open with everything typed, so that the user can mend it.
    const QString message = validationMessage();
    if (!message.isEmpty()) {
        // Focus goes to the field the message is about: the name box when the name is empty,
        // otherwise the store.
        ShowInfo(services_.messageBox, message);
        (txtItemName_->text().isEmpty() ? static_cast<QWidget*>(txtItemName_)
                                        : static_cast<QWidget*>(cmbStore_))
            ->setFocus();
        return;
    }
    if (!insertItem())
        return;
    emit itemsChanged();
    // With Add Another only the name box is emptied, so the store, department, unit and quantity
    // stay for the next item.
    if (outcome == AddAnother)
        txtItemName_->clear();
    done(outcome);
}

bool frmAddNewItem::insertItem() {
    // The quantity and the price are parsed only after the name and store checks pass. A failed
    // parse shows its message and puts focus in that box, and nothing is written.
    const std::optional<int> quantity = ItemFields::quantity(txtQtyToBuy_->text());
    if (!quantity) {
        ShowInfo(services_.messageBox, ItemFields::kQuantityMessage);
        txtQtyToBuy_->setFocus();
        return false;
    }
    const std::optional<double> price = ItemFields::price(txtPrice_->text());
    if (!price) {
        ShowInfo(services_.messageBox, ItemFields::kPriceMessage);
        txtPrice_->setFocus();
        return false;
    }
    try {
        const QString dept = cmbDept_->currentText();
        // The department's sort position is looked up for this department within the chosen store
        // and stored with the item as DeptOrder.
        const int deptOrder = LookupDeptOrder(data_, dept, cmbStore_->currentText());
        const std::optional<int> id = data_.addItem({
            {QStringLiteral("Itemname"), txtItemName_->text()},
            {QStringLiteral("Store"), cmbStore_->currentText()},
            {QStringLiteral("UnitOfPurchase"), cmbUnitOfPurchase_->currentText()},
            {QStringLiteral("Dept"), dept},
            {QStringLiteral("QtyToBuy"), *quantity},
            {QStringLiteral("Price"), *price},
            {QStringLiteral("ItemNameDetail"), txtItemDetail_->toPlainText()},
            {QStringLiteral("DeptOrder"), deptOrder},
            {QStringLiteral("Coupon"), Coupon_->isChecked() ? 1 : 0},
        });
        // addItem() gives no ID when the ItemId limit is reached. That case has its own message
        // and keeps the form open.
        if (!id) {
            ShowInfo(services_.messageBox, ItemId::kLimitMessage);
            return false;
        }
        emit itemAdded(*id);
    } catch (const db::DbError& error) {
        showError(error.message());
        return false;
    }
    return true;
}

// Database errors are shown with a critical icon and a single OK button, titled Basketeer.
void frmAddNewItem::showError(const QString& text) {
    services_.messageBox.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
