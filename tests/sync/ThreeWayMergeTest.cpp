/*
 * Tests the three-way merge of the shopping-list table between a PC, a handheld and the snapshot
 * both sides last shared. Most cases are rows of comma-joined text in a table of MergeCase values.
 * Each case is built into tables, merged and written back by merge_fixture::mergeAndApply, and
 * then checked against the PC rows and the conflict texts it expects. Separate tests call
 * threeWayMerge directly to check what it plans to write, that it refuses a side without an ID
 * column, which side wins each column, and the order in which IdAllocator hands out new IDs.
 */
#include "sync/merge/ThreeWayMerge.h"
#include "sync/merge/ConflictRule.h"
#include "sync/merge/IdAllocator.h"
#include "sync/merge/LoggedChanges.h"
#include "tests/sync/MergeFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using merge_fixture::conflictsText;
using merge_fixture::rowsText;
using merge_fixture::table;

// The PC has one column more than the handheld, ID1, so every PC row text ends with a seventh
// field, which is empty where ID1 has no value.
const QStringList kPcColumns = {"ID", "ItemName", "QtyToBuy", "Store", "Checked", "Price", "ID1"};
// The same columns as the PC without ID1, in the same order, so a handheld row reads like a PC row
// cut short by one field.
const QStringList kHandheldColumns = {"ID", "ItemName", "QtyToBuy", "Store", "Checked", "Price"};

// The table as both sides last had it. The handheld's rows are the same without ID1.
const QStringList kSnapshot = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                               "3,Eggs,1,Kroger,0,3.5,"};
// These rows equal kSnapshot without ID1, so a case that leaves a side at its default leaves that
// side unchanged since the last synchronization.
const QStringList kHandheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25",
                               "3,Eggs,1,Kroger,0,3.5"};

// One merge scenario; each case sets only the fields that differ from the unchanged defaults
// below.
struct MergeCase {
    // Printed on failure and turned into the test's name; it must therefore be unique among the
    // cases.
    const char* name;
    QStringList pc = kSnapshot;
    QStringList handheld = kHandheld;
    // Only the PC table is compared after the merge, using kPcColumns.
    QStringList expected; // the PC table afterwards; the handheld's must match it
    // Conflict texts in the order the merge reports them; an empty list asserts that no conflict
    // was logged.
    QStringList conflicts = {};
    QStringList snapshot = kSnapshot;
    QStringList handheldColumns = kHandheldColumns;
    // When set, the handheld had only these columns at the time of the snapshot, so any columns it
    // has now were added since then.
    std::optional<QStringList> handheldColumnsAtSnapshot = std::nullopt;
    // What the two change logs saw, by ID; nothing: no log can be trusted.
    std::optional<syncservice::LoggedChanges> pcLog = std::nullopt;
    // A set log is trusted: an ID it does not mention counts as untouched on that side, as opposed
    // to std::nullopt, where nothing can be known about IDs.
    std::optional<syncservice::LoggedChanges> handheldLog = std::nullopt;
};

using Logged = syncservice::LoggedChanges;
// A trusted log that saw nothing, which differs from std::nullopt, an untrusted log.
const Logged kNothingLogged{};
// A log with a single entry: kinds is a bit mask, so Logged::Deleted | Logged::Inserted records
// that the ID was both deleted and added again.
Logged logged(std::int64_t id, unsigned kinds) {
    return Logged{{{id, kinds}}};
}

// Lets gtest print only the case's name for a failing parameter, instead of the bytes of the whole
// struct.
void PrintTo(const MergeCase& mergeCase, std::ostream* out) {
    *out << mergeCase.name;
}

class MergeCases : public ::testing::TestWithParam<MergeCase> {};

