/*
 * Takes and reports a single-holder lock on a file. tryLock opens the file once, keeps its
 * descriptor, takes a non-blocking exclusive flock and writes the process ID. The destructor's
 * close releases the lock, and holder reads the ID back by path.
 */
#include "sync/manager/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace syncservice {

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_); // drops the lock
}

bool InstanceLock::tryLock() {
    if (fd_ < 0) {
        // O_CLOEXEC keeps programs started by this one from inheriting the descriptor, and with it
        // the lock.
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return false;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // The number only names the holder: the lock stands whether or not it is written.
    if (::ftruncate(fd_, 0) == 0) {
        const ssize_t written = ::pwrite(fd_, pid.constData(), size_t(pid.size()), 0);
        static_cast<void>(written);
    }
    return true;
}

qint64 InstanceLock::holder() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // Text that is not a positive number gives 0.
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace syncservice
