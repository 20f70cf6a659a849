#include "tests/support/PgTestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The server tests' own ground: each test's database is its own and goes away after it.
TEST(PgTestClusterTest, EachTestDatabaseIsSeparateAndDroppedAfterwards) {
    QString firstName;
    {
        PgTestDatabase first;
        PgTestDatabase second;
        firstName = first.name();
        EXPECT_NE(first.name(), second.name());
        first.execute(QStringLiteral("CREATE TABLE t (a integer)"));
        first.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        EXPECT_EQ(first.query(QStringLiteral("SELECT a FROM t")), QList<QStringList>{{"1"}});
        EXPECT_THROW(second.query(QStringLiteral("SELECT a FROM t")), std::runtime_error);
    }
    PgTestDatabase later;
    EXPECT_EQ(later.query(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '") +
                          firstName + QLatin1Char('\'')),
              QList<QStringList>{{"0"}});
}

} // namespace
