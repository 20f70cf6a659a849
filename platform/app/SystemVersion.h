#pragma once

#include <QString>

namespace platform {

// The one version of the Basketeer system: the handheld program, the companion and the sync
// service are released together and report the same numbers.
struct SystemVersion {
    static constexpr int kMajor = 4;
    static constexpr int kMinor = 11;
    static constexpr int kRevision = 0;

    // "4.11.0", what each program's --version prints.
    static QString number() {
        return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
    }
    // "4.11", the release as the About boxes and the update page name it.
    static QString majorMinor() { return QStringLiteral("%1.%2").arg(kMajor).arg(kMinor); }
};

} // namespace platform
