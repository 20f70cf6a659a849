#include "desktop/data/DataEnvironment1.h"

#include "desktop/data/ConnectionString.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/ItemId.h"
#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

DataEnvironment1::DataEnvironment1(DesktopSettings& settings, QString applicationFolder)
    : settings_(settings), applicationFolder_(std::move(applicationFolder)) {
    for (const NamedCommand& command : commands())
        if (!command.resultSetName.isEmpty())
            resultSets_.emplace(command.resultSetName.toLower(),
                                std::make_unique<ResultSet>(connection_, command.text));
}

// The result sets go before the connection they are attached to.
DataEnvironment1::~DataEnvironment1() {
    resultSets_.clear();
}

const QList<NamedCommand>& DataEnvironment1::commands() {
    static const QList<NamedCommand> all = {
        {QStringLiteral("AllFields"), QStringLiteral("rsAllFields"),
         QStringLiteral("select * from shoppinglists")},
        {QStringLiteral("ItemNamesAndIDs"), QStringLiteral("rsItemNamesAndIDs"),
         QStringLiteral("select id, itemname, qtytobuy, unitofpurchase from shoppinglists order "
                        "by itemname")},
        {QStringLiteral("MaxID"), QStringLiteral("rsMaxID"),
         QStringLiteral("select max(ID) as maxid from shoppinglists")},
        {QStringLiteral("GetDeptOrder"), QStringLiteral("rsGetDeptOrder"),
         QStringLiteral("select deptorder, dept, store from shoppinglists order by dept")},
        {QStringLiteral("ClearList"), QString(),
         QStringLiteral("Update ShoppingLists set qtytobuy=0, checked=0")},
        {QStringLiteral("ClearCoupons"), QString(),
         QStringLiteral("update shoppinglists set coupon = 0")},
        {QStringLiteral("MasterCatalog_Grouping"), QStringLiteral("rsMasterCatalog_Grouping"),
         QStringLiteral(" SHAPE {Select * from ShoppingLists order by store, itemname}  AS "
                        "MasterCatalog COMPUTE MasterCatalog BY 'Store'")},
        {QStringLiteral("Command2ShoppingList_Grouping"),
         QStringLiteral("rsCommand2ShoppingList_Grouping"),
         QStringLiteral(" SHAPE {Select id, itemname, itemnamedetail, price, qtytobuy, checked, "
                        "coupon, dept, deptorder, unitofpurchase, store, (price * qtytobuy) as "
                        "subtotal from ShoppingLists Where (QtyToBuy > 0) Order by DeptOrder, "
                        "ItemName}  AS Command2ShoppingList COMPUTE Command2ShoppingList BY "
                        "'Store'")},
        {QStringLiteral("AllDepartments_Grouping"), QStringLiteral("rsAllDepartments_Grouping"),
         QStringLiteral(" SHAPE {select dept, DeptOrder from ShoppingLists order by Dept}  AS "
                        "AllDepartments COMPUTE AllDepartments BY 'dept'")},
        {QStringLiteral("AllStoresGroupedByStores_Grouping"),
         QStringLiteral("rsAllStoresGroupedByStores_Grouping"),
         QStringLiteral(" SHAPE {select store from shoppinglists}  AS Stores COMPUTE Stores BY "
                        "'store'")},
        {QStringLiteral("UnitsofPurchase_Grouping"), QStringLiteral("rsUnitsofPurchase_Grouping"),
         QStringLiteral(" SHAPE {select unitofpurchase from shoppinglists}  AS UnitsofPurchase "
                        "COMPUTE UnitsofPurchase BY 'unitofpurchase'")},
    };
    return all;
}

QString DataEnvironment1::commandText(const QString& name) {
    for (const NamedCommand& command : commands())
        if (command.name.compare(name, Qt::CaseInsensitive) == 0)
            return command.text;
    throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("There is no command \"%1\".").arg(name));
}

QString DataEnvironment1::defaultDatabasePath() const {
    return QDir(applicationFolder_).filePath(PcShoppingListTable::kDefaultFileName);
}

void DataEnvironment1::resolveDatabasePath() {
    QString path = settings_.filePath();
    if (path.isEmpty()) {
        path = defaultDatabasePath();
        settings_.setFilePath(path);
        // What the installer used to put there. If it cannot be made, the first command
        // that opens the connection reports the missing file.
        if (!QFileInfo::exists(path)) {
            try {
                PcShoppingListTable::createEmptyDatabase(path);
            } catch (const db::DbError&) {
            }
        }
    }
    setDatabasePath(path);
}

void DataEnvironment1::setDatabasePath(const QString& path) {
    connection_.setConnectionString(jetConnectionString(path));
    databasePath_ = path;
}

ResultSet& DataEnvironment1::resultSet(const QString& name) {
    const auto found = resultSets_.find(name.toLower());
    if (found == resultSets_.end())
        throw db::DbError(SQLITE_NOTFOUND,
                          QStringLiteral("There is no result set \"%1\".").arg(name));
    return *found->second;
}

int DataEnvironment1::ClearList() {
    connection_.ensureOpen();
    return connection_.execute(commandText(QStringLiteral("ClearList")));
}

int DataEnvironment1::ClearCoupons() {
    connection_.ensureOpen();
    return connection_.execute(commandText(QStringLiteral("ClearCoupons")));
}

int DataEnvironment1::ClearShoppingLists() {
    connection_.ensureOpen();
    return connection_.execute(QStringLiteral("DELETE * FROM SHOPPINGLISTS"));
}

std::optional<int> DataEnvironment1::newItemId() {
    ResultSet& maxId = rsMaxID();
    maxId.open();
    const db::Value highest = maxId.isEof() ? db::Value() : maxId.value(QStringLiteral("maxid"));
    maxId.close();
    return ItemId::next(highest);
}

std::optional<int> DataEnvironment1::addItem(const QList<std::pair<QString, db::Value>>& fields) {
    connection_.ensureOpen();
    // A program that does not wait for our writers (another tool, or a synchronization that
    // writes under a lock of its own) may put a row under the ID read here before the insert
    // goes in: the row count of the ID tells, and the add is tried again with the ID after it.
    // Each clash leaves a higher ID behind, so the tries end at the limit at the latest.
    constexpr int kMostTries = 1000;
    for (int tries = 0; tries < kMostTries; ++tries) {
        const AddAttempt attempt = tryAddItem(fields);
        if (attempt.clashed)
            continue;
        return attempt.id;
    }
    throw db::DbError(SQLITE_BUSY,
                      QStringLiteral("The item could not be added: other programs kept giving "
                                     "out the same item numbers."));
}

DataEnvironment1::AddAttempt
DataEnvironment1::tryAddItem(const QList<std::pair<QString, db::Value>>& fields) {
    ResultSet& all = rsAllFields();
    all.close();
    // A write transaction waits for any other writer of ours first (on the server too), so the
    // highest ID read here is still the highest when the row goes in.
    db::Transaction transaction(connection_.database());
    const std::optional<int> id = newItemId();
    if (!id)
        return {};
    try {
        // Only the new row is needed: no other row is read.
        all.open(QStringLiteral("select * from shoppinglists where 1 = 0"));
        all.addNew();
        all.setValue(QStringLiteral("ID"), *id);
        for (const auto& [column, value] : fields)
            all.setValue(column, value);
        all.update();
        all.close();
    } catch (const db::DbError&) {
        all.close();
        throw;
    }
    const bool clashed = ItemId::rowsHolding(connection_.database(), *id) != 1;
    // Leaving without commit takes the row back out.
    if (clashed)
        return {std::nullopt, true};
    transaction.commit();
    return {id, false};
}
