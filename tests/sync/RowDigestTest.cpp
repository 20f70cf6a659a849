#include "sync/run/RowDigest.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows digested inside the engine: equal values of equal types give equal digests, another
// value or type another digest, in every column of a row wider than one engine call takes.
TEST(RowDigestTest, EqualRowsShareADigestAndAnyDifferenceInAnyColumnShows) {
    constexpr int kWidth = 230;
    QStringList columns{QStringLiteral("ID")};
    for (int i = 1; i < kWidth; ++i)
        columns.append(QStringLiteral("c%1").arg(i));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("digest.db"));
    db::Connection::createDatabase(
        file, {QStringLiteral("CREATE TABLE T (%1)").arg(columns.join(QStringLiteral(", ")))});
    db::Connection connection;
    connection.open(file);
    // Row 1 is the reference, row 2 its copy; each further row differs from it in one place.
    const struct {
        const char* column;
        const char* value;
    } differences[] = {{"c1", "'2'"},    {"c1", "1.0"}, {"c2", "x'61'"}, {"c3", "NULL"},
                       {"c98", "'ab '"}, {"c99", "7"},  {"c150", "'z'"}, {"c229", "0"}};
    const QString insert = QStringLiteral("INSERT INTO T (ID, c1, c2, c3, c98, c99, c150, c229) "
                                          "VALUES (%1, 1, 'a', '', 'ab', 6, 'y', NULL)");
    connection.execute(insert.arg(1));
    connection.execute(insert.arg(2));
    int id = 3;
    for (const auto& difference : differences) {
        connection.execute(insert.arg(id));
        connection.execute(
            QStringLiteral("UPDATE T SET %1 = %2 WHERE ID = %3")
                .arg(QLatin1String(difference.column), QLatin1String(difference.value))
                .arg(id));
        ++id;
    }

    // Digests over the values without the ID; the second list ends in a column the table
    // lacks, counted as NULL like c229, which is NULL in the reference row.
    const QStringList values = columns.mid(1);
    const QStringList withMissing = QStringList(columns.mid(1, kWidth - 2)) << "Absent";
    const std::vector<syncservice::RowDigest> rows = syncservice::RowDigest::readAll(
        connection, QStringLiteral("main"), QStringLiteral("T"), columns, values, withMissing);
    ASSERT_EQ(rows.size(), std::size_t(id - 1));
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].digest, rows[1].digest);
    EXPECT_EQ(rows[0].digest, rows[0].secondDigest);
    for (std::size_t i = 2; i < rows.size(); ++i) {
        SCOPED_TRACE(differences[i - 2].column);
        EXPECT_NE(rows[i].digest, rows[0].digest);
    }

    // The same digests taken outside the engine, from the values as read (a list on a server
    // is digested so): bytes aside, which no server list holds.
    db::Recordset read;
    read.open(connection, QStringLiteral("SELECT %1 FROM T ORDER BY rowid")
                              .arg(values.join(QStringLiteral(", "))));
    ASSERT_EQ(read.recordCount(), int(rows.size()));
    for (int row = 0; row < read.recordCount(); ++row) {
        if (row >= 2 && QLatin1String(differences[row - 2].value).startsWith(QLatin1String("x'")))
            continue;
        std::vector<db::Value> fields;
        for (int column = 0; column < read.fieldCount(); ++column)
            fields.push_back(read.valueAt(row, column));
        EXPECT_EQ(syncservice::RowDigest::ofValues(fields), rows[std::size_t(row)].digest)
            << "row " << row;
    }
}

} // namespace
