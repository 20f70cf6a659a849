#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace db {

class Connection;
class Engine;

// Tells a window at once when another program changed a table on a database server: it
// listens, over a connection of its own, for the notices the table sends
// (Connection::announceChanges) and is woken by that connection's socket, so it costs nothing
// while the table rests. A connection the server dropped is made again after a growing pause,
// never in a busy loop, and then tells a change, since some may have been missed.
class ChangeNotices : public QObject {
    Q_OBJECT
  public:
    // The channel a table's changes are told on.
    static QString channelOf(const QString& table);

    // Listens at the server database at address for the changes of table. When the server
    // cannot be reached now, it tries again later.
    ChangeNotices(const QString& address, const QString& table, QObject* parent = nullptr);
    ~ChangeNotices() override;

    // Changes written through this connection (by its session of the moment) are not told:
    // they are the listener's own.
    void addOwnConnection(const Connection* connection) { own_.push_back(connection); }
    bool isListening() const;

  signals:
    // Another connection committed a change to the table, or notices may have been missed.
    void changed();
    // The connection to the server was lost or could not be made (false), or was made again
    // (true); told only when that changes, not at each try.
    void listeningChanged(bool listening);

  private:
    void connectToServer();
    void readNotices();
    void lost();

    QString address_;
    QString channel_;
    std::unique_ptr<Engine> listener_;
    QSocketNotifier* socket_ = nullptr;
    QTimer retry_;
    int pauseMs_;
    // The state last told; a failure before the first connection is told by isListening.
    bool wasListening_ = false;
    std::vector<const Connection*> own_;
};

} // namespace db
