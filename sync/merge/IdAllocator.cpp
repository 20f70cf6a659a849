#include "sync/merge/IdAllocator.h"

#include <algorithm>

namespace syncservice {

IdAllocator::IdAllocator(std::unordered_set<std::int64_t> used) : used_(std::move(used)) {
    // Only IDs up to the limit matter for "above": anything higher already rules it out.
    for (const std::int64_t id : used_)
        above_ = std::max(above_, std::min(id, kHighest) + 1);
}

std::optional<std::int64_t> IdAllocator::next() {
    if (above_ <= kHighest) {
        used_.insert(above_);
        return above_++;
    }
    while (lowestCandidate_ <= kHighest && used_.contains(lowestCandidate_))
        ++lowestCandidate_;
    if (lowestCandidate_ > kHighest)
        return std::nullopt;
    used_.insert(lowestCandidate_);
    return lowestCandidate_++;
}

} // namespace syncservice
