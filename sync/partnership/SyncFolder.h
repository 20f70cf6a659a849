#pragma once

#include <QString>

namespace syncservice {

// The synchronization service's own folder: $BASKETEER_SYNC_DIR, by default
// $XDG_DATA_HOME/basketeer/sync (~/.local/share/basketeer/sync).
QString syncFolder();

} // namespace syncservice
