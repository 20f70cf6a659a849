/*
 * Counts how many PC items an import from the handheld's copy would drop and words the Yes/No
 * question about them. measure reads both key sets through ListItemKeys, and question turns the
 * three counts into sentences.
 */
#include "desktop/transfer/ImportLoss.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/transfer/ListItemKeys.h"
#include "platform/db/Connection.h"

namespace {

// "1 item", "35 items".
QString items(qsizetype count) {
    return count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count);
}

} // namespace

ImportLoss ImportLoss::measure(DataEnvironment1& data, const QString& copyPath) {
    db::Connection copy;
    copy.open(copyPath);
    const QSet<ListItemKeys::Key> handheld = ListItemKeys::of(copy);
    data.Connection1().ensureOpen();
    const QSet<ListItemKeys::Key> pc = ListItemKeys::of(data.Connection1().database());
    // The loss is the PC set minus the copy's: PC {A,B,C,D,E} against copy {A,B,X} gives pcItems
    // 5, handheldItems 3 and lostItems 3.
    return {pc.size(), handheld.size(), (pc - handheld).size()};
}

QString ImportLoss::question() const {
    if (lostItems == 0)
        return {};
    // With an empty copy every PC item is lost, so lostItems equals pcItems and the sentence says
    // so outright.
    const QString counts =
        handheldItems == 0
            ? QStringLiteral("The handheld's list is empty, and this PC's list holds %1. "
                             "Importing replaces this PC's list with the handheld's empty list: "
                             "every item on this PC will be lost. ")
                  .arg(items(pcItems))
            : QStringLiteral("This PC's list holds %1 and the handheld's list holds %2. "
                             "Importing replaces this PC's list with the handheld's: %3 that "
                             "the handheld's list lacks will be lost. ")
                  .arg(items(pcItems), items(handheldItems), items(lostItems));
    return counts + QStringLiteral("Replace this PC's list anyway?");
}
