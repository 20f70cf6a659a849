#include "handheld/dialogs/ItemEditComboBox.h"

ItemEditComboBox::ItemEditComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completing "Egg" to a stored "Eggs" would edit the wrong item.
    setCompleter(nullptr);
    setMaxVisibleItems(10);
}

void ItemEditComboBox::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}