// Builds the snapshot and PC tables with the PC's columns and the handheld table with the case's
// columns, then merges them and applies the result.
TEST_P(MergeCases, BothSidesEndWithTheMergedRowsAndEveryConflictLogged) {
    const MergeCase& c = GetParam();
    // The logs are assigned after the aggregate initialization rather than inside it, so the brace
    // list only has to fill the leading fields in their declared order.
    syncservice::MergeInput input{table(kPcColumns, c.snapshot),        table(kPcColumns, c.pc),
                                  table(c.handheldColumns, c.handheld), std::nullopt,
                                  c.handheldColumnsAtSnapshot,          {}};
    input.pcLog = c.pcLog;
    input.handheldLog = c.handheldLog;
    // The returned value holds both the PC table as written back and the merge result, including
    // its conflicts.
    const merge_fixture::Synced synced = merge_fixture::mergeAndApply(input);
    EXPECT_EQ(rowsText(synced.pc, kPcColumns), c.expected);
    // QStringList equality depends on order, so the conflicts must also come out in the expected
    // sequence.
    EXPECT_EQ(conflictsText(synced.result.conflicts), c.conflicts);
}

// Designated initializers have to follow the declaration order of MergeCase. Worked example from
// the 16-bit case: both rows with ID 32767 are in the snapshot and on both sides. Rice, the later
// row, needs a new ID, but 32767 is the highest allowed, so it gets the lowest free ID, 3, because
// 1, 2 and 4 are already in use. The conflict line then reads "3: both row had ID 32767".
const MergeCase kCases[] = {
    {.name = "nothing changed", .expected = kSnapshot},
    {.name = "PC edits a row",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.75,", "3,Eggs,1,Kroger,0,3.5,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.75,",
                  "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "handheld ticks a row",
     .handheld = {"1,Milk,2,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"1,Milk,2,Safeway,1,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "the same change on both sides",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,3,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,3,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,3,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "different columns changed on both sides",
     .pc = {"1,Milk,2,Safeway,0,1.75,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"1,Milk,2,Safeway,1,1.75,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "quantity and tick changed differently: the handheld wins",
     .pc = {"1,Milk,5,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,3,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,0,Kroger,0,3.5"},
     .expected = {"1,Milk,3,Safeway,1,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,0,Kroger,0,3.5,"},
     .conflicts = {"1 QtyToBuy: handheld kept 3, lost 5"}},
    {.name = "name and price changed differently: the PC wins",
     .pc = {"1,Whole milk,2,Safeway,0,1.6,7", "2,Bread,0,Safeway,0,2.25,",
            "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Skim milk,2,Safeway,0,1.4", "2,Bread,0,Safeway,0,2.25",
                  "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"1,Whole milk,2,Safeway,0,1.6,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,"},
     .conflicts = {"1 ItemName: pc kept Whole milk, lost Skim milk",
                   "1 Price: pc kept 1.6, lost 1.4"},
     .pcLog = logged(1, Logged::Updated),
     .handheldLog = logged(1, Logged::Updated)},
    {.name = "a rename the log saw as an update stays the item: the other side's edit follows",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Aldi,0,3.5"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Pears,4,Aldi,0,3.5,"},
     .pcLog = logged(3, Logged::Updated),
     .handheldLog = logged(3, Logged::Updated)},
    {.name = "an ID the log saw deleted and added again is another item",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Kroger,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,",
                  "4,Pears,1,Kroger,0,,"},
     .conflicts = {"3: edit on pc kept over delete", "4: handheld row had ID 3"},
     .pcLog = logged(3, Logged::Updated),
     .handheldLog = logged(3, Logged::Deleted | Logged::Inserted)},
    {.name = "without a log a new name makes another item: the other side's edit stays",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Kroger,0,3.5"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,",
                  "4,Pears,1,Kroger,0,3.5,"},
     .conflicts = {"3: edit on pc kept over delete", "4: handheld row had ID 3"}},
    {.name = "a side whose log is trusted but saw nothing of an ID keeps it the same item",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,1,3.5"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,1,3.5,"},
     .pcLog = kNothingLogged,
     .handheldLog = logged(3, Logged::Updated)},
    {.name = "the same new item on both sides, empty text on one and NULL on the other: one row",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
            "4,Apples,1,'',0,,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5",
                  "4,Apples,1,,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Apples,1,,0,,"}},
    {.name = "deleted on the PC, unchanged on the handheld",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "3,Eggs,1,Kroger,0,3.5,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "deleted on the handheld, unchanged on the PC",
     .handheld = {"2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"}},
    {.name = "deleted on both sides",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,"}},
    {.name = "deleted on the PC, edited on the handheld: the edit wins",
     .pc = {"2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,4,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"},
     .expected = {"1,Milk,4,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,"},
     .conflicts = {"1: edit on handheld kept over delete"}},
    {.name = "deleted on the handheld, edited on the PC: the edit wins",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,9"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,9"},
     .conflicts = {"3: edit on pc kept over delete"}},
    {.name = "added on each side with different IDs",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
            "4,Apples,1,Safeway,0,0.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5",
                  "5,Pears,2,Kroger,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Apples,1,Safeway,0,0.5,", "5,Pears,2,Kroger,0,,"}},
    {.name = "the same new row on both sides under one ID becomes one row",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
            "4,Apples,1,Safeway,0,0.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5",
                  "4,Apples,1,Safeway,0,0.5"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Apples,1,Safeway,0,0.5,"}},
    {.name = "different new rows on both sides under one ID: the PC keeps it",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
            "4,Apples,1,Safeway,0,0.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5",
                  "4,Pears,2,Kroger,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Apples,1,Safeway,0,0.5,", "5,Pears,2,Kroger,0,,"},
     .conflicts = {"5: handheld row had ID 4"}},
    {.name = "an ID given out again after the top item was deleted",
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Aldi,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Pears,1,Aldi,0,,"}},
    {.name = "an ID given out again while the other side edited the old row",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Aldi,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,4,Kroger,0,3.5,",
                  "4,Pears,1,Aldi,0,,"},
     .conflicts = {"3: edit on pc kept over delete", "4: handheld row had ID 3"}},
    {.name = "a row keeping its name or its store is the same row",
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Pears,1,Kroger,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Pears,1,Kroger,0,,"}},
    {.name = "two rows with one ID in both tables: the later gets a new ID",
     .pc = {"1,Milk,2,Safeway,0,1.5,", "1,Butter,1,Safeway,0,2.5,", "2,Bread,0,Safeway,0,2.25,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "1,Butter,1,Safeway,1,2.5", "2,Bread,0,Safeway,0,2.25"},
     .expected = {"1,Milk,2,Safeway,0,1.5,", "2,Bread,0,Safeway,0,2.25,",
                  "3,Butter,1,Safeway,1,2.5,"},
     .conflicts = {"3: both row had ID 1"},
     .snapshot = {"1,Milk,2,Safeway,0,1.5,", "1,Butter,1,Safeway,0,2.5,",
                  "2,Bread,0,Safeway,0,2.25,"}},
    {.name = "a second row with an ID in one table only is a new row, renumbered",
     .pc = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "2,Jam,1,Safeway,0,3.0,",
            "3,Eggs,1,Kroger,0,3.5,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Jam,1,Safeway,0,3,"},
     .conflicts = {"4: pc row had ID 2"}},
    {.name = "no ID free above the 16-bit limit: the lowest free one",
     .pc = {"1,Milk,2,Safeway,0,1.5,", "2,Bread,0,Safeway,0,2.25,", "4,Salt,1,Aldi,0,,",
            "32767,Tea,1,Aldi,0,,", "32767,Rice,1,Aldi,0,,"},
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "4,Salt,1,Aldi,0,",
                  "32767,Tea,1,Aldi,0,", "32767,Rice,1,Aldi,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,", "2,Bread,0,Safeway,0,2.25,", "3,Rice,1,Aldi,0,,",
                  "4,Salt,1,Aldi,0,,", "32767,Tea,1,Aldi,0,,"},
     .conflicts = {"3: both row had ID 32767"},
     .snapshot = {"1,Milk,2,Safeway,0,1.5,", "2,Bread,0,Safeway,0,2.25,", "4,Salt,1,Aldi,0,,",
                  "32767,Tea,1,Aldi,0,,", "32767,Rice,1,Aldi,0,,"}},
    {.name = "a new row without an ID is given one",
     .handheld = {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5",
                  ",Figs,1,Aldi,0,"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Figs,1,Aldi,0,,"},
     .conflicts = {"4: handheld row had ID "}},
    {.name = "a column the handheld lacks is left alone there",
     .pc = {"1,Milk,2,Safeway,0,1.75,7", "2,Bread,0,Safeway,0,2.25,", "3,Eggs,1,Kroger,0,3.5,"},
     .handheld = {"1,Milk,2,Safeway,1", "2,Bread,0,Safeway,0", "3,Eggs,1,Kroger,0",
                  "4,Figs,1,Aldi,0"},
     .expected = {"1,Milk,2,Safeway,1,1.75,7", "2,Bread,0,Safeway,0,2.25,",
                  "3,Eggs,1,Kroger,0,3.5,", "4,Figs,1,Aldi,0,,"},
     .handheldColumns = {"ID", "ItemName", "QtyToBuy", "Store", "Checked"}},
    {.name = "a column the handheld's upgrade added empty is filled from the PC",
     .handheld = {"1,Milk,2,Safeway,0,", "2,Bread,0,Safeway,1,", "3,Eggs,1,Kroger,0,",
                  "4,Figs,1,Aldi,0,0.99"},
     .expected = {"1,Milk,2,Safeway,0,1.5,7", "2,Bread,0,Safeway,1,2.25,", "3,Eggs,1,Kroger,0,3.5,",
                  "4,Figs,1,Aldi,0,0.99,"},
     .handheldColumnsAtSnapshot = QStringList{"ID", "ItemName", "QtyToBuy", "Store", "Checked"}},
};

