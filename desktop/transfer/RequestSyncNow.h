#pragma once

namespace platform {
class ProgramLauncher;
}

// Asks the synchronization manager to synchronize the partnership now, without waiting for it.
void RequestSyncNow(platform::ProgramLauncher& launcher);
