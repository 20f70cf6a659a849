#pragma once

#include <QString>

#include <optional>

class CAdoConnection;

// Finds the stored item that completes a name typed into the SnapAdd box: the first name in
// the table's sort order that begins with the typed text, letters matching in any case (as
// "SELECT ItemName, QtyToBuy from ShoppingLists where ItemName LIKE ... ORDER BY ItemName"
// finds it for ASCII letters; here for every letter, by Unicode case folding).
//
// That statement would read the item-name index from its start until a name matches, and all
// of it when none does. Instead each step here seeks the index to the first name at or after
// one spelling of the typed text: when that name does not complete it, the next spelling that
// sorts after that name is sought, so the steps skip every run of names that cannot match.
// Usually one or two steps find the item, or find that there is none.
class SnapAddCompletion {
  public:
    struct Match {
        QString name;
        // The stored quantity as text ("0" for an item that is not on the list).
        QString quantity;
    };

    // One step: the first name at or after the bound value, by the item-name index.
    static inline const QString kSeekStatement =
        QStringLiteral("SELECT ItemName, QtyToBuy from ShoppingLists where ItemName >= ? "
                       "ORDER BY ItemName LIMIT 1");

    // The stored item that completes typed; none when no name begins with it or the table
    // cannot be read.
    static std::optional<Match> Find(CAdoConnection& connection, const QString& typed);
};
