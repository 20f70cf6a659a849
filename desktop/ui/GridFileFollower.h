#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class GridModel;
class QTableView;

namespace db {
class ChangeNotices;
class Connection;
} // namespace db

namespace platform {
class FileWatch;
} // namespace platform

// The grid editor follows the list: when another program (the sync service, another companion
// on this or another PC) changes it, the grid is read again once no editor, form or message is
// open, keeping the selected item (by ID and name), the current column and the scroll
// position. The window's own writes are not followed as another program's. A list file is
// watched on the file system; a list on a database server tells its changes itself.
class GridFileFollower : public QObject {
    Q_OBJECT
  public:
    // What the follower asks of the window.
    struct Window {
        // A form, a message, a drop-down list or a cell's editor is open.
        std::function<bool()> busy;
        // Reads the table again keeping the tab and the department filter or All Items; false
        // when the first tab was shown instead, with nothing to put back. Throws db::DbError.
        std::function<bool()> reread;
    };

    GridFileFollower(const QString& path, QTableView& grid, GridModel& model, Window window,
                     QObject* parent);

    // Writes through connection are the window's own. On a server, where every change is told
    // with the session that made it, these are left unfollowed whenever they come.
    void addOwnConnection(const db::Connection& connection);

    // Reads the table again now, keeping the view.
    void follow();
    // Around the window's own writes; a change by another program before them is still
    // followed.
    void beginOwnWrite();
    void endOwnWrite();

  private:
    void listChanged();
    void retryLater();

    QTableView& grid_;
    GridModel& model_;
    Window window_;
    // One of the two is set: the list's file, or the server's notices.
    platform::FileWatch* watch_ = nullptr;
    db::ChangeNotices* notices_ = nullptr;
    QTimer noticeRetry_;
    // Another program's change was waiting to be followed when the own write began.
    bool outsideChangeBeforeOwnWrite_ = false;
};
