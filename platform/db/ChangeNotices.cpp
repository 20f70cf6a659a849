/*
 * Listens on a server notification channel named after a table and emits changed when another
 * session changes that table. connectToServer opens a listening engine and watches its socket, and
 * readNotices takes the pending notices and ignores those from the program's own connections. On
 * any database error, lost drops the socket watcher and the engine and arms the single-shot retry
 * timer. Its pause doubles from one second up to a minute and goes back to one second after a
 * successful connection. listeningChanged is emitted only when the state flips.
 */
#include "platform/db/ChangeNotices.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/ServerEngineModule.h"

#include <QSocketNotifier>

#include <algorithm>

namespace db {

namespace {

constexpr int kFirstPauseMs = 1000;
constexpr int kLongestPauseMs = 60000;

} // namespace

QString ChangeNotices::channelOf(const QString& table) {
    // The channel name is lower-cased, so tables whose names differ only in case share a channel.
    return QStringLiteral("basketeer_") + table.toLower();
}

ChangeNotices::ChangeNotices(const QString& address, const QString& table, QObject* parent)
    : QObject(parent), address_(address), channel_(channelOf(table)), pauseMs_(kFirstPauseMs) {
    retry_.setSingleShot(true);
    // Once a retry connects, changed is emitted, because changes made while no notices could
    // arrive were not heard.
    connect(&retry_, &QTimer::timeout, this, [this] {
        connectToServer();
        if (isListening())
            emit changed();
    });
    connectToServer();
}

ChangeNotices::~ChangeNotices() = default;

bool ChangeNotices::isListening() const {
    return listener_ != nullptr;
}

void ChangeNotices::connectToServer() {
    try {
        std::unique_ptr<Engine> listener = ServerEngineModule::programModule().open(address_);
        listener->listen(channel_);
        // The member is set only after listen succeeds, so on failure no half-ready engine
        // remains.
        listener_ = std::move(listener);
    } catch (const DbError&) {
        lost();
        return;
    }
    pauseMs_ = kFirstPauseMs;
    // The watcher is created only on a successful connection, and lost removes it.
    socket_ = new QSocketNotifier(qintptr(listener_->socket()), QSocketNotifier::Read, this);
    connect(socket_, &QSocketNotifier::activated, this, &ChangeNotices::readNotices);
    if (!wasListening_) {
        wasListening_ = true;
        emit listeningChanged(true);
    }
}

void ChangeNotices::readNotices() {
    std::vector<std::int64_t> sessions;
    try {
        sessions = listener_->takeNotices();
    } catch (const DbError&) {
        lost();
        return;
    }
    std::vector<std::int64_t> own;
    for (const Connection* connection : own_)
        own.push_back(connection->sessionId());
    // An empty batch, or one made only of the program's own sessions, emits nothing.
    if (std::any_of(sessions.begin(), sessions.end(), [&own](std::int64_t session) {
            return std::find(own.begin(), own.end(), session) == own.end();
        }))
        emit changed();
}

// A closed socket stays readable: the notifier goes with the connection, and the next try
// waits longer each time.
void ChangeNotices::lost() {
    if (socket_) {
        socket_->setEnabled(false);
        socket_->deleteLater();
        socket_ = nullptr;
    }
    listener_.reset();
    retry_.start(pauseMs_);
    // The current pause is used before it doubles. Pauses run 1, 2, 4, 8, 16, 32 and then 60
    // seconds for every later try.
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
    if (wasListening_) {
        wasListening_ = false;
        emit listeningChanged(false);
    }
}

} // namespace db
