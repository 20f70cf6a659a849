#pragma once

#include "sync/merge/Side.h"

#include <QString>

namespace syncservice {

// Which side's value stands when both changed a column differently: the handheld wins what is
// done in the store (quantity, tick, coupon), the PC wins the catalog and every other column.
Side conflictWinner(const QString& column);

} // namespace syncservice
