#include "handheld/mainwindow/DeptFilterBox.h"

DeptFilterBox::DeptFilterBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("1000"));
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
}

void DeptFilterBox::showPopup() {
    emit aboutToDropDown();
    dropped_ = true;
    QComboBox::showPopup();
}

void DeptFilterBox::hidePopup() {
    QComboBox::hidePopup();
    if (!dropped_)
        return;
    dropped_ = false;
    // A pick by pointer or key sets the current entry only after the list has been hidden.
    QMetaObject::invokeMethod(this, &DeptFilterBox::closedUp, Qt::QueuedConnection);
}
