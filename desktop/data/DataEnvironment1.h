#pragma once

#include "desktop/data/DataConnection.h"
#include "desktop/data/ResultSet.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class DesktopSettings;

// One named command of the data environment: its text, and the name of the result set that
// shows its rows (empty for an action).
struct NamedCommand {
    QString name;
    QString resultSetName;
    QString text;
};

// The desktop's one way to its database: the connection Connection1 to the PC database, and
// the named commands with their result sets, which every desktop window shares.
class DataEnvironment1 {
  public:
    DataEnvironment1(DesktopSettings& settings, QString applicationFolder);
    ~DataEnvironment1();
    DataEnvironment1(const DataEnvironment1&) = delete;
    DataEnvironment1& operator=(const DataEnvironment1&) = delete;

    static const QList<NamedCommand>& commands();
    static QString commandText(const QString& name);

    // Start-up: reads FilePath; when it is missing or empty, the path becomes slist40.mdb in
    // the application folder and is stored at once, and on such a first start an empty PC
    // database is made there if no file is. Keeps the path and sets Connection1's connection
    // string for it; the connection stays closed. Never fails on a missing file.
    void resolveDatabasePath();
    QString defaultDatabasePath() const;
    const QString& currentDatabasePath() const { return databasePath_; }
    // Makes path the current database path and sets Connection1's connection string for it.
    // Connection1 must be closed.
    void setDatabasePath(const QString& path);

    const QString& applicationFolder() const { return applicationFolder_; }
    DesktopSettings& settings() { return settings_; }

    DataConnection& Connection1() { return connection_; }

    ResultSet& rsAllFields() { return resultSet(QStringLiteral("rsAllFields")); }
    ResultSet& rsItemNamesAndIDs() { return resultSet(QStringLiteral("rsItemNamesAndIDs")); }
    ResultSet& rsMaxID() { return resultSet(QStringLiteral("rsMaxID")); }
    ResultSet& rsGetDeptOrder() { return resultSet(QStringLiteral("rsGetDeptOrder")); }
    ResultSet& rsMasterCatalog_Grouping() {
        return resultSet(QStringLiteral("rsMasterCatalog_Grouping"));
    }
    ResultSet& rsCommand2ShoppingList_Grouping() {
        return resultSet(QStringLiteral("rsCommand2ShoppingList_Grouping"));
    }
    ResultSet& rsAllDepartments_Grouping() {
        return resultSet(QStringLiteral("rsAllDepartments_Grouping"));
    }
    ResultSet& rsAllStoresGroupedByStores_Grouping() {
        return resultSet(QStringLiteral("rsAllStoresGroupedByStores_Grouping"));
    }
    ResultSet& rsUnitsofPurchase_Grouping() {
        return resultSet(QStringLiteral("rsUnitsofPurchase_Grouping"));
    }
    // A result set by its name, letter case ignored. Throws db::DbError for an unknown name.
    ResultSet& resultSet(const QString& name);

    // The action commands, run on Connection1 (opened when closed). They return the number of
    // rows changed.
    int ClearList();
    int ClearCoupons();
    // Deletes every row of the PC table; the table stays.
    int ClearShoppingLists();

    // The ID for a new item, read through rsMaxID: the highest ID plus 1. Nothing when the
    // highest ID is already 32767 (see ItemId::kLimitMessage).
    std::optional<int> newItemId();
    // Adds an item with the fields given (column, value) and the ID for a new item, taken in
    // the same transaction as the insert: two PCs adding at once wait for each other and never
    // give one ID twice, and a row that another program put under the same ID meanwhile makes
    // the add try again with the next one. Nothing is added, and nothing comes back, when the
    // highest ID is already 32767. Throws db::DbError.
    std::optional<int> addItem(const QList<std::pair<QString, db::Value>>& fields);

  private:
    // One try of addItem: the ID given, or clashed when another row turned out to hold it.
    struct AddAttempt {
        std::optional<int> id;
        bool clashed = false;
    };
    AddAttempt tryAddItem(const QList<std::pair<QString, db::Value>>& fields);

    DesktopSettings& settings_;
    QString applicationFolder_;
    QString databasePath_;
    DataConnection connection_;
    std::map<QString, std::unique_ptr<ResultSet>> resultSets_;
};
