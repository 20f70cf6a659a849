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

TEST(SnapAddText, NameCompletesTheTypedTextWithLettersInAnyCase) {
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
        // Every letter matches in any case, not only the ASCII ones.
        {"éclair", "é", true},
        {"Éclair", "é", true},
        {"Äpfel", "äp", true},
        {"äpfel", "ÄP", true},
        {"Øl", "øl", true},
        {"Ωmega", "ω", true},
        // The Kelvin sign folds to k; the long s to s.
        {"\u212Aale", "ka", true},
        {"Kale", "\u212A", true},
        {"\u017Fun", "SU", true},
        {"Apfel", "äp", false},
        {"ê", "é", false},
        {"Joe's", "joe'", true},
        {"😀 Party", "😀 p", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapAddText::completes(c.name, c.typed), c.completes)
            << qPrintable(c.name) << " / " << qPrintable(c.typed);
}

TEST(SnapAddText, SpellingsAreVisitedInSortOrder) {
    EXPECT_EQ(SnapAddText::firstSpelling("mi"), "MI");
    EXPECT_EQ(SnapAddText::firstSpelling("a%_b1é"), "A%_B1É");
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
        {"f", "é", "É"},
        {"ê", "é", std::nullopt},
        // Three spellings of k, in code point order: K, k, the Kelvin sign.
        {"K", "k", "k"},
        {"l", "k", "\u212A"},
        {"\u212A", "k", std::nullopt},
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

    // The first stored name, in the names' code point order, whose beginning is the typed
    // text when both are case folded character by character: the rule written out plainly.
    std::optional<SnapAddCompletion::Match> firstFoldedMatch(const QString& typed) const {
        const QList<QStringList> rows =
            device_.query(ShoppingListTable::kDatabasePath,
                          "SELECT ItemName, QtyToBuy FROM ShoppingLists ORDER BY ItemName");
        const QList<uint> wanted = typed.toCaseFolded().toUcs4();
        for (const QStringList& row : rows) {
            QList<uint> name = row.at(0).toUcs4();
            for (uint& c : name)
                c = QChar::toCaseFolded(c);
            if (name.size() >= wanted.size() && name.first(wanted.size()) == wanted)
                return SnapAddCompletion::Match{row.at(0), row.at(1)};
        }
        return std::nullopt;
    }

    TempDevice device_;
};

// Every text of up to three characters over letters of every case (among them a letter with
// three spellings) and the LIKE wildcards, against a table holding some of the names of up to
// three such characters: the completion finds the first name that a plain scan finds.
TEST_F(SnapAddCompletionTest, FindsTheFirstNameThatBeginsWithTheTypedTextInAnyCase) {
    const QStringList alphabet{"a", "A", "k", "\u212A", "%", "_", "é", "É"};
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
        const std::optional<SnapAddCompletion::Match> expected = firstFoldedMatch(typed);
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

TEST_F(SnapAddCompletionTest, AnUnreadableTableCompletesNothing) {
    device_.writeFile(ShoppingListTable::kDatabasePath, "not a database");
    EXPECT_EQ(find("mi"), std::nullopt);
}

} // namespace
