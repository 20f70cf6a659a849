#pragma once

namespace syncservice {

// The two copies of the shopping list that a synchronization keeps in step.
enum class Side { Pc, Handheld, Both };

} // namespace syncservice
