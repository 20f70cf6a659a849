#pragma once

#include "handheld/dialogs/ItemEditRules.h"

#include <QDialog>
#include <QString>

#include <optional>

class CShopApp;
class CSkinButton;
class ItemEditComboBox;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The form for one catalog item (dialog 159): name, department, quantity, store, unit, price,
// notes and coupon, with drop-down lists of every stored name, department, store and unit.
// The lists are read from the table only when one of them first drops down. Choosing a stored
// name loads that item's values. OK checks the entry and closes with 1; Cancel closes with 0.
class CItemEditDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;
    static inline const QString kCouldNotOpenDatabase = QStringLiteral("Could not open database");

    // What the caller sets before the dialog opens and reads after OK.
    struct ItemFields {
        QString name;
        QString dept;
        int quantity = 0;
        QString store;
        QString unit;
        QString notes;
        double price = 0;
        bool coupon = false;
        // The place of the department in the walk through the store; -1 while not known.
        long deptOrder = -1;
    };

    explicit CItemEditDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CItemEditDlg() override;

    const ItemFields& Fields() const { return fields_; }
    // Sets the fields and shows them.
    void SetFields(const ItemFields& fields);
    // Opens with the name list dropped down, which fills the lists at once.
    void SetOpenWithItemList(bool open) { openWithItemList_ = open; }
    bool OpenWithItemList() const { return openWithItemList_; }
    // While adding, OK on the name of a stored item that the fields do not show yet loads that
    // item's values first: OK updates that item, and nothing unseen may be written over it.
    void SetAdding(bool adding) { adding_ = adding; }
    bool ListsFilled() const { return listsFilled_; }

    // The opening steps; DoModal runs them before the dialog is shown.
    void OnInitDialog();
    // 1 when closed through OK, 0 through Cancel.
    int DoModal();

    // OK: checks the entry; closes with 1 only when it is acceptable.
    void accept() override;
    // Cancel: closes with 0.
    void reject() override;

  private:
    void CreateControls();
    void ShowFields();
    QWidget* FieldWidget(ItemEditRules::Field field) const;
    void OnDropDown();
    void FillLists();
    void OnNameChosen(int entry);
    // Shows the stored values of the item with this ID; false when there is no such row.
    bool LoadItem(long id);
    // The ID of the first item stored under exactly this name.
    std::optional<long> StoredItemId(const QString& name);
    void StepQuantity(int step);
    // The fields as the user sees them; blanks around a text are never part of it.
    ItemEditRules::EntryTexts FieldTexts() const;

    CShopApp& app_;
    ItemFields fields_;
    bool openWithItemList_ = false;
    bool listsFilled_ = false;
    bool adding_ = false;
    // The name whose values the fields show: the caller's, or the item last loaded.
    QString shownItemName_;
    // The fields as they were shown from the caller's values or the item last loaded.
    std::optional<ItemEditRules::EntryTexts> shownTexts_;

    ItemEditComboBox* name_ = nullptr;
    ItemEditComboBox* dept_ = nullptr;
    QCheckBox* coupon_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    ItemEditComboBox* store_ = nullptr;
    QLineEdit* price_ = nullptr;
    ItemEditComboBox* unit_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    CSkinButton* ok_ = nullptr;
    CSkinButton* cancel_ = nullptr;
};
