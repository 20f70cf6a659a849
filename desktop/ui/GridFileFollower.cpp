#include "desktop/ui/GridFileFollower.h"

#include "desktop/data/PcShoppingListTable.h"
#include "desktop/ui/GridModel.h"
#include "platform/db/ChangeNotices.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/filewatch/FileWatch.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>

GridFileFollower::GridFileFollower(const QString& path, QTableView& grid, GridModel& model,
                                   Window window, QObject* parent)
    : QObject(parent), grid_(grid), model_(model), window_(std::move(window)) {
    // The sync service and other programs write the list while the window shows it.
    if (db::Connection::isServerAddress(path)) {
        notices_ = new db::ChangeNotices(path, PcShoppingListTable::kTableName, this);
        notices_->setObjectName(QStringLiteral("ListChangeNotices"));
        connect(notices_, &db::ChangeNotices::changed, this, &GridFileFollower::listChanged);
        noticeRetry_.setSingleShot(true);
        noticeRetry_.setInterval(platform::FileWatch::kDefaultDebounceMs);
        connect(&noticeRetry_, &QTimer::timeout, this, &GridFileFollower::listChanged);
    } else {
        watch_ = new platform::FileWatch(path, platform::FileWatch::kDefaultDebounceMs, this);
        watch_->setObjectName(QStringLiteral("ListFileWatch"));
        connect(watch_, &platform::FileWatch::changed, this, &GridFileFollower::listChanged);
    }
}

void GridFileFollower::addOwnConnection(const db::Connection& connection) {
    if (notices_)
        notices_->addOwnConnection(&connection);
}

void GridFileFollower::listChanged() {
    // A cell being edited, a form, a message or a drop-down list that is open is not
    // disturbed: the window follows once it has closed.
    if (window_.busy()) {
        retryLater();
        return;
    }
    follow();
}

void GridFileFollower::retryLater() {
    if (watch_)
        watch_->retryLater();
    else
        noticeRetry_.start();
}

void GridFileFollower::follow() {
    const QModelIndex current = grid_.currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const int id = row >= 0 ? model_.itemId(row) : -1;
    const QString name =
        row >= 0 ? model_.index(row, GridModel::ItemColumn).data().toString() : QString();
    const int column = row >= 0 ? grid_.currentIndex().column() : GridModel::ItemColumn;
    const int scroll = grid_.verticalScrollBar()->value();
    const int across = grid_.horizontalScrollBar()->value();
    try {
        if (!window_.reread())
            return;
    } catch (const db::DbError&) {
        // A list that cannot be read just now (another program holds it) is followed later; a
        // list file that is gone is followed when it comes back, a server that is gone when
        // its notices come again.
        if (watch_ && QFileInfo::exists(watch_->path()))
            watch_->retryLater();
        return;
    }
    // The selected item is found again by its ID and name; when it is gone, the row that took
    // its place is selected.
    int found = -1;
    for (int candidate = 0; candidate < model_.rowCount() && id >= 0; ++candidate)
        if (model_.itemId(candidate) == id &&
            model_.index(candidate, GridModel::ItemColumn).data().toString() == name) {
            found = candidate;
            break;
        }
    if (found < 0 && row >= 0 && model_.rowCount() > 0)
        found = std::min(row, model_.rowCount() - 1);
    grid_.doItemsLayout();
    if (found >= 0)
        grid_.setCurrentIndex(model_.index(found, column));
    grid_.verticalScrollBar()->setValue(scroll);
    grid_.horizontalScrollBar()->setValue(across);
}

void GridFileFollower::beginOwnWrite() {
    if (watch_)
        outsideChangeBeforeOwnWrite_ = watch_->changedSinceTold();
}

void GridFileFollower::endOwnWrite() {
    if (watch_ && !outsideChangeBeforeOwnWrite_)
        watch_->takeCurrentStateAsTold();
}
