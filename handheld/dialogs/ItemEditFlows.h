#pragma once

#include "handheld/data/ShownItem.h"

#include <QString>

class CShopApp;
class QWidget;

// The two ways the main window runs the item editor: adding an item (from the menu, the
// toolbar or a name typed into the SnapAdd box) and editing the selected one. Each opens its
// own connection, runs the editor modally and writes the result, keeping every department's
// place in the walk through the store the same for all its items.
class ItemEditFlows {
  public:
    static inline const QString kItemGone =
        QStringLiteral("This item no longer exists; it may have been deleted on the desktop.");
    static inline const QString kItemChanged =
        QStringLiteral("This item was changed on the desktop; the list has been read again.");

    // What the flows read from the main window.
    struct WindowState {
        // The text of the department filter ("All Items" when none is chosen).
        QString deptFilter = QStringLiteral("All Items");
        // The store of the selected tab; "*" on the first tab.
        QString storeFilter = QStringLiteral("*");
        // The window the editor covers; it has no owner when null.
        QWidget* window = nullptr;
    };

    // What the main window does afterwards. It gives its list the focus in every case.
    struct Outcome {
        // The editor closed through OK and the item was written.
        bool saved = false;
        // Rebuild the store tabs, go back to "Need" with the department filter "All Items".
        bool rebuildTabsAndShowNeed = false;
        bool reloadList = false;
        // Repaint the item count and the total only.
        bool repaintCountAndTotal = false;
    };

    // Adds an item, or updates the stored item of that name. name may be empty. The next free
    // item ID is read first and kept in the application. A row that cannot be added is
    // reported.
    static Outcome AddItem(CShopApp& app, const QString& name, const WindowState& state);
    // Edits the item that a row of the list shows; renaming it is allowed. The item is found
    // by its ID and name, and followed to its new ID when the sync gave it another one; an item
    // that no longer exists, or whose ID names another item, is reported and the list reloaded.
    // OK writes only the fields the user changed; where another program changed such a field
    // too while the editor was open, the user chooses which value stays.
    static Outcome EditItem(CShopApp& app, const ShownItem& item, const WindowState& state);
};