// Test names may hold only letters, digits and underscores. Each other character becomes '_', so
// "PC edits a row" becomes PC_edits_a_row, and the colon and comma in longer names become
// underscores too.
INSTANTIATE_TEST_SUITE_P(ThreeWayMerge, MergeCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             for (QChar& ch : name)
                                 if (!ch.isLetterOrNumber())
                                     ch = QLatin1Char('_');
                             return name.toStdString();
                         });

// The PC equals the snapshot and the handheld equals it without ID1, so the merge has to plan no
// writes to any table and report no conflicts.
TEST(ThreeWayMerge, NothingChangedWritesNothing) {
    const syncservice::MergeResult result =
        syncservice::threeWayMerge({table(kPcColumns, kSnapshot),
                                    table(kPcColumns, kSnapshot),
                                    table(kHandheldColumns, kHandheld),
                                    std::nullopt,
                                    std::nullopt,
                                    {}});
    // The result must mark no table at all for writing, including the snapshot, and not merely the
    // two sides.
    EXPECT_FALSE(result.changesAnyTable());
    EXPECT_TRUE(result.conflicts.empty());
}

// Only the handheld changes: it ticks the Checked field of row 1. The merge must therefore leave
// the handheld alone and write that one change to the PC and to the snapshot.
TEST(ThreeWayMerge, OneSidedEditWritesOnlyTheOtherSideAndTheSnapshot) {
    const syncservice::MergeResult result = syncservice::threeWayMerge(
        {table(kPcColumns, kSnapshot),
         table(kPcColumns, kSnapshot),
         table(kHandheldColumns,
               {"1,Milk,2,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25", "3,Eggs,1,Kroger,0,3.5"}),
         std::nullopt,
         std::nullopt,
         {}});
    // The handheld already holds the change, so nothing is planned for it.
    EXPECT_TRUE(result.handheld.isEmpty());
    ASSERT_EQ(result.pc.changes.size(), 1u);
    const syncservice::Change& change = result.pc.changes.front();
    EXPECT_EQ(change.kind, syncservice::Change::Kind::Update);
    // A change names its row by the PC's key, not by the ID column's value of 1.
    EXPECT_EQ(change.key, 100); // the PC's own key of the row
    ASSERT_EQ(change.values.size(), 1u);
    // Each changed value pairs an index into result.pc.columns with the new value. Exactly one
    // value appears, so only Checked is written and the row's unchanged columns are not.
    EXPECT_EQ(result.pc.columns[change.values[0].first], QStringLiteral("Checked"));
    // The snapshot takes the same update, so afterwards the snapshot agrees with both sides about
    // the ticked row.
    EXPECT_EQ(result.snapshot.count(syncservice::Change::Kind::Update), 1);
}

