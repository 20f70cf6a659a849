#include "handheld/mainwindow/SnapAddLine.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/dialogs/ItemEditRules.h"
#include "handheld/mainwindow/MainListLayout.h"
#include "handheld/mainwindow/MainListText.h"
#include "handheld/mainwindow/SnapAddCompletion.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace {

const QString kItemByName =
    QStringLiteral("Select ID, QtyToBuy, ItemName from ShoppingLists where ItemName = ?");

} // namespace

SnapAddLine::SnapAddLine(CShopApp& app, const MainListLayout& controls, Window window)
    : app_(app), window_(std::move(window)), textBox_(controls.snapAddText),
      quantityBox_(controls.snapAddQuantity) {
    textBox_->installEventFilter(this);
    connect(textBox_, &QLineEdit::textChanged, this,
            [this] { window_.runAction([this] { OnChanged(); }); });
    connect(controls.snapAddPlus, &QPushButton::clicked, this, &SnapAddLine::OnPlus);
    connect(controls.snapAddMinus, &QPushButton::clicked, this, &SnapAddLine::OnMinus);
    connect(controls.snapAddArrow, &QPushButton::clicked, this,
            [this] { window_.runAction([this] { OnArrow(); }); });
    connect(controls.snapAddClear, &QPushButton::clicked, this, &SnapAddLine::OnClear);
    connect(controls.addButton, &QPushButton::clicked, this, &SnapAddLine::OnAdd);
}

void SnapAddLine::ReadBoxes() {
    text_ = textBox_->text();
    quantity_ = quantityBox_->text();
}

void SnapAddLine::WriteBoxes() {
    // The quantity goes first: a new name runs the completion, which reads both boxes.
    if (quantityBox_->text() != quantity_)
        quantityBox_->setText(quantity_);
    if (textBox_->text() != text_)
        textBox_->setText(text_);
}

bool SnapAddLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        app_.services().keyboard.setRaised(event->type() == QEvent::FocusIn);
    return QObject::eventFilter(watched, event);
}

void SnapAddLine::OnChanged() {
    ReadBoxes();
    const qsizetype typed = text_.size();
    if (typed == 0)
        return;
    // Without a list there is nothing to complete from; the start told the user so once.
    CAdoConnection connection(app_.device());
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0)
        return;
    const std::optional<SnapAddCompletion::Match> match =
        SnapAddCompletion::Find(connection, text_);
    connection.Close();
    if (!match)
        return;
    text_ = match->name;
    quantity_ = match->quantity;
    // Writing the completed name runs the completion once more, which finds the same name.
    WriteBoxes();
    // The completed part is selected, so that further typing replaces it.
    textBox_->setSelection(int(typed), int(textBox_->text().size() - typed));
}

// The small buttons step the number in the quantity box, including one typed there by hand.
// Plus stops at the most an item may hold, which the arrow would refuse to go beyond.
void SnapAddLine::OnPlus() {
    ReadBoxes();
    const qint64 raised = MainListText::wholeNumber(quantity_) + qint64(1);
    quantity_ = QString::number(std::min<qint64>(raised, ItemEditRules::kMaxQuantity));
    WriteBoxes();
}

void SnapAddLine::OnMinus() {
    ReadBoxes();
    const int quantity = MainListText::wholeNumber(quantity_);
    if (quantity > 0)
        quantity_ = QString::number(quantity - 1);
    WriteBoxes();
}

void SnapAddLine::OnClear() {
    text_.clear();
    quantity_.clear();
    WriteBoxes();
}

void SnapAddLine::OnArrow() {
    ReadBoxes();
    // The item editor's range: the PC's forms then take every quantity stored here. The boxes
    // keep what was typed, to be put right.
    if (MainListText::wholeNumber(quantity_) > ItemEditRules::kMaxQuantity) {
        app_.MessageBox(ItemEditRules::kQuantityOutOfRange);
        quantityBox_->setFocus();
        quantityBox_->selectAll();
        return;
    }
    if (MainListText::wholeNumber(quantity_) == 0)
        quantity_ = QStringLiteral("1");
    WriteBoxes();
    bool stored = false;
    {
        CAdoConnection connection(app_.device());
        CAdoRecordset item;
        if (connection.Open(ShoppingListTable::kDatabasePath) != 0 ||
            !item.Open(kItemByName, &connection, CAdoRecordset::adOpenKeyset,
                       CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown, {text_})) {
            // No list to add to (or one held by another program): said once, and the item
            // editor is not opened on a list that cannot take the item.
            const bool busy = connection.LastFailureWasBusy() || item.LastFailureWasBusy();
            app_.MessageBox(busy ? MainListText::kListBusy
                                 : MainListText::noListToAddToText(
                                       app_.device().localPath(ShoppingListTable::kDatabasePath)));
            End();
            return;
        }
        // The quantity is set, not added to the stored one.
        if (item.GetRecordCount() >= 1) {
            stored = true;
            item.Field(1).SetValue(long(MainListText::wholeNumber(quantity_)));
            item.Update();
        }
        item.Close();
        connection.Close();
    }
    if (!stored) {
        OnAdd();
    } else if (window_.storeFilter() == MainListText::kAllStores) {
        // A store tab keeps showing the old quantity until its next reload.
        window_.reloadList();
    }
    End();
}

void SnapAddLine::OnAdd() {
    ReadBoxes();
    // The typed quantity is not passed on: a new item starts with quantity 1.
    window_.addItem(text_);
    End();
}

void SnapAddLine::End() {
    app_.services().keyboard.setRaised(false);
    text_.clear();
    quantity_.clear();
    WriteBoxes();
    window_.focusList();
}
