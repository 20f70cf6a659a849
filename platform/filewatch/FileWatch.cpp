#include "platform/filewatch/FileWatch.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

FileWatch::FileWatch(const QString& path, int debounceMs, QObject* parent)
    : QObject(parent), path_(QFileInfo(path).absoluteFilePath()), told_(stampOf(path_)) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounceMs);
    connect(&debounce_, &QTimer::timeout, this, &FileWatch::OnQuiet);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::OnActivity);
    // The folder tells of a file that is made again, or renamed over the watched one.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::OnActivity);
    const QString folder = QFileInfo(path_).absolutePath();
    if (QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    WatchFile();
}

void FileWatch::retryLater() {
    retry_ = true;
    debounce_.start();
}

bool FileWatch::changedSinceTold() const {
    return stampOf(path_) != told_;
}

void FileWatch::takeCurrentStateAsTold() {
    if (!retry_)
        told_ = stampOf(path_);
}

FileWatch::Stamp FileWatch::stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            std::uint64_t(info.st_ino)};
}

void FileWatch::WatchFile() {
    // A file that was removed or renamed over drops out of the watch and is watched anew.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
}

void FileWatch::OnActivity() {
    WatchFile();
    debounce_.start();
}

void FileWatch::OnQuiet() {
    WatchFile();
    const Stamp now = stampOf(path_);
    if (now == told_ && !retry_)
        return;
    told_ = now;
    retry_ = false;
    emit changed();
}

} // namespace platform