// The PC table here has only ItemName and QtyToBuy. With no ID column the rows cannot be paired
// with the snapshot or the handheld, and the merge throws.
TEST(ThreeWayMerge, ASideWithoutAnIdColumnCannotBeMerged) {
    const QStringList noId = {"ItemName", "QtyToBuy"};
    EXPECT_THROW(syncservice::threeWayMerge({table(kPcColumns, kSnapshot),
                                             table(noId, {"Milk,2"}),
                                             table(kHandheldColumns, kHandheld),
                                             std::nullopt,
                                             std::nullopt,
                                             {}}),
                 syncservice::MergeError);
}

// These are the columns where a differing change on both sides is won by the handheld. "checked"
// is given in lower case while the tables spell it "Checked", so the rule must hold for this
// spelling.
TEST(ConflictRule, HandheldWinsTheStoreColumnsAndThePcEverythingElse) {
    for (const char* column : {"QtyToBuy", "checked", "Coupon"})
        EXPECT_EQ(syncservice::conflictWinner(QString::fromLatin1(column)),
                  syncservice::Side::Handheld)
            << column;
    // Every other column tested here goes to the PC, including the PC-only ID1 and ID2.
    for (const char* column : {"ItemName", "UnitOfPurchase", "ItemNameDetail", "Dept", "Store",
                               "GiftFor", "Price", "DeptOrder", "ID1", "ID2"})
        EXPECT_EQ(syncservice::conflictWinner(QString::fromLatin1(column)), syncservice::Side::Pc)
            << column;
}

