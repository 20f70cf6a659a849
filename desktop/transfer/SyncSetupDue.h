#pragma once

#include <QString>

// Whether the companion offers the synchronization set-up: while synchronization has never been
// set up or declined (the setting Sync is empty), and whenever the sync service's last run
// found a list made anew or put back from a copy, or a damaged partnership record, which only
// a new set-up (saying which side holds the current data) can mend.
bool syncSetupDue(const QString& syncSetting);

// Why the set-up is due again, for the set-up window to say: the sync service's last run
// found a list made anew or put back from a copy, or a damaged partnership record. Empty when
// the last run asked for nothing.
QString syncSetupReason();
