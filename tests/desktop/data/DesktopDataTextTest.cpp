/*
 * Tests the text helpers of the desktop data layer that need no database: building and reading
 * connection strings, parsing stored SHAPE commands, computing the next item ID, and matching find
 * conditions. Each test runs a table of cases in a loop and prints the input when a case fails.
 */
#include "desktop/data/ConnectionString.h"
#include "desktop/data/FindCondition.h"
#include "desktop/data/ItemId.h"
#include "desktop/data/ShapeCommand.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionStringTest, IsTheJetStringAroundThePath) {
    EXPECT_EQ(jetConnectionString(QStringLiteral("/home/ann/slist40.mdb")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ann/slist40.mdb;"
                             "Mode=ReadWrite|Share Deny None;Persist Security Info=False"));
}

// Paths with backslashes, semicolons, quotes, an equals sign, a leading blank or no folder must
// all survive the round trip. The Mode value is looked up with a lower-case key, so key lookup
// ignores case.
TEST(ConnectionStringTest, EveryPathReadsBackAsItsDataSource) {
    const QStringList paths = {
        QStringLiteral("/home/ann/slist40.mdb"),
        QStringLiteral("\\\\server\\share\\My Lists\\slist40.mdb"),
        QStringLiteral("/data/list;v2.mdb"),
        QStringLiteral("/data/\"quoted\" list.mdb"),
        QStringLiteral("/data/O'Brien=list.mdb"),
        QStringLiteral(" /data/leading blank.mdb"),
        QStringLiteral("relative.mdb"),
    };
    for (const QString& path : paths) {
        const QString text = jetConnectionString(path);
        EXPECT_EQ(connectionStringValue(text, QStringLiteral("Data Source")), path)
            << text.toStdString();
        EXPECT_EQ(connectionStringValue(text, QStringLiteral("mode")),
                  QStringLiteral("ReadWrite|Share Deny None"))
            << text.toStdString();
    }
}

TEST(ConnectionStringTest, ReadsValuesAsConnectionStringsWriteThem) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    // Keys match without regard to case, and blanks around keys and values are dropped. Single
    // quotes protect a semicolon, and a doubled double quote inside double quotes reads as one. A
    // missing key, empty text or an empty value all give an empty string.
    const Case cases[] = {
        {"Provider=X;Data Source=a.mdb", "data source", "a.mdb"},
        {"Provider=X; Data Source = a.mdb ;Mode=Read", "Data Source", "a.mdb"},
        {"Data Source='a;b.mdb';Mode=Read", "Data Source", "a;b.mdb"},
        {"Data Source=\"it\"\"s.mdb\"", "Data Source", "it\"s.mdb"},
        {"Provider=X;Mode=Read", "Data Source", ""},
        {"", "Data Source", ""},
        {"Data Source=", "Data Source", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionStringValue(QString::fromUtf8(c.text), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.value))
            << c.text;
}

TEST(ShapeCommandTest, ReadsTheStoredGroupedCommands) {
    struct Case {
        const char* text;
        const char* detail;
        const char* child;
        QStringList columns;
    };
    // Keywords ignore case, and blanks and newlines between parts are skipped. A brace inside a
    // quoted string does not end the detail SQL. The child name after COMPUTE matches the AS name
    // without regard to case. Group columns may be bare, bracketed or quoted, and come back
    // without their quotes or brackets.
    const Case cases[] = {
        {" SHAPE {Select * from ShoppingLists order by store, itemname}  AS MasterCatalog COMPUTE "
         "MasterCatalog BY 'Store'",
         "Select * from ShoppingLists order by store, itemname",
         "MasterCatalog",
         {QStringLiteral("Store")}},
        {"SHAPE {select store from shoppinglists}  AS Stores COMPUTE Stores BY 'store'",
         "select store from shoppinglists",
         "Stores",
         {QStringLiteral("store")}},
        {"shape{select a, b from t where c = '}'}as Kids compute kids by [a], \"b\"",
         "select a, b from t where c = '}'",
         "Kids",
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"SHAPE {select a from t}\n AS X\n COMPUTE X BY a",
         "select a from t",
         "X",
         {QStringLiteral("a")}},
    };
    for (const Case& c : cases) {
        const std::optional<ShapeCommand> shape = ShapeCommand::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(shape) << c.text;
        EXPECT_EQ(shape->detailSql, QString::fromUtf8(c.detail));
        EXPECT_EQ(shape->childName, QString::fromUtf8(c.child));
        EXPECT_EQ(shape->groupColumns, c.columns);
    }
}

