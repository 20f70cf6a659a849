/*
 * Starts the synchronization manager through the launcher, either to synchronize now or to watch,
 * and turns the result of a waited-for run into a sentence for the user.
 */
#include "desktop/transfer/RequestSyncNow.h"

#include <QRegularExpression>
#include <QString>

namespace {

const QString kManager = QStringLiteral("wcesmgr.exe");

} // namespace

bool RequestSyncNow(platform::ProgramLauncher& launcher,
                    std::function<void(const platform::ProgramResult&)> finished) {
    // Without a callback the manager is only started; with one, run hands its result to finished.
    if (!finished)
        return launcher.start(kManager, QStringLiteral("/syncnow"));
    return launcher.run(kManager, QStringLiteral("/syncnow"), std::move(finished));
}

bool StartSyncWatcher(platform::ProgramLauncher& launcher) {
    return launcher.start(kManager, QStringLiteral("--watch"));
}

QString SyncOutcomeText(const platform::ProgramResult& result) {
    // The manager prints one line per run: its time, two blanks and the outcome.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\s+"));
    QString last;
    // Keeps the last nonblank line, trimmed; the stamp is removed only from its start. Exit 0 with
    // no text gives "Synchronized.", a negative code means the run stopped early, and a positive
    // code with no text is quoted by number.
    for (const QString& line : result.output.split(u'\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
    last.remove(stamp);
    if (result.exitCode == 0)
        return last.isEmpty() ? QStringLiteral("Synchronized.") : last;
    if (result.exitCode < 0)
        return QStringLiteral("Not synchronized: the sync service stopped before it finished.");
    return QStringLiteral("Not synchronized: ") +
           (last.isEmpty()
                ? QStringLiteral("the sync service ended with status %1.").arg(result.exitCode)
                : last);
}
