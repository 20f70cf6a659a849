#pragma once

#include <QString>

namespace platform {

// Plays wave files through the desktop's audio system. It lives in a module of its own
// (libbasketeer-sound.so), loaded by the first sound: the audio libraries it needs take longer
// to load than the rest of a program's start, and most starts play nothing before the first
// window is up. Made, used and deleted on one thread, the sound thread.
class WavePlayer {
  public:
    virtual ~WavePlayer() = default;
    // Starts the sound and returns; each sound plays to its end.
    virtual void play(const QString& localPath) = 0;
    // Waits (a few seconds at most) until no sound is still being read from its file, while
    // the thread's events go on. The audio system reads on a thread of its own that cannot
    // be ended in the middle of a file: a program leaving then would hang.
    virtual void finishLoading() = 0;
};

namespace wave_player {

// The module's base name, as QLibrary takes it ("lib" and ".so" are added).
inline constexpr const char* kModuleName = "basketeer-sound";
// extern "C" WavePlayer* basketeer_make_wave_player(): a new player, owned by the caller.
inline constexpr const char* kFactoryName = "basketeer_make_wave_player";
using Factory = WavePlayer* (*)();

} // namespace wave_player

} // namespace platform
