/*
 * Writes each device file, in list order, to the local path the DeviceFolder gives for its
 * handheld path. A file already there is listed as kept unless replace is true; the first failure
 * (empty content, a folder that cannot be made, a failed write) sets the error and returns at
 * once, with the files already written still listed.
 */
#include "tools/devicefiles/DeviceFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

DeviceFileWriter::DeviceFileWriter(platform::DeviceFolder device) : device_(std::move(device)) {}

DeviceFileWriter::Outcome DeviceFileWriter::write(const QList<devicefiles::DeviceFile>& files,
                                                  bool replace) const {
    Outcome outcome;
    for (const devicefiles::DeviceFile& file : files) {
        const QString local = device_.localPath(file.handheldPath);
        // With replace true the existence check is skipped and every file is written.
        if (!replace && QFileInfo::exists(local)) {
            outcome.kept << local;
            continue;
        }
        // Empty content is an error, as when a compiled-in resource could not be read.
        if (file.bytes.isEmpty()) {
            outcome.error = QStringLiteral("%1: nothing to write").arg(file.handheldPath);
            return outcome;
        }
        const QString folder = QFileInfo(local).absolutePath();
        if (!QDir().mkpath(folder)) {
            outcome.error = QStringLiteral("cannot make the folder %1").arg(folder);
            return outcome;
        }
        // Written whole or not at all: a file that stops half-way is never left behind.
        QSaveFile out(local);
        // A short write also counts as failure; without commit, QSaveFile leaves the old file as
        // it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() ||
            !out.commit()) {
            outcome.error = QStringLiteral("cannot write %1: %2").arg(local, out.errorString());
            return outcome;
        }
        outcome.written << local;
    }
    return outcome;
}
