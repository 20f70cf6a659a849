#include "sync/merge/ThreeWayMerge.h"

#include "sync/merge/ConflictRule.h"
#include "sync/merge/IdAllocator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace syncservice {

namespace {

constexpr int kPc = 0;
constexpr int kHandheld = 1;
// Rows without a usable ID are grouped under this key; each of them gets a new ID.
constexpr std::int64_t kNoId = std::numeric_limits<std::int64_t>::min();

const db::Value kNull;

int indexIn(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::int64_t idKey(const db::Value& id) {
    return id.toInteger().value_or(kNoId);
}

// The rows of a table by ID, found by a search among (ID, row) pairs in ID order: no map of
// lists to build, each list a memory block of its own.
class RowsById {
  public:
    using Entry = std::pair<std::int64_t, int>;

    RowsById() = default;
    explicit RowsById(const std::vector<std::int64_t>& ids) {
        entries_.reserve(ids.size());
        for (int r = 0; r < int(ids.size()); ++r)
            entries_.emplace_back(ids[r], r);
        // Rows of one ID stay in their order.
        std::sort(entries_.begin(), entries_.end());
    }

    // The rows of the ID (the row is each entry's second), in their order.
    std::span<const Entry> of(std::int64_t id) const {
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), Entry{id, INT_MIN});
        auto last = first;
        while (last != entries_.end() && last->first == id)
            ++last;
        return {first, last};
    }

  private:
    std::vector<Entry> entries_;
};

// One side's table seen through the columns of the merge.
struct SideView {
    const RowSet* rows = nullptr;
    std::vector<int> column;  // per merge column: the side's column, or -1
    std::vector<char> gained; // per merge column: gained since the snapshot
    // per merge column: the side's column takes any value (its declared type names text)
    std::vector<char> takesAnyValue;
    int idColumn = -1;
    std::vector<std::int64_t> ids; // per row: its ID as a key
};

// One item followed through the three copies: its snapshot row and its row on each side (-1
// where there is none), and what it becomes.
struct Lineage {
    int snapshot = -1;
    std::array<int, 2> row{-1, -1};
    bool alive = false;
    bool heldBack = false; // a value does not fit a side: nothing is written for it
    // New rows of both sides joined as one item under different IDs: the handheld's, taken
    // when the PC's is held by another item.
    std::optional<std::int64_t> otherId;
    std::vector<db::Value> values;
    std::vector<Conflict> conflicts;
};

class Merger {
  public:
    explicit Merger(const MergeInput& input) : input_(input) {
        columns_ = input.snapshot.columns;
        for (const RowSet* side : {&input.pc, &input.handheld})
            for (const QString& name : side->columns)
                if (indexIn(columns_, name) < 0)
                    columns_.append(name);
        for (const QString& name : columns_)
            snapshotColumn_.push_back(input.snapshot.columnIndex(name));
        snapshotId_ = input.snapshot.columnIndex(QStringLiteral("ID"));
        itemName_ = indexIn(columns_, QStringLiteral("ItemName"));
        store_ = indexIn(columns_, QStringLiteral("Store"));
        id_ = indexIn(columns_, QStringLiteral("ID"));
        view_[kPc] = makeView(input.pc, input.pcColumnsAtSnapshot, "PC");
        view_[kHandheld] = makeView(input.handheld, input.handheldColumnsAtSnapshot, "handheld");
        for (int side : {kPc, kHandheld})
            rowsById_[side] = RowsById(view_[side].ids);
        std::vector<std::int64_t> snapshotIds;
        snapshotIds.reserve(input.snapshot.rows.size());
        for (const Row& row : input.snapshot.rows)
            snapshotIds.push_back(snapshotId_ < 0 ? kNoId : idKey(row.values[snapshotId_]));
        snapshotById_ = RowsById(snapshotIds);
    }

