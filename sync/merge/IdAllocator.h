#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace syncservice {

// Gives out new item IDs for rows whose ID another row holds: above every ID in use while that
// stays within the PC's 16-bit limit, after that the lowest free one.
class IdAllocator {
  public:
    static constexpr std::int64_t kHighest = 32767;

    explicit IdAllocator(std::unordered_set<std::int64_t> used);

    // Nothing when every ID from 1 to the limit is in use.
    std::optional<std::int64_t> next();

  private:
    std::unordered_set<std::int64_t> used_;
    std::int64_t above_ = 1;
    std::int64_t lowestCandidate_ = 1;
};

} // namespace syncservice
