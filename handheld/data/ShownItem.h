#pragma once

#include <QString>

#include <cstdint>

class CAdoConnection;

// An item as a row of the main window's list shows it: the ID it had when the list was read,
// its name and its store. Another program (the sync service) may change the table under the
// list: it may give the item another ID, give its ID to another item, or delete it.
struct ShownItem {
    std::int64_t id = 0;
    QString name;
    QString store;
};

// Where a shown item is in the table now.
struct ItemLocation {
    enum class Kind {
        // Its ID still names it.
        Same,
        // It is there under another ID (same name and store): the ID given is its new one.
        Moved,
        // Its ID names another item now, and it is not there under another ID.
        Changed,
        // Nothing holds its ID, and it is not there under another ID.
        Gone,
        // The table could not be read.
        Unreadable,
    };
    Kind kind = Kind::Unreadable;
    std::int64_t id = 0;
    // For Unreadable: another program's lock held the table past the busy timeout.
    bool busy = false;
};

// Finds the shown item by its ID and name; when the ID no longer names it, by its name and
// store.
ItemLocation locateShownItem(CAdoConnection& connection, const ShownItem& item);