    MergeResult run() {
        std::array<std::vector<int>, 2> match;
        std::array<std::vector<char>, 2> matched;
        for (int side : {kPc, kHandheld})
            matchToSnapshot(side, match[side], matched[side]);
        lineages_.reserve(input_.snapshot.rows.size() + input_.pc.rows.size() +
                          input_.handheld.rows.size());

        for (int s = 0; s < int(input_.snapshot.rows.size()); ++s)
            mergeExisting(s, match[kPc][s], match[kHandheld][s]);
        addNewRows(matched);
        holdBackUnfitRows();
        giveOutIds();
        return writes();
    }

  private:
    SideView makeView(const RowSet& rows, const std::optional<QStringList>& columnsAtSnapshot,
                      const char* sideName) const {
        SideView view;
        view.rows = &rows;
        view.idColumn = rows.columnIndex(QStringLiteral("ID"));
        if (view.idColumn < 0)
            throw MergeError(std::string("The ") + sideName + " table has no ID column.");
        const QStringList& before =
            columnsAtSnapshot ? *columnsAtSnapshot : input_.snapshot.columns;
        view.column.reserve(columns_.size());
        view.gained.reserve(columns_.size());
        view.takesAnyValue.reserve(columns_.size());
        for (const QString& name : columns_) {
            const int column = rows.columnIndex(name);
            view.column.push_back(column);
            view.gained.push_back(column >= 0 && indexIn(before, name) < 0 &&
                                  input_.snapshot.columnIndex(name) >= 0);
            view.takesAnyValue.push_back(column >= 0 && rows.takesAnyValue(column));
        }
        view.ids.reserve(rows.rows.size());
        for (const Row& row : rows.rows)
            view.ids.push_back(idKey(row.values[view.idColumn]));
        return view;
    }

    const db::Value& base(int s, int c) const {
        if (s < 0 || snapshotColumn_[c] < 0)
            return kNull;
        return input_.snapshot.rows[s].values[snapshotColumn_[c]];
    }

    // The side's value of column c as the merge counts it, or null when the side lacks the
    // column. In a column gained since the snapshot, the NULL that the upgrade put into the
    // older rows counts as unchanged; a value there is an edit.
    const db::Value* sideValue(int side, int r, int s, int c) const {
        const SideView& view = view_[side];
        if (view.column[c] < 0)
            return nullptr;
        const db::Value& value = view.rows->rows[r].values[view.column[c]];
        if (s >= 0 && view.gained[c] && value.isNull())
            return &base(s, c);
        return &value;
    }

    bool equalsSnapshot(int side, int r, int s) const {
        for (int c = 0; c < int(columns_.size()); ++c) {
            const db::Value* value = sideValue(side, r, s, c);
            if (value && *value != base(s, c))
                return false;
        }
        return true;
    }

    // Whether a changed row is still the snapshot row's item, or another one under an ID given
    // out again: the side's log tells an update from an insert; without it, a new name makes
    // another item, unless the other side's row of that ID bears the same new name (the item
    // renamed alike on both, or a rename a run stopped half-way has carried to one side).
    bool sameItem(int side, int r, int s) const {
        const std::optional<LoggedChanges>& log = side == kPc ? input_.pcLog : input_.handheldLog;
        if (log) {
            const std::optional<std::int64_t> id =
                view_[side].rows->rows[r].values[view_[side].idColumn].toInteger();
            return !(id && log->inserted(*id));
        }
        // A name that is bytes, not text, cannot be compared: the row stays the item (and
        // is held back, see holdBackUnfitRows).
        if (itemName_ < 0 || snapshotColumn_[itemName_] < 0 || bytesColumn(side, r) == itemName_)
            return true;
        const db::Value* name = sideValue(side, r, s, itemName_);
        if (!name || *name == base(s, itemName_))
            return true;
        const int other = side == kPc ? kHandheld : kPc;
        const SideView& view = view_[other];
        for (const auto& [id, o] : rowsById_[other].of(view_[side].ids[r]))
            if (const db::Value* otherName = sideValue(other, o, s, itemName_);
                otherName && *otherName == *name && view.column[itemName_] >= 0)
                return true;
        return false;
    }

