#pragma once

#include "platform/services/ProgramLauncher.h"

#include <QString>

#include <functional>

// Asks the synchronization manager to synchronize the partnership now, without waiting for it.
// finished, when given, is called with the manager's result once it has ended. False when the
// manager could not be started: nothing was synchronized.
bool RequestSyncNow(platform::ProgramLauncher& launcher,
                    std::function<void(const platform::ProgramResult&)> finished = {});

// Starts the synchronization manager's watcher, which keeps both lists in step in the
// background; a watcher that already runs makes the new one end at once. False when the
// manager could not be started.
bool StartSyncWatcher(platform::ProgramLauncher& launcher);

// What the manager's run tells the user: the outcome it printed last (without its time), or
// a plain sentence when it printed none.
QString SyncOutcomeText(const platform::ProgramResult& result);