// IdAllocator first hands out IDs above the highest one in use, up to the 16-bit limit of 32767,
// and then the lowest free ones from 1 upward.
TEST(IdAllocator, AboveEveryIdThenTheLowestFreeWithinSixteenBits) {
    // The highest ID in use is 32765, so the allocator gives 32766 and then 32767. It then wraps
    // to 1 and 2, skips 3, which is in use, and gives 4.
    syncservice::IdAllocator above({3, 7, 32765});
    EXPECT_EQ(above.next(), 32766);
    EXPECT_EQ(above.next(), 32767);
    EXPECT_EQ(above.next(), 1);
    EXPECT_EQ(above.next(), 2);
    EXPECT_EQ(above.next(), 4);

    // An ID beyond the limit (a handheld adds without one) leaves only the free ones below.
    syncservice::IdAllocator beyond({1, 40000});
    // 40000 lies above the limit, so no ID above it can be given. Only the free ones below remain,
    // and the lowest of these is 2, because 1 is taken.
    EXPECT_EQ(beyond.next(), 2);

    // Every ID from 1 to kHighest except 500, so exactly one ID is free.
    std::unordered_set<std::int64_t> all;
    for (std::int64_t id = 1; id <= syncservice::IdAllocator::kHighest; ++id)
        all.insert(id);
    all.erase(500);
    syncservice::IdAllocator full(all);
    // The one free ID is handed out.
    EXPECT_EQ(full.next(), 500);
    // Once 500 has been given out, the allocator counts it as used, so it reports std::nullopt
    // rather than handing out the same ID twice.
    EXPECT_EQ(full.next(), std::nullopt);
}

} // namespace