    // Pairs each row of one side with the snapshot row of its ID: an unchanged row first, then
    // a row that is still the same item; rows left over are new on that side.
    void matchToSnapshot(int side, std::vector<int>& match, std::vector<char>& matched) const {
        const RowSet& snapshot = input_.snapshot;
        const std::vector<Row>& rows = view_[side].rows->rows;
        match.assign(snapshot.rows.size(), -1);
        matched.assign(rows.size(), 0);

        const std::vector<std::int64_t>& ids = view_[side].ids;

        // Per row, the snapshot rows of its ID (none for a row without one).
        std::vector<std::span<const RowsById::Entry>> candidates(rows.size());
        for (int r = 0; r < int(rows.size()); ++r)
            if (ids[r] != kNoId)
                candidates[r] = snapshotById_.of(ids[r]);
        // Rows without an ID (thousands, perhaps) pair only with an equal snapshot row, found
        // by their values in one pass: comparing each with each would take time growing with
        // the square of their number.
        if (const auto noId = snapshotById_.of(kNoId); !noId.empty()) {
            std::unordered_map<QString, std::vector<int>> snapshotByContent;
            for (auto s = noId.rbegin(); s != noId.rend(); ++s)
                snapshotByContent[snapshotContentKey(side, s->second)].push_back(s->second);
            for (int r = 0; r < int(rows.size()); ++r) {
                if (ids[r] != kNoId)
                    continue;
                const auto found = snapshotByContent.find(contentKey(side, r, true));
                if (found == snapshotByContent.end() || found->second.empty())
                    continue;
                match[found->second.back()] = r;
                matched[r] = 1;
                found->second.pop_back();
            }
        }
        const auto pair = [&](bool (Merger::*fits)(int, int, int) const) {
            for (int r = 0; r < int(rows.size()); ++r) {
                if (matched[r] || candidates[r].empty())
                    continue;
                for (const auto& [id, s] : candidates[r])
                    if (match[s] < 0 && (this->*fits)(side, r, s)) {
                        match[s] = r;
                        matched[r] = 1;
                        break;
                    }
            }
        };
        pair(&Merger::equalsSnapshot);
        pair(&Merger::sameItem);
    }

    void mergeExisting(int s, int pcRow, int handheldRow) {
        Lineage lineage;
        lineage.snapshot = s;
        lineage.row = {pcRow, handheldRow};
        if (pcRow >= 0 && handheldRow >= 0) {
            lineage.alive = true;
            mergeColumns(lineage);
        } else if (pcRow >= 0 || handheldRow >= 0) {
            const int side = pcRow >= 0 ? kPc : kHandheld;
            const int r = lineage.row[side];
            // Deleted on the other side: gone when this side left it as it was, kept when
            // this side edited it.
            if (!equalsSnapshot(side, r, s)) {
                lineage.alive = true;
                lineage.values.reserve(columns_.size());
                for (int c = 0; c < int(columns_.size()); ++c) {
                    const db::Value* value = sideValue(side, r, s, c);
                    lineage.values.push_back(value ? *value : base(s, c));
                }
                Conflict conflict;
                conflict.kind = Conflict::Kind::EditOverDelete;
                conflict.side = side == kPc ? Side::Pc : Side::Handheld;
                lineage.conflicts.push_back(conflict);
            }
        }
        lineages_.push_back(std::move(lineage));
    }

