#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace syncservice {

// What one side's change log saw done to each ID since the snapshot: the kinds of change, or-ed
// together. Telling an update from a delete followed by an insert keeps an ID that a program
// gave out again (both give a new item the highest ID plus one) from being taken for the
// deleted item renamed.
struct LoggedChanges {
    enum Kind : unsigned { Inserted = 1, Updated = 2, Deleted = 4 };

    std::unordered_map<std::int64_t, unsigned> kinds;

    // Whether the row now under id was inserted there (after a delete, or over the old row)
    // rather than only updated: another item than the snapshot's row of that ID.
    bool inserted(std::int64_t id) const {
        const auto found = kinds.find(id);
        return found != kinds.end() && (found->second & (Inserted | Deleted)) != 0;
    }

    std::vector<std::int64_t> ids() const {
        std::vector<std::int64_t> result;
        result.reserve(kinds.size());
        for (const auto& [id, kind] : kinds)
            result.push_back(id);
        return result;
    }
};

} // namespace syncservice
