/*
 * Drives the add row. Key presses and text changes of the add box keep a count of typed characters
 * and complete the name through the item lookup. Add either sets the quantity of a found item's
 * list row and records the change for undo, or opens the add form for a new item. typedCount_ is
 * the length of the typed prefix: the completion selects everything after it, so the next key
 * replaces the completed part. completing_ keeps the box's own setText from completing again, and
 * each write in add lies between the window's beginOwnWrite and endOwnWrite.
 */
#include "desktop/ui/GridAddBox.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/FieldRoutines.h"
#include "desktop/data/ItemNameLookup.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/EditGrid.h"
#include "desktop/ui/EditGridControls.h"
#include "desktop/ui/GridHistory.h"
#include "desktop/ui/frmAddNewItem.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

GridAddBox::GridAddBox(DataEnvironment1& data, platform::Services& services,
                       EditGridControls& controls, GridHistory& history, Window window)
    : data_(data), services_(services), ui_(controls), history_(history),
      window_(std::move(window)) {}

// Backspace only shrinks the count and skips the next completion, so deleting does not complete
// again. A printable key grows the count up to the qint16 limit of 32767.
void GridAddBox::keyPressed(int key, const QString& text) {
    if (key == Qt::Key_Backspace) {
        skipCompletion_ = true;
        if (typedCount_ >= 1)
            --typedCount_;
    } else if (!text.isEmpty() && text.at(0).isPrint() && typedCount_ < 32767) {
        ++typedCount_;
    }
}

void GridAddBox::changed(const QString& text) {
    if (completing_)
        return;
    const QString stripped = StripSpecialChars(text);
    if (stripped != text) {
        // The cleaned text is set with signals blocked and then handled by a direct call. The
        // typed count is clipped to the cleaned length.
        typedCount_ = qint16(std::min<int>(typedCount_, int(stripped.size())));
        {
            const QSignalBlocker quiet(ui_.Text1);
            ui_.Text1->setText(stripped);
            ui_.Text1->end(false);
        }
        changed(stripped);
        return;
    }
    // Text shorter than two characters counts as wholly typed; for example, a single letter gives
    // a count of 1.
    if (text.size() < 2)
        typedCount_ = qint16(text.size());
    // std::exchange reads and resets the flag in one step, so one Backspace skips exactly one
    // completion.
    if (std::exchange(skipCompletion_, false))
        return;
    if (text.isEmpty()) {
        completionFailureShown_ = false;
        return;
    }
    try {
        ResultSet& names = data_.rsItemNamesAndIDs();
        const bool found = ItemNameLookup::find(names, text);
        completionFailureShown_ = false;
        // With no match, quantity and unit are emptied so they never show an earlier item's
        // values.
        if (!found) {
            ui_.qtytobuy->clear();
            ui_.txtUnitOfPurchase->clear();
            return;
        }
        const QString name = names.value(QStringLiteral("itemname")).toText();
        // What stands in the box is what the user typed (a Backspace over the completed part
        // or a paste included); the completion is selected after it.
        typedCount_ = qint16(text.size());
        // While set, the change signal raised by this setText returns at once.
        completing_ = true;
        ui_.Text1->setText(name);
        completing_ = false;
        ui_.qtytobuy->setText(names.value(QStringLiteral("qtytobuy")).toText());
        ui_.txtUnitOfPurchase->setText(names.value(QStringLiteral("unitofpurchase")).toText());
        ui_.Text1->setFocus();
        // The caret at the end, the completed part after the typed prefix selected.
        const int completed = int(name.size()) - typedCount_;
        if (completed > 0)
            ui_.Text1->setSelection(typedCount_, completed);
        else
            ui_.Text1->end(false);
    } catch (const db::DbError& error) {
        completing_ = false;
        // The error is shown once; further failures stay silent until the flag is reset by an
        // emptied box or a successful read.
        if (!std::exchange(completionFailureShown_, true))
            window_.showError(error.message());
    }
}

void GridAddBox::add() {
    PlayWave(services_.sound, QStringLiteral("buttonding.wav"));
    if (window_.refusedAsReadOnly())
        return;
    window_.beginOwnWrite();
    // The guard ends the own write on every return path, early returns and the error path
    // included.
    const auto told = qScopeGuard([this] { window_.endOwnWrite(); });
    try {
        const QString text = ui_.Text1->text();
        ResultSet& names = data_.rsItemNamesAndIDs();
        if (!text.isEmpty() && ItemNameLookup::find(names, text)) {
            const db::Value rowid = names.value(QStringLiteral("rowid"));
            const int id = int(names.value(QStringLiteral("id")).toInteger().value_or(-1));
            names.close();
            // A shown quantity of "0" becomes "1" before it is checked, so Add on such an item
            // puts one on the list.
            if (ui_.qtytobuy->text() == QStringLiteral("0"))
                ui_.qtytobuy->setText(QStringLiteral("1"));
            const std::optional<int> quantity = ItemFields::quantity(ui_.qtytobuy->text());
            if (!quantity) {
                ShowInfo(services_.messageBox, ItemFields::kQuantityMessage);
                return;
            }
            ResultSet& all = data_.rsAllFields();
            all.open(QStringLiteral("select * from shoppinglists where rowid = ?"), {rowid});
            // The rows are read before and after the update so the history can undo it; with no
            // before state nothing is recorded.
            const std::optional<ItemRowsState> before = history_.read({id});
            if (!all.isEof()) {
                all.setValue(QStringLiteral("qtytobuy"), *quantity);
                all.update();
            }
            all.close();
            if (before)
                history_.record(QStringLiteral("Add of %1").arg(before->name(id)), before,
                                history_.read({id}));
            window_.refresh();
            clearRow();
            return;
        }
    } catch (const db::DbError& error) {
        data_.rsAllFields().close();
        window_.showError(error.message());
        return;
    }

    // Reached when the box is empty or names no known item. The form gets the typed name, the
    // tab's store unless on "*", and the filter's department unless it is the no-department
    // choice. It reopens for as long as it returns AddAnother.
    frmAddNewItem& form = window_.addForm();
    for (;;) {
        const QString store = window_.currentStore();
        const QString dept = ui_.cmbDeptFilter->currentText();
        const frmAddNewItem::Outcome outcome = form.showForAdd(
            ui_.Text1->text(), store != QStringLiteral("*") ? std::optional(store) : std::nullopt,
            dept != EditGrid::kNoDepartment ? std::optional(dept) : std::nullopt);
        if (outcome != frmAddNewItem::AddAnother)
            break;
        // The form comes back for a further new item; the name in the add box belongs to the
        // item just added and is not offered again.
        ui_.Text1->clear();
        PlayWave(services_.sound, QStringLiteral("buttonding.wav"));
    }
    window_.refresh();
    clearRow();
}

void GridAddBox::clearRow() {
    // Emptied after an Add, the boxes keep nothing to undo: Ctrl+Z then undoes the Add.
    ui_.qtytobuy->setText(QString());
    ui_.txtUnitOfPurchase->clear();
    ui_.Text1->setText(QString());
}

// Unlike clearRow, Clear also resets the typed count.
void GridAddBox::clear() {
    ui_.Text1->clear();
    typedCount_ = 0;
    ui_.txtUnitOfPurchase->clear();
    ui_.qtytobuy->clear();
}
