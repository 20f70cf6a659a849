#pragma once

#include <QString>

// The desktop companion's version: major, minor and revision. The handheld program carries its
// own.
struct CompanionVersion {
    static constexpr int kMajor = 4;
    static constexpr int kMinor = 11;
    static constexpr int kRevision = 0;

    // "4.11.0"
    static QString number() {
        return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
    }
    // "Version 4.11.0", as the splash and About windows show it.
    static QString text() { return QStringLiteral("Version ") + number(); }
    // "4.11", the release the update page is asked about.
    static QString majorMinor() { return QStringLiteral("%1.%2").arg(kMajor).arg(kMinor); }
};
