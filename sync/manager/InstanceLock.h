#pragma once

#include <QString>

namespace syncservice {

// Keeps a second watcher of the same sync folder from starting: an advisory lock (flock) on an
// open file, which the system drops the moment its holder ends, however it ends. The file's
// contents do not decide anything: an empty or damaged file left by a crash is locked like
// any other. The holder writes its process ID into it only so that the refusal can name it.
class InstanceLock {
  public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting; false when another process holds it or the file cannot
    // be opened (error() tells which).
    bool tryLock();
    // The holder's process ID as it wrote it; 0 when unknown.
    qint64 holder() const;
    // Why the file could not be opened; empty when it could.
    const QString& error() const { return error_; }

  private:
    QString path_;
    int fd_ = -1;
    QString error_;
};

} // namespace syncservice
