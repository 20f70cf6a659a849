#pragma once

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

    // Shows the form filled with the item of that ID; false (with "Record does not exist.")
    // when no row has it.
    bool LoadItemForEdit(int id);
    // Writes the form's fields into the row whose ID the form holds; false when that row is
    // gone. DeptOrder stays as it was. Throws db::DbError.
    bool SaveEditedItem();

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
};
