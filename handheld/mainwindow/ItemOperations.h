#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class CAdoConnection;
class CAdoRecordset;
class CItemListCtrl;
class CShopApp;
class ItemListModel;

// The operations on the selected row of the main window's list: plus one, minus one, the tick
// and Delete Item. Each writes the item's row first and then changes the shown row in place;
// Delete shows the first tab again. The window lends them the few operations they need.
class ItemOperations {
  public:
    // What the operations ask of the main window.
    struct Window {
        ItemListModel* items = nullptr;
        CItemListCtrl* list = nullptr;
        std::function<QString()> storeFilter;
        // Adds to the running total and repaints the count and the total.
        std::function<void(double change)> addToTotal;
        std::function<void()> paintCountAndTotal;
        std::function<void()> reloadList;
        // Rebuilds the tabs and shows the first one, after an item was deleted.
        std::function<void()> showNeedAfterDelete;
    };

    ItemOperations(CShopApp& app, Window window);

    void PlusOne();
    void MinusOne();
    void ToggleTick();
    void DeleteItem();

  private:
    // Opens the selected row's item for writing; false, after telling the user, when the list
    // is busy or unreadable or the item is gone (then the list is read again).
    bool OpenShownItem(CAdoConnection& connection, CAdoRecordset& item, const QString& statement,
                       long lockType, int row, int nameColumn);
    // The ID under which the selected row's item is stored now; none, after telling the user
    // (and reading the list again when the item is gone or changed), when it cannot be found.
    std::optional<std::int64_t> LocateShownItem(CAdoConnection& connection, int row);
    // Writes the row back; false, after telling the user why, when that fails.
    bool WriteShownItem(CAdoConnection& connection, CAdoRecordset& item);
    // Shows a row's new quantity, its price cell and the total that follows.
    void ShowQuantity(int row, qint64 quantity, double price);

    CShopApp& app_;
    Window window_;
};