    void mergeColumns(Lineage& lineage) {
        const int s = lineage.snapshot;
        lineage.values.reserve(columns_.size());
        for (int c = 0; c < int(columns_.size()); ++c) {
            const db::Value& was = base(s, c);
            const db::Value* pc = sideValue(kPc, lineage.row[kPc], s, c);
            const db::Value* handheld = sideValue(kHandheld, lineage.row[kHandheld], s, c);
            if (!pc && !handheld)
                lineage.values.push_back(was);
            else if (!handheld || (pc && *handheld == was))
                lineage.values.push_back(*pc);
            else if (!pc || *pc == was || *pc == *handheld)
                lineage.values.push_back(*handheld);
            else {
                Conflict conflict;
                conflict.kind = Conflict::Kind::ColumnEdited;
                conflict.side = conflictWinner(columns_[c]);
                conflict.column = columns_[c];
                conflict.kept = conflict.side == Side::Handheld ? *handheld : *pc;
                conflict.lost = conflict.side == Side::Handheld ? *pc : *handheld;
                lineage.values.push_back(conflict.kept);
                lineage.conflicts.push_back(std::move(conflict));
            }
        }
    }

    std::vector<db::Value> newRowValues(int pcRow, int handheldRow) const {
        std::vector<db::Value> values;
        values.reserve(columns_.size());
        for (int c = 0; c < int(columns_.size()); ++c) {
            const db::Value* pc = pcRow >= 0 ? sideValue(kPc, pcRow, -1, c) : nullptr;
            const db::Value* handheld =
                handheldRow >= 0 ? sideValue(kHandheld, handheldRow, -1, c) : nullptr;
            values.push_back(pc ? *pc : handheld ? *handheld : kNull);
        }
        return values;
    }

    // The same item added on both sides: equal in every column both have, an empty text and
    // NULL alike (the two programs fill the columns a user left empty differently).
    bool sameNewRow(int pcRow, int handheldRow) const {
        const auto blank = [](const db::Value& value) {
            return value.isNull() ||
                   (value.type() == db::Value::Type::Text && value.toText().isEmpty());
        };
        for (int c = 0; c < int(columns_.size()); ++c) {
            const db::Value* pc = sideValue(kPc, pcRow, -1, c);
            const db::Value* handheld = sideValue(kHandheld, handheldRow, -1, c);
            if (pc && handheld && *pc != *handheld && !(blank(*pc) && blank(*handheld)))
                return false;
        }
        return true;
    }

    // Rows new on the PC, then rows new on the handheld; a handheld row equal to a new PC row
    // of the same ID is that row.
    void addNewRows(const std::array<std::vector<char>, 2>& matched) {
        const std::vector<Row>& pcRows = input_.pc.rows;
        const std::vector<Row>& handheldRows = input_.handheld.rows;
        std::unordered_map<std::int64_t, std::vector<std::size_t>> newPcById;
        const std::size_t firstNew = lineages_.size();
        for (int r = 0; r < int(pcRows.size()); ++r) {
            if (matched[kPc][r])
                continue;
            newPcById[view_[kPc].ids[r]].push_back(lineages_.size());
            Lineage lineage;
            lineage.row[kPc] = r;
            lineage.alive = true;
            lineages_.push_back(std::move(lineage));
        }
        for (int r = 0; r < int(handheldRows.size()); ++r) {
            if (matched[kHandheld][r])
                continue;
            const std::int64_t id = view_[kHandheld].ids[r];
            bool joined = false;
            if (const auto found = newPcById.find(id); found != newPcById.end() && id != kNoId)
                for (const std::size_t l : found->second)
                    if (lineages_[l].row[kHandheld] < 0 && sameNewRow(lineages_[l].row[kPc], r)) {
                        lineages_[l].row[kHandheld] = r;
                        joined = true;
                        break;
                    }
            if (!joined) {
                Lineage lineage;
                lineage.row[kHandheld] = r;
                lineage.alive = true;
                lineages_.push_back(std::move(lineage));
            }
        }
        joinAcrossIds(firstNew);
        for (std::size_t l = firstNew; l < lineages_.size(); ++l)
            lineages_[l].values = newRowValues(lineages_[l].row[kPc], lineages_[l].row[kHandheld]);
    }

    static QString keyPart(const db::Value& value) {
        return QStringLiteral("\x1f%1:%2").arg(int(value.type())).arg(value.toText());
    }

