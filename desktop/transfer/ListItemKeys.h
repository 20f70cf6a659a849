#pragma once

#include <QPair>
#include <QSet>
#include <QString>

namespace db {
class Connection;
}

// The items of a shopping list as both lists know them: each by its ID and its name, the
// letter case aside. What the send and the import compare to tell which items would be lost.
class ListItemKeys {
  public:
    using Key = QPair<qint64, QString>;

    static QSet<Key> of(db::Connection& connection);
};
