#pragma once

#include <QComboBox>

// The department drop-down list, which tells the window before it drops down (so the window can
// fill it) and after it has closed up (so the window can apply the choice).
class DeptFilterBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DeptFilterBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

  signals:
    void aboutToDropDown();
    // Sent once the choice made in the list is the box's current entry.
    void closedUp();

  private:
    bool dropped_ = false;
};