    // A snapshot row's values in the columns the side has, exactly, as a key.
    QString snapshotContentKey(int side, int s) const {
        QString key;
        for (int c = 0; c < int(columns_.size()); ++c)
            if (view_[side].column[c] >= 0)
                key += keyPart(base(s, c));
        return key;
    }

    // A new row's values but its ID, as a key: NULL and empty text alike. exact: every
    // column, values as they are (to find the equal snapshot row).
    QString contentKey(int side, int r, bool exact = false) const {
        QString key;
        for (int c = 0; c < int(columns_.size()); ++c) {
            if (exact) {
                if (view_[side].column[c] >= 0)
                    key += keyPart(view_[side].rows->rows[r].values[view_[side].column[c]]);
                continue;
            }
            if (c == id_)
                continue;
            const db::Value* value = sideValue(side, r, -1, c);
            if (!value)
                continue;
            const bool blank = value->isNull() || (value->type() == db::Value::Type::Text &&
                                                   value->toText().isEmpty());
            key += blank ? QStringLiteral("\x1f-")
                         : QStringLiteral("\x1f%1:%2").arg(int(value->type())).arg(value->toText());
        }
        return key;
    }

    // The same new item on both sides under different IDs: equal in every column but the ID.
    // (A run stopped after the handheld's commit leaves the handheld with the PC's new row
    // under the ID it was given, the PC with it under its old one.)
    void joinAcrossIds(std::size_t firstNew) {
        std::unordered_map<QString, std::vector<std::size_t>> pcByContent;
        for (std::size_t l = firstNew; l < lineages_.size(); ++l)
            if (lineages_[l].row[kPc] >= 0 && lineages_[l].row[kHandheld] < 0)
                pcByContent[contentKey(kPc, lineages_[l].row[kPc])].push_back(l);
        if (pcByContent.empty())
            return;
        std::vector<char> joinedAway(lineages_.size(), 0);
        for (std::size_t l = firstNew; l < lineages_.size(); ++l) {
            if (lineages_[l].row[kPc] >= 0)
                continue;
            const int r = lineages_[l].row[kHandheld];
            const auto found = pcByContent.find(contentKey(kHandheld, r));
            if (found == pcByContent.end() || found->second.empty())
                continue;
            Lineage& pc = lineages_[found->second.back()];
            found->second.pop_back();
            pc.row[kHandheld] = r;
            pc.otherId =
                view_[kHandheld].rows->rows[r].values[view_[kHandheld].idColumn].toInteger();
            joinedAway[l] = 1;
        }
        std::size_t kept = firstNew;
        for (std::size_t l = firstNew; l < lineages_.size(); ++l)
            if (!joinedAway[l])
                lineages_[kept++] = std::move(lineages_[l]);
        lineages_.resize(kept);
    }

    // The value of a side's row that is not text, with its merge column; -1 when none.
    int bytesColumn(int side, int r) const {
        if (r < 0)
            return -1;
        const std::vector<int>& notText = view_[side].rows->rows[r].notText;
        for (int c = 0; c < int(columns_.size()); ++c)
            for (const int column : notText)
                if (view_[side].column[c] == column)
                    return c;
        return -1;
    }

