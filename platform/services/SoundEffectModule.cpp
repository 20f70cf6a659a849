// libbasketeer-sound.so: the wave player on Qt Multimedia, loaded at the first sound.
#include "platform/services/WavePlayer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <list>
#include <memory>

namespace {

class SoundEffectPlayer final : public platform::WavePlayer {
  public:
    void play(const QString& localPath) override {
        // Finished effects are dropped when the next sound starts; each plays to its end.
        playing_.remove_if([](const std::unique_ptr<QSoundEffect>& effect) {
            // An effect that is still loading has not begun playing, so it is kept even though
            // isPlaying is false.
            return !effect->isPlaying() && effect->status() != QSoundEffect::Loading;
        });
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(localPath));
        effect->play();
        // The list owns each effect until a later play finds it finished.
        playing_.push_back(std::move(effect));
    }

    // Spins a local event loop that checks every 10 ms until no effect is loading or three seconds
    // have passed, so that pending loads can complete on this thread.
    void finishLoading() override {
        if (!loading())
            return;
        const QDeadlineTimer deadline(kLoadingWait);
        QEventLoop waiting;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
            if (!loading() || deadline.hasExpired())
                waiting.quit();
        });
        poll.start(10);
        waiting.exec();
    }

  private:
    static constexpr int kLoadingWait = 3000; // milliseconds

    bool loading() const {
        return std::any_of(playing_.begin(), playing_.end(),
                           [](const std::unique_ptr<QSoundEffect>& effect) {
                               return effect->status() == QSoundEffect::Loading;
                           });
    }

    std::list<std::unique_ptr<QSoundEffect>> playing_;
};

} // namespace

// This is the factory the host resolves by name. C linkage keeps the symbol unmangled, and the
// caller owns the returned player.
extern "C" Q_DECL_EXPORT platform::WavePlayer* basketeer_make_wave_player() {
    return new SoundEffectPlayer;
}
