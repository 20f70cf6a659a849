#include "desktop/data/FieldRoutines.h"
#include "desktop/data/ItemNameLookup.h"
#include "platform/db/Recordset.h"
#include "tests/desktop/data/DesktopDataFixture.h"

#include <sqlite3.h>

namespace {

TEST(FieldRoutinesTest, StripSpecialCharsRemovesQuotesHashAndStar) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"", ""},
        {"Milk", "Milk"},
        {"O'Brien's", "OBriens"},
        {"\"#1\" *new*", "1 new"},
        {"''##**\"\"", ""},
        {"50% off_; --", "50% off_; --"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripSpecialChars(QString::fromUtf8(c.given)), QString::fromUtf8(c.kept))
            << c.given;
}

TEST(FieldRoutinesTest, NullToZeroAndNullToEmpty) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(NullToZero(db::Value(), us), 0.0);
    EXPECT_EQ(NullToZero(db::Value(QString()), us), 0.0);
    EXPECT_EQ(NullToZero(db::Value(3), us), 3.0);
    EXPECT_EQ(NullToZero(db::Value(2.25), us), 2.25);
    EXPECT_EQ(NullToZero(db::Value("1,234.50"), us), 1234.5);
    EXPECT_EQ(NullToZero(db::Value("$3.50"), us), 3.5);
    EXPECT_EQ(NullToZero(db::Value("3,50 €"), german), 3.5);
    EXPECT_EQ(NullToZero(db::Value("3.5"), german), 3.5); // the plain form is read too
    EXPECT_EQ(NullToZero(db::Value("abc"), us), std::nullopt);
    EXPECT_EQ(NullToZero(db::Value("3 lb"), us), std::nullopt);

    EXPECT_EQ(NullToEmpty(db::Value()), QString());
    EXPECT_EQ(NullToEmpty(db::Value(7)), QStringLiteral("7"));
    EXPECT_EQ(NullToEmpty(db::Value("Tea")), QStringLiteral("Tea"));
}

TEST(FieldRoutinesTest, TypedQuantitiesAndPrices) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* text;
        std::optional<int> quantity;
    } quantities[] = {
        {"", 0},    {" ", 0},    {"3", 3},   {"0", 0},    {"32767", 32767}, {"32768", {}},
        {"-1", {}}, {"2.5", {}}, {"2.0", 2}, {"abc", {}}, {"3 lb", {}},     {"1e9", {}},
    };
    for (const auto& c : quantities)
        EXPECT_EQ(ItemFields::quantity(QString::fromUtf8(c.text), us), c.quantity) << c.text;

    const struct {
        const char* text;
        std::optional<double> price;
    } prices[] = {
        {"", 0.0},   {"2.49", 2.49}, {"$2.49", 2.49}, {" $ 2.49 ", 2.49},
        {"-$1", {}}, {"-0.5", {}},   {"0", 0.0},      {"1,000", 1000},
        {"$", {}},   {"two", {}},    {"2.49x", {}},   {"inf", {}},
        {"9999999", 9999999}, {"10000000", {}}, {"1e308", {}},
    };
    for (const auto& c : prices)
        EXPECT_EQ(ItemFields::price(QString::fromUtf8(c.text), us), c.price) << c.text;
}

using LookupDeptOrderTest = DesktopDataFixture;