    // Holds back every row that would write a value its target cannot hold: bytes that are
    // not text anywhere, or a value a column of the other side does not fit. Left as it is on
    // both sides and in the snapshot, it is found again by the next run, until it is mended.
    void holdBackUnfitRows() {
        for (Lineage& lineage : lineages_) {
            if (!lineage.alive)
                continue;
            Conflict reason;
            reason.kind = Conflict::Kind::LeftOut;
            for (int side : {kPc, kHandheld}) {
                const int c = bytesColumn(side, lineage.row[side]);
                if (c >= 0 && lineage.values[c] != base(lineage.snapshot, c)) {
                    lineage.heldBack = true;
                    reason.side = side == kPc ? Side::Pc : Side::Handheld;
                    reason.column = columns_[c];
                    reason.lost = lineage.values[c];
                }
            }
            for (int target : {kPc, kHandheld}) {
                const SideView& view = view_[target];
                const int r = lineage.row[target];
                for (int c = 0; c < int(columns_.size()) && !lineage.heldBack; ++c) {
                    const int column = view.column[c];
                    if (column < 0 || view.takesAnyValue[c])
                        continue;
                    const db::Value& value = lineage.values[c];
                    const bool written = r < 0 || view.rows->rows[r].values[column] != value;
                    if (written && !view.rows->canHold(column, value)) {
                        lineage.heldBack = true;
                        reason.side = target == kPc ? Side::Handheld : Side::Pc;
                        reason.column = columns_[c];
                        reason.lost = value;
                    }
                }
            }
            if (lineage.heldBack) {
                lineage.conflicts.clear();
                lineage.conflicts.push_back(std::move(reason));
            }
        }
    }

    // Every ID of the three tables.
    std::unordered_set<std::int64_t> idsInUse() const {
        std::unordered_set<std::int64_t> used(input_.idsInUse.begin(), input_.idsInUse.end());
        if (input_.readIdsInUse)
            for (const std::int64_t id : input_.readIdsInUse())
                used.insert(id);
        const auto collect = [&used](const RowSet& rows, int idColumn) {
            if (idColumn < 0)
                return;
            for (const Row& row : rows.rows)
                if (const auto id = row.values[idColumn].toInteger())
                    used.insert(*id);
        };
        collect(input_.snapshot, snapshotId_);
        collect(input_.pc, view_[kPc].idColumn);
        collect(input_.handheld, view_[kHandheld].idColumn);
        return used;
    }

    // Existing rows keep their IDs first, then new PC rows, then new handheld rows; a row whose
    // ID is already held, or that has none, gets a new one. The IDs in use are gathered only
    // when a row needs one.
    void giveOutIds() {
        std::optional<IdAllocator> allocator;

        std::unordered_set<std::int64_t> held;
        held.reserve(lineages_.size());
        for (Lineage& lineage : lineages_) {
            if (!lineage.alive || lineage.heldBack)
                continue;
            const std::optional<std::int64_t> id = lineage.values[id_].toInteger();
            if (id && held.insert(*id).second)
                continue;
            if (lineage.otherId && held.insert(*lineage.otherId).second) {
                Conflict conflict;
                conflict.kind = Conflict::Kind::NewId;
                conflict.side = Side::Pc;
                conflict.lost = lineage.values[id_];
                conflict.kept = db::Value(*lineage.otherId);
                lineage.values[id_] = conflict.kept;
                lineage.conflicts.push_back(std::move(conflict));
                continue;
            }
            if (!allocator)
                allocator.emplace(idsInUse());
            const std::optional<std::int64_t> newId = allocator->next();
            if (!newId)
                throw MergeError("Every item ID from 1 to 32767 is in use; no row can be "
                                 "given a new one.");
            held.insert(*newId);
            Conflict conflict;
            conflict.kind = Conflict::Kind::NewId;
            conflict.side =
                lineage.snapshot >= 0 || (lineage.row[kPc] >= 0 && lineage.row[kHandheld] >= 0)
                    ? Side::Both
                : lineage.row[kPc] >= 0 ? Side::Pc
                                        : Side::Handheld;
            conflict.lost = lineage.values[id_];
            conflict.kept = db::Value(*newId);
            lineage.values[id_] = db::Value(*newId);
            lineage.conflicts.push_back(std::move(conflict));
        }
    }

    // The writes for one table.
    struct Writes {
        std::vector<Change> deletes, updates, inserts;
        std::vector<int> changed; // reused: the merge columns a row's write sets

