/*
 * Decides column conflicts by name alone: QtyToBuy, Checked and Coupon, in any letter case, go to
 * the handheld, everything else to the PC.
 */
#include "sync/merge/ConflictRule.h"

#include <QStringList>

namespace syncservice {

Side conflictWinner(const QString& column) {
    static const QStringList storeColumns = {QStringLiteral("QtyToBuy"), QStringLiteral("Checked"),
                                             QStringLiteral("Coupon")};
    return storeColumns.contains(column, Qt::CaseInsensitive) ? Side::Handheld : Side::Pc;
}

} // namespace syncservice