TEST(ShapeCommandTest, PlainQueriesAreNotShapedAndBrokenShapesAreRefused) {
    // Text that does not begin with the SHAPE keyword is a plain query, even if it holds the word
    // shape.
    EXPECT_FALSE(ShapeCommand::parse(QStringLiteral("select * from shoppinglists")));
    EXPECT_FALSE(ShapeCommand::parse(QStringLiteral("select shape from shapes")));
    // A command that starts as a shape throws if it lacks AS or COMPUTE or braces, names another
    // child, has empty SQL, or has an empty column.
    for (const char* broken :
         {"SHAPE {select a from t}", "SHAPE select a from t AS X COMPUTE X BY a",
          "SHAPE {select a from t} AS X COMPUTE Y BY a", "SHAPE {} AS X COMPUTE X BY a",
          "SHAPE {select a from t} AS X COMPUTE X BY a, ''"})
        EXPECT_THROW(ShapeCommand::parse(QString::fromUtf8(broken)), db::DbError) << broken;
}

TEST(ItemIdTest, NextIdIsTheHighestPlusOneWithinSixteenBits) {
    struct Case {
        db::Value highest;
        std::optional<int> next;
    };
    // Null and 0 give 1, and 7 gives 8. 32767 is the highest ID, so nothing follows it or 40000.
    // Text that reads as a number counts, and text that does not gives nothing. -5 gives -4, but
    // -40000 gives 1.
    const Case cases[] = {
        {db::Value(), 1},
        {0, 1},
        {7, 8},
        {32766, 32767},
        {32767, std::nullopt},
        {40000, std::nullopt},
        {QStringLiteral("12"), 13},
        {QStringLiteral("twelve"), std::nullopt},
        {-5, -4},
        {-40000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemId::next(c.highest), c.next) << c.highest.toText().toStdString();
}

TEST(FindConditionTest, MatchesAsTheDesktopFindsDo) {
    struct Case {
        FindCondition condition;
        db::Value value;
        bool matches;
    };
    const auto begins = [](const char* text) {
        return FindCondition::beginsWith(QStringLiteral("ItemName"), QString::fromUtf8(text));
    };
    const auto equals = [](db::Value value) {
        return FindCondition::equals(QStringLiteral("ID"), std::move(value));
    };
    // beginsWith ignores case, accented letters included. It treats %, _ and * as plain
    // characters, needs the whole needle to fit, and lets an empty needle match any non-null
    // value. equals compares numbers by value across int, double and numeric text, and text
    // without regard to case but not length. Null never matches either condition.
    const Case cases[] = {
        {begins("ap"), "Apples", true},
        {begins("AP"), "apricots", true},
        {begins("app"), "Apricots", false},
        {begins("apples pie"), "Apples", false},
        {begins("50%"), "50% off", true},
        {begins("5_"), "50% off", false},
        {begins("a*"), "apples", false},
        {begins(""), "Apples", true},
        {begins(""), db::Value(), false},
        {begins("é"), "Éclair", true},
        {equals(12), 12, true},
        {equals(12), 12.0, true},
        {equals(12), QStringLiteral("12"), true},
        {equals(12), 13, false},
        {equals(12), db::Value(), false},
        {equals(QStringLiteral("kroger")), QStringLiteral("Kroger"), true},
        {equals(QStringLiteral("kroger")), QStringLiteral("Krogers"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.condition.matches(c.value), c.matches) << c.value.toText().toStdString();
}

} // namespace