TEST_F(LookupDeptOrderTest, TheFirstRowOfTheDepartmentInDepartmentOrderGivesItsOrder) {
    // Produce is stored as "Produce" (order 1) and "produce" (order 1); Drinks #1 has -1.
    folder.query(database, QStringLiteral("update shoppinglists set deptorder = 9 where id = 4"));
    const struct {
        const char* dept;
        int order;
    } cases[] = {
        {"Dairy", 3},   {"DAIRY", 3}, {"Drinks #1", -1}, {"50% off_*", 4},
        {"Frozen", -1}, {"", -1},     {"Produce", 1},    {"produce", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupDeptOrder(data, QString::fromUtf8(c.dept)), c.order) << c.dept;
    EXPECT_FALSE(data.rsGetDeptOrder().isOpen());

    // An empty order or one outside 16 bits counts as no place yet.
    folder.query(database,
                 QStringLiteral("update shoppinglists set deptorder = null where id = 1"));
    folder.query(database, QStringLiteral("update shoppinglists set deptorder = 70000 where "
                                          "id = 3"));
    EXPECT_EQ(LookupDeptOrder(data, QStringLiteral("Dairy")), -1);
    EXPECT_EQ(LookupDeptOrder(data, QStringLiteral("Bakery")), -1);
}

// Each store has its own walk: a department's place in the item's own store comes first.
TEST_F(LookupDeptOrderTest, TheDepartmentsPlaceInTheItemsOwnStoreComesFirst) {
    folder.query(database, QStringLiteral("insert into shoppinglists (ID, ItemName, Dept, Store, "
                                          "DeptOrder) values (20, 'Yogurt', 'dairy', "
                                          "'Costco', 0)"));
    const struct {
        const char* dept;
        const char* store;
        int order;
    } cases[] = {
        {"Dairy", "Costco", 0},       {"DAIRY", "costco", 0},  {"Dairy", "Kroger", 3},
        {"Dairy", "Trader Joe's", 3}, {"Bakery", "Costco", 2}, {"Frozen", "Costco", -1},
        {"Produce", "Kroger", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupDeptOrder(data, QString::fromUtf8(c.dept), QString::fromUtf8(c.store)),
                  c.order)
            << c.dept << " at " << c.store;
    EXPECT_FALSE(data.rsGetDeptOrder().isOpen());
}

// The item-name lookup against the plain statement that takes the first match in the table's
// natural order.
class ItemNameLookupTest : public DesktopDataFixture {
  protected:
    QString plainFirst(const QString& typed) {
        QString pattern = typed;
        pattern.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
            .replace(QStringLiteral("%"), QStringLiteral("\\%"))
            .replace(QStringLiteral("_"), QStringLiteral("\\_"));
        const QList<QStringList> rows = folder.query(
            database,
            QStringLiteral("select id from shoppinglists where itemname like ? escape '\\' "
                           "order by rowid limit 1"),
            {pattern + QLatin1Char('%')});
        return rows.isEmpty() ? QString() : rows.first().first();
    }
    // Items named "Filler 0", "Filler 1"... with IDs from firstId on.
    void addFillers(int count, int firstId) {
        folder.query(database,
                     QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 "
                                    "from n where i < ? - 1) insert into shoppinglists (id, "
                                    "itemname) select ? + i, 'Filler ' || i from n"),
                     {count, firstId});
    }
    QString lookedUp(const QString& typed) {
        ResultSet& names = data.rsItemNamesAndIDs();
        return ItemNameLookup::find(names, typed) ? names.value(QStringLiteral("id")).toText()
                                                  : QString();
    }
};

TEST_F(ItemNameLookupTest, FindsTheRowThePlainStatementFindsFirst) {
    // Names among the first rows stored and far after them, sorting before and after each
    // other against the order they were stored in.
    const QStringList early = {"Apple pie", "APPLES", "apricot jam", "Zucchini", "z",     "Apples",
                               "a\\b",      "a_b",    "a%b",         "aXb",      "Ärger", "a b",
                               "A"};
    const QStringList late = {"Quince", "quinoa", "QUINCE jam", "Bread rolls", "m_lk"};
    int id = 100;
    const auto add = [&](const QStringList& names) {
        for (const QString& name : names)
            folder.query(database,
                         QStringLiteral("insert into shoppinglists (id, itemname) values (?, ?)"),
                         {id++, name});
    };
    add(early);
    addFillers(300, 200);
    id = 500;
    add(late);
    const QStringList typed = {
        "a",    "A",  "ap",  "APP",    "apples", "Apples!", "apr",       "z",         "Zu",
        "a_",   "a%", "a\\", "a\\b",   "q",      "p",       "peas_",     "a b",       "Bread",
        "milk", "x",  "qui", "QUINCE", "bread ", "m_",      "Filler 29", "filler 299"};
    for (const QString& text : typed)
        EXPECT_EQ(lookedUp(text), plainFirst(text)) << text.toStdString();
    // Natural order wins over the alphabet: apples (stored second) before "A" and "Apple pie".
    EXPECT_EQ(lookedUp(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(lookedUp(QStringLiteral("qui")), QStringLiteral("500"));
    EXPECT_EQ(lookedUp(QStringLiteral("peas_")), QStringLiteral("7"));
    // Letters beyond ASCII compare by Unicode case folding, which the plain statement lacks.
    for (const char* typedText : {"ä", "Ä", "äR", "ÄRGER"})
        EXPECT_EQ(lookedUp(QString::fromUtf8(typedText)), QStringLiteral("110")) << typedText;
    EXPECT_EQ(lookedUp(QStringLiteral("Ö")), QString());
}

TEST_F(ItemNameLookupTest, ReadsNoMoreThanTheFirstRowsAndTheMatchingNames) {
    addFillers(2000, 100);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const QByteArray sql = ItemNameLookup::kStatement.toUtf8();
    for (const QString& typed :
         {QStringLiteral("soap"), QStringLiteral("Filler 1999"), QStringLiteral("zz")}) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
        const QList<db::Value> params = ItemNameLookup::parameters(typed);
        QList<QByteArray> bound;
        for (const db::Value& value : params)
            bound.append(value.toText().toUtf8());
        for (int i = 0; i < int(bound.size()); ++i)
            sqlite3_bind_text(stmt, i + 1, bound[i].constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        // The table walk stops after the first 256 rows; the rest is index seeks.
        EXPECT_LE(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0), 256)
            << typed.toStdString();
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(raw);

    db::Connection connection;
    connection.open(database);
    db::Recordset plan;
    plan.open(connection, QStringLiteral("explain query plan ") + ItemNameLookup::kStatement,
              ItemNameLookup::parameters(QStringLiteral("ap")));
    QStringList steps;
    for (plan.moveFirst(); !plan.isEof(); plan.moveNext())
        steps.append(plan.value(QStringLiteral("detail")).toText());
    EXPECT_TRUE(steps.contains(QStringLiteral(
        "SEARCH shoppinglists USING COVERING INDEX ItemNameIdx (ItemName>? AND ItemName<?)")))
        << steps.join(u'\n').toStdString();
}

} // namespace
