#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace platform {

// Tells a window that another program changed a file it shows: the sync service writing the
// handheld's list, another companion writing the PC list. A burst of writes (one transaction
// writes the file several times, a sync writes many rows) is told once, when the file has been
// quiet for the debounce interval. A file that is replaced (renamed over) or removed and made
// again is followed; a touch that leaves its size and time as they were is not told.
class FileWatch : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultDebounceMs = 300;

    explicit FileWatch(const QString& path, int debounceMs = kDefaultDebounceMs,
                       QObject* parent = nullptr);

    const QString& path() const { return path_; }
    // Asks to be told again after the debounce interval, as after a change: for a listener
    // that could not follow the change just told (a dialog was open).
    void retryLater();
    // Whether the file differs from the state last told (or taken as told).
    bool changedSinceTold() const;
    // Takes the file as it is now as told, unless a retry is pending: for the listener's own
    // writes, which it need not follow.
    void takeCurrentStateAsTold();

  signals:
    // The file changed, or appeared or vanished, since it was last told.
    void changed();

  private:
    // What tells one state of the file from another.
    struct Stamp {
        bool exists = false;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);
    void OnActivity();
    void OnQuiet();
    void WatchFile();

    QString path_;
    QFileSystemWatcher watcher_;
    QTimer debounce_;
    Stamp told_;
    bool retry_ = false;
};

} // namespace platform
