#include "desktop/data/ItemId.h"

namespace ItemId {

std::optional<int> next(const db::Value& highestId) {
    if (highestId.isNull())
        return 1;
    const std::optional<std::int64_t> highest = highestId.toInteger();
    if (!highest || *highest >= kHighest)
        return std::nullopt;
    // Below 16 bits at the other end any small number is above the highest, so free.
    if (*highest < -32768)
        return 1;
    return int(*highest + 1);
}

} // namespace ItemId
