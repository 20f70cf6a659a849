#include "handheld/data/TickLog.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"

namespace {

// Moments are kept as UTC text with milliseconds, so that their text order is their order.
const QString kMomentFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");

} // namespace

bool TickLog::record(CAdoConnection& connection, const QString& store, const QString& dept,
                     const QDateTime& at) {
    // Only the latest trips teach anything: a year of ticks is plenty, and the log stays small.
    return connection.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS TickLog (Store text, "
                                             "Dept text, TickedAt text)")) &&
           connection.Execute(QStringLiteral("DELETE FROM TickLog WHERE TickedAt < ?"), 8,
                              {at.toUTC().addDays(-365).toString(kMomentFormat)}) &&
           connection.Execute(
               QStringLiteral("INSERT INTO TickLog (Store, Dept, TickedAt) VALUES (?, ?, ?)"), 8,
               {store, dept, at.toUTC().toString(kMomentFormat)});
}

std::vector<TickLog::Tick> TickLog::ticksOf(CAdoConnection& connection, const QString& store) {
    std::vector<Tick> ticks;
    CAdoRecordset rows;
    if (!rows.Open(QStringLiteral("SELECT Dept, TickedAt FROM TickLog WHERE Store = ? ORDER BY "
                                  "TickedAt"),
                   &connection, CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockReadOnly,
                   CAdoRecordset::adCmdUnknown, {store}))
        return ticks;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        QDateTime at = QDateTime::fromString(rows.Field(1).GetValueAsText(), kMomentFormat);
        at.setTimeSpec(Qt::UTC);
        if (at.isValid())
            ticks.push_back({rows.Field(0).GetValueAsText(), at});
    }
    rows.Close();
    return ticks;
}
