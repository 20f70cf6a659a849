#pragma once

#include <QDialog>

#include <optional>

class DataEnvironment1;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
struct Services;
}

// The "New Item" form: creates one item. It is shown modally by the grid editor's Add action
// and only hidden by its buttons, so each field keeps its value for the next item except those
// the Add action sets.
class frmAddNewItem : public QDialog {
    Q_OBJECT
  public:
    // How the form was closed: exec() returns one of these.
    enum Outcome { Cancelled = 0, Closed = 1, AddAnother = 2 };

    frmAddNewItem(DataEnvironment1& data, platform::Services& services, QWidget* parent = nullptr);

    // Sets the item name (always) and the store and department when given, refreshes the
    // drop-down choices and shows the form modally; returns how it was closed.
    Outcome showForAdd(const QString& itemName, const std::optional<QString>& store,
                       const std::optional<QString>& dept);

    // "Itemname cannot be empty.  " or the store message when the form does not hold a new
    // item; empty when it does.
    QString validationMessage() const;

  signals:
    // OK or Add Another was pressed: the grid re-reads its rows.
    void itemsChanged();
    // A new item was written with this ID.
    void itemAdded(int id);

  private:
    void finish(Outcome outcome);
    // Writes the form's item as a new row; false (with a message shown) when nothing was
    // written.
    bool insertItem();
    void showError(const QString& text);

    DataEnvironment1& data_;
    platform::Services& services_;
    QLineEdit* txtItemName_;
    QComboBox* cmbDept_;
    QCheckBox* Coupon_;
    QLineEdit* txtQtyToBuy_;
    QComboBox* cmbStore_;
    QLineEdit* txtPrice_;
    QComboBox* cmbUnitOfPurchase_;
    QPlainTextEdit* txtItemDetail_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnAddAnother_;
};
