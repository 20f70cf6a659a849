#pragma once

#include <QComboBox>

// A drop-down box with an edit field, as the item editor uses for its name, department, store
// and unit. It tells the editor before its list drops down, so the lists can be filled on
// first use, and it never completes or adds what the user types.
class ItemEditComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ItemEditComboBox(QWidget* parent = nullptr);

    void showPopup() override;

  signals:
    void aboutToDropDown();
};