        // The lineage's write to its row: key, the row's key in the table (r < 0: none);
        // column, per merge column, the table's column or -1; stored(c), the row's value in
        // merge column c.
        template <typename Stored>
        void add(std::int64_t key, const std::vector<int>& column, int r, const Stored& stored,
                 const Lineage& lineage) {
            if (!lineage.alive) {
                if (r >= 0)
                    deletes.push_back({Change::Kind::Delete, key, {}});
                return;
            }
            changed.clear();
            for (int c = 0; c < int(column.size()); ++c)
                if (column[c] >= 0 && (r < 0 || stored(c) != lineage.values[c]))
                    changed.push_back(c);
            if (r >= 0 && changed.empty())
                return;
            Change change;
            change.kind = r >= 0 ? Change::Kind::Update : Change::Kind::Insert;
            change.values.reserve(changed.size());
            for (const int c : changed)
                change.values.emplace_back(column[c], lineage.values[c]);
            if (r < 0)
                inserts.push_back(std::move(change));
            else {
                change.key = key;
                updates.push_back(std::move(change));
            }
        }

        TableChanges take(const QStringList& columns) {
            TableChanges result;
            result.columns = columns;
            result.changes = std::move(deletes);
            result.changes.reserve(result.changes.size() + updates.size() + inserts.size());
            for (auto* part : {&updates, &inserts})
                result.changes.insert(result.changes.end(), std::make_move_iterator(part->begin()),
                                      std::make_move_iterator(part->end()));
            return result;
        }
    };

    void addSideWrites(Writes& writes, int side, const Lineage& lineage) const {
        const SideView& view = view_[side];
        const int r = lineage.row[side];
        const std::vector<Row>& rows = view.rows->rows;
        const Row* row = r >= 0 ? &rows[r] : nullptr;
        writes.add(
            row ? row->key : 0, view.column, r,
            [&](int c) -> const db::Value& { return row->values[view.column[c]]; }, lineage);
    }

    MergeResult writes() {
        // The snapshot is seen through the merge's columns: a column it lacks reads NULL.
        std::vector<int> allColumns(columns_.size());
        for (int c = 0; c < int(columns_.size()); ++c)
            allColumns[c] = c;

        Writes pc, handheld, snapshot;
        MergeResult result;
        for (const Lineage& lineage : lineages_) {
            if (lineage.heldBack) {
                for (Conflict conflict : lineage.conflicts) {
                    conflict.id = lineage.values[id_];
                    conflict.itemName = itemName_ >= 0 ? lineage.values[itemName_] : kNull;
                    conflict.store = store_ >= 0 ? lineage.values[store_] : kNull;
                    result.leftOut.push_back(std::move(conflict));
                }
                continue;
            }
            addSideWrites(pc, kPc, lineage);
            addSideWrites(handheld, kHandheld, lineage);
            const int s = lineage.snapshot;
            snapshot.add(
                s >= 0 ? input_.snapshot.rows[s].key : 0, allColumns, s,
                [&](int c) -> const db::Value& { return base(s, c); }, lineage);
            for (Conflict conflict : lineage.conflicts) {
                conflict.id = lineage.values[id_];
                conflict.itemName = itemName_ >= 0 ? lineage.values[itemName_] : kNull;
                conflict.store = store_ >= 0 ? lineage.values[store_] : kNull;
                result.conflicts.push_back(std::move(conflict));
            }
        }
        result.pc = pc.take(input_.pc.columns);
        result.handheld = handheld.take(input_.handheld.columns);
        result.snapshot = snapshot.take(columns_);
        return result;
    }

    const MergeInput& input_;
    QStringList columns_;
    std::vector<int> snapshotColumn_;
    int snapshotId_ = -1;
    int id_ = -1;
    int itemName_ = -1;
    int store_ = -1;
    std::array<SideView, 2> view_;
    std::array<RowsById, 2> rowsById_;
    // The snapshot's rows by ID; rows without a usable one under kNoId.
    RowsById snapshotById_;
    std::vector<Lineage> lineages_;
};

} // namespace

MergeResult threeWayMerge(const MergeInput& input) {
    return Merger(input).run();
}

} // namespace syncservice
