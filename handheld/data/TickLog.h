#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class CAdoConnection;

// The moments at which items were ticked in the store. They live in a table of their own in
// the handheld's file, beside the list: the programs and the transfers that know only
// ShoppingLists leave it alone, and a store's walk can be learned from the last trip.
class TickLog {
  public:
    static inline const QString kTable = QStringLiteral("TickLog");

    struct Tick {
        QString dept;
        QDateTime at;
    };

    // Notes that an item of store and dept was ticked at the given moment; false when the
    // note could not be written (the tick itself stands without it).
    static bool record(CAdoConnection& connection, const QString& store, const QString& dept,
                       const QDateTime& at);
    // The store's ticks, oldest first; none when nothing was noted or the log cannot be read.
    static std::vector<Tick> ticksOf(CAdoConnection& connection, const QString& store);
};
