// Both programs give a new item the highest ID plus one, so deleting the newest item and adding
// another gives its ID out again. The new item must not take the old one's place: an edit made
// to the old item on the other side stays with it, and the new item gets a free ID.

#include "tests/sync/PartneredFiles.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Status = syncservice::SyncOutcome::Status;

struct ReusedIdCase {
    const char* name;
    bool reusedOnHandheld;     // which side deletes Eggs (ID 3) and adds an item under its ID
    const char* otherSideEdit; // made meanwhile on the other side; empty: none
    bool logTrusted;           // the reusing side's change log
    QStringList expected;      // both tables afterwards
    // Instead of the delete and add: this update on the reusing side.
    const char* update = "";
};

const char* const kTickEggs = "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3";
const char* const kMoreEggs = "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 3";
const QString kMilk = QStringLiteral("1,Milk,2,Safeway,0,1.5");
const QString kBread = QStringLiteral("2,Bread,0,Safeway,1,2.25");

void PrintTo(const ReusedIdCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case with the PC list in a file and on the server.
class ReusedIdSync : public ::testing::TestWithParam<std::tuple<ReusedIdCase, DbEngine>> {};

TEST_P(ReusedIdSync, TheNewItemGetsAFreeIdAndNoEditMoves) {
    const ReusedIdCase& c = std::get<0>(GetParam());
    PartneredFiles files(std::get<1>(GetParam()));
    files.send();
    // A first run that writes sets up both change logs.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    ASSERT_EQ(files.sync().status, Status::Synchronized);

    const QString reusing = c.reusedOnHandheld ? files.handheldPath() : files.pcPath();
    const QString other = c.reusedOnHandheld ? files.pcPath() : files.handheldPath();
    if (!c.logTrusted) // as a file put back from a copy leaves it
        files.execute(reusing, "DELETE FROM SyncLogGeneration");
    if (*c.update) {
        files.execute(reusing, c.update);
    } else {
        files.execute(reusing, "DELETE FROM ShoppingLists WHERE ID = 3");
        // Only the name tells the new item from the old one.
        files.execute(reusing, "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store, "
                               "checked) VALUES (3, 'Pears', 1, 'Kroger', 0)");
    }
    if (*c.otherSideEdit)
        files.execute(other, c.otherSideEdit);

    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    EXPECT_EQ(files.rows(files.pcPath()), c.expected);
    EXPECT_EQ(files.rows(files.handheldPath()), c.expected);
    EXPECT_EQ(files.sync().status, Status::InStep);
}

const ReusedIdCase kCases[] = {
    {"handheld reuses, PC unchanged", true, "", true, {kMilk, kBread, "3,Pears,1,Kroger,0,"}},
    {"PC reuses, handheld unchanged", false, "", true, {kMilk, kBread, "3,Pears,1,Kroger,0,"}},
    {"handheld reuses while the PC edits the old item",
     true,
     kMoreEggs,
     true,
     {kMilk, kBread, "3,Eggs,4,Kroger,0,3.5", "4,Pears,1,Kroger,0,"}},
    {"PC reuses while the handheld ticks the old item",
     false,
     kTickEggs,
     true,
     {kMilk, kBread, "3,Eggs,1,Kroger,1,3.5", "4,Pears,1,Kroger,0,"}},
    {"handheld reuses, its log not trusted, while the PC edits",
     true,
     kMoreEggs,
     false,
     {kMilk, kBread, "3,Eggs,4,Kroger,0,3.5", "4,Pears,1,Kroger,0,"}},
    {"PC reuses, its log not trusted, while the handheld ticks",
     false,
     kTickEggs,
     false,
     {kMilk, kBread, "3,Eggs,1,Kroger,1,3.5", "4,Pears,1,Kroger,0,"}},
    {"handheld reuses, its log not trusted, PC unchanged",
     true,
     "",
     false,
     {kMilk, kBread, "3,Pears,1,Kroger,0,"}},
    {"a PC rename with a store change while the handheld ticks: one item",
     false,
     kTickEggs,
     true,
     {kMilk, kBread, "3,Plums,1,Aldi,1,3.5"},
     "UPDATE ShoppingLists SET ItemName = 'Plums', Store = 'Aldi' WHERE ID = 3"},
    {"the same rename without a trusted log: both kept",
     false,
     kTickEggs,
     false,
     {kMilk, kBread, "3,Eggs,1,Kroger,1,3.5", "4,Plums,1,Aldi,0,3.5"},
     "UPDATE ShoppingLists SET ItemName = 'Plums', Store = 'Aldi' WHERE ID = 3"},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReusedIdSync,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(DbEngine::File, DbEngine::Server)),
    [](const ::testing::TestParamInfo<std::tuple<ReusedIdCase, DbEngine>>& info) {
        return "case" + std::to_string(info.index / 2) +
               (std::get<1>(info.param) == DbEngine::File ? "File" : "Server");
    });

} // namespace
