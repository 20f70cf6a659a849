#pragma once

#include "desktop/data/ItemRowsState.h"

#include <QDialog>
#include <QStringList>

class DataEnvironment1;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
struct Services;
}

// The "Edit Item" form: changes one stored item. Shown without blocking the grid editor and
// hidden by its buttons; a further double-click in the grid loads another item into it.
class frmEditDialog : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kRecordMissing = QStringLiteral("Record does not exist.");
    static inline const QString kItemGone =
        QStringLiteral("This item no longer exists: it was deleted while the form was open. "
                       "Your changes were not saved.");

    frmEditDialog(DataEnvironment1& data, platform::Services& services, QWidget* parent = nullptr);

    enum class SaveResult { Saved, ItemGone, ChangedElsewhere };

    // Shows the form filled with the item of that ID; false (with "Record does not exist.")
    // when no row has it.
    bool LoadItemForEdit(int id);
    // Writes the fields the user changed into the row whose ID the form holds, in one
    // transaction that first checks the row still holds, in those fields, what the form
    // loaded. Nothing is written when the row is gone or another program changed one of those
    // fields since. DeptOrder stays as it was. Throws db::DbError.
    SaveResult SaveEditedItem();

    // The form is shown and one of its fields differs from the item as it was loaded.
    bool hasUnsavedChanges() const;
    // What OK does: checks and writes the fields and hides the form. False, after telling the
    // user, when nothing was written and the form stays open.
    bool saveChanges();

  signals:
    // The item of this ID is about to be written; then, an edit was written.
    void aboutToSave(int id);
    void itemSaved();

  private:
    // The fields' values, in tab order, to tell an edited form from the loaded item.
    QStringList fieldValues() const;
    // The texts the fields show for the item as a state holds it, in the same order.
    static QStringList shownTexts(const ItemRowsState& state, int id);
    void showTexts(const QStringList& texts);
    // After a refused save: the stored values are shown, and what the user changed in fields
    // that no one else changed stays typed.
    void showStoredItem(const ItemRowsState& stored);
    // When another item has the typed name, the form switches to it.
    void checkName();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showError(const QString& text);

    DataEnvironment1& data_;
    platform::Services& services_;
    QComboBox* cmbItemName_;
    QLineEdit* txtQtyToBuy_;
    QComboBox* cmbStore_;
    QLineEdit* txtPrice_;
    QComboBox* cmbUnitOfPurchase_;
    QPlainTextEdit* txtItemDetail_;
    QComboBox* cmbDept_;
    QCheckBox* Coupon_;
    QLineEdit* ID_;
    QPushButton* btnOK_;
    QPushButton* Command1_;
    QStringList loadedValues_;
    // The item's row as read when the form was filled: what a save checks is still stored.
    ItemRowsState loadedState_;
    // The stored row found by a save that was refused.
    ItemRowsState storedState_;
};
