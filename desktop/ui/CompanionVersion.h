#pragma once

#include "platform/app/SystemVersion.h"

#include <QString>

// The desktop companion's version, the system's: major, minor and revision.
struct CompanionVersion {
    // "4.11.0"
    static QString number() { return platform::SystemVersion::number(); }
    // "Version 4.11.0", as the splash and About windows show it.
    static QString text() { return QStringLiteral("Version ") + number(); }
    // "4.11", the release the update page is asked about.
    static QString majorMinor() { return platform::SystemVersion::majorMinor(); }
};
