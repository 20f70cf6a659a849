#pragma once

#include <QString>

namespace platform {

// Plays a wave file without waiting for it. A missing or unreadable file plays nothing and
// reports nothing.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void play(const QString& localPath) = 0;
};

} // namespace platform
