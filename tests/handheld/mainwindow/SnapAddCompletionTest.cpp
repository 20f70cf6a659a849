#include "handheld/mainwindow/SnapAddCompletion.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/SnapAddText.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <ostream>

// Found by argument-dependent lookup, so outside the unnamed namespace.
bool operator==(const SnapAddCompletion::Match& a, const SnapAddCompletion::Match& b) {
    return a.name == b.name && a.quantity == b.quantity;
}

void PrintTo(const SnapAddCompletion::Match& match, std::ostream* out) {
    *out << qPrintable(match.name) << " (" << qPrintable(match.quantity) << ")";
}

namespace {

TEST(SnapAddText, NameCompletesTheTypedTextInEitherCaseOfAsciiLetters) {
    struct Case {
        QString name;
        QString typed;
        bool completes;
    };
    const Case cases[] = {
        {"Milk", "mi", true},
        {"Milk", "MIL", true},
        {"Milk", "", true},
        {"Mi", "mil", false},
        {"Milk", "mik", false},
        // Wildcards of LIKE are plain characters here.
        {"M%lk", "m%", true},
        {"Milk", "m%", false},
        {"M_lk", "m_", true},
        {"Milk", "m_", false},
        // Only ASCII letters have two cases, as in the database's LIKE.
        {"éclair", "é", true},
        {"Éclair", "é", false},
        {"Joe's", "joe'", true},
        {"😀 Party", "😀 p", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapAddText::completes(c.name, c.typed), c.completes)
            << qPrintable(c.name) << " / " << qPrintable(c.typed);
}

TEST(SnapAddText, SpellingsAreVisitedInSortOrder) {
    EXPECT_EQ(SnapAddText::firstSpelling("mi"), "MI");
    EXPECT_EQ(SnapAddText::firstSpelling("a%_b1é"), "A%_B1é");
    EXPECT_EQ(SnapAddText::firstSpelling(""), "");

    struct Case {
        QString name;
        QString typed;
        std::optional<QString> next;
    };
    const Case cases[] = {
        {"", "mi", "MI"},
        {"M", "mi", "MI"},
        {"MA", "mi", "MI"},
        // 'a' sorts between 'I' and 'i'.
        {"Macaroni", "mi", "Mi"},
        {"Mz", "mi", "mI"},
        {"N", "mi", "mI"},
        {"mz", "mi", std::nullopt},
        {"n", "mi", std::nullopt},
        // A name that begins with one spelling is followed by the next spelling.
        {"MILK", "mi", "Mi"},
        {"Milk", "mi", "mI"},
        {"milk", "mi", std::nullopt},
        {"0", "1a", "1A"},
        {"A", "1a", std::nullopt},
        {"A%c", "a%b", "a%B"},
        {"a%c", "a%b", std::nullopt},
        {"É", "é", "é"},
        {"f", "é", "é"},
        {"ê", "é", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapAddText::nextSpellingAfter(c.name, c.typed), c.next)
            << qPrintable(c.name) << " / " << qPrintable(c.typed);
}

class SnapAddCompletionTest : public ::testing::Test {
  protected:
    void store(const QStringList& names) {
        QStringList statements = ShoppingListTable::newDatabaseStatements();
        statements << ShoppingListTable::indexStatements();
        device_.createDatabase(ShoppingListTable::kDatabasePath, statements);
        db::Connection connection;
        connection.open(device_.path(ShoppingListTable::kDatabasePath));
        db::Transaction transaction(connection);
        int id = 0;
        for (const QString& name : names) {
            ++id;
            connection.execute(
                QStringLiteral(
                    "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) VALUES (?, ?, ?)"),
                {id, name, id % 7});
        }
        transaction.commit();
    }

    std::optional<SnapAddCompletion::Match> find(const QString& typed) {
        CAdoConnection connection(device_.device());
        connection.Open(ShoppingListTable::kDatabasePath);
        return SnapAddCompletion::Find(connection, typed);
    }

    // The first row of the plain prefix statement, the typed text's wildcards escaped.
    std::optional<SnapAddCompletion::Match> firstLikeRow(const QString& typed) const {
        QString pattern = typed;
        pattern.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
        const QList<QStringList> rows = device_.query(
            ShoppingListTable::kDatabasePath,
            "SELECT ItemName, QtyToBuy from ShoppingLists where ItemName LIKE ? ESCAPE '\\' "
            "ORDER BY ItemName",
            {pattern + "%"});
        if (rows.isEmpty())
            return std::nullopt;
        return SnapAddCompletion::Match{rows.first().at(0), rows.first().at(1)};
    }

    TempDevice device_;
};

// Every text of up to three characters over letters of both cases and the LIKE wildcards,
// against a table holding some of the names of up to three such characters: the completion
// finds the row that the LIKE statement finds first.
TEST_F(SnapAddCompletionTest, FindsTheRowThatThePrefixStatementFindsFirst) {
    const QStringList alphabet{"a", "A", "b", "B", "%", "_", "é"};
    QStringList texts;
    QStringList last{""};
    for (int length = 1; length <= 3; ++length) {
        QStringList longer;
        for (const QString& start : last)
            for (const QString& c : alphabet)
                longer.append(start + c);
        texts << longer;
        last = longer;
    }
    // A scattered two in five of them, so that runs of names are missing.
    QStringList names;
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (i * 7919 % 5 < 2)
            names.append(texts[i] + "x");
    names << "Milk"
          << "MILK"
          << "mILK"
          << "Macaroni"
          << "Mints"
          << "B"
          << "bb";
    store(names);

    int found = 0;
    for (const QString& typed : texts + QStringList{"mi", "MIL", "milks", "ma", "mz", "x"}) {
        const std::optional<SnapAddCompletion::Match> expected = firstLikeRow(typed);
        EXPECT_EQ(find(typed), expected) << qPrintable(typed);
        found += expected ? 1 : 0;
    }
    // Both outcomes are well represented.
    EXPECT_GT(found, 50);
    EXPECT_LT(found, texts.size());
}

TEST_F(SnapAddCompletionTest, EachStepSeeksTheItemNameIndex) {
    store({"Milk"});
    const QList<QStringList> plan =
        device_.query(ShoppingListTable::kDatabasePath,
                      "EXPLAIN QUERY PLAN " + SnapAddCompletion::kSeekStatement, {"MI"});
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan.first().last(), "SEARCH ShoppingLists USING INDEX ItemNameIdx (ItemName>?)");
}

TEST_F(SnapAddCompletionTest, AnUnreadableTableRaisesTheAccessLayersError) {
    device_.writeFile(ShoppingListTable::kDatabasePath, "not a database");
    EXPECT_THROW(find("mi"), CAdoException);
}

} // namespace
