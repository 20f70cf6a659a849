/*
 * Lets the user reorder one store's departments, or every store's, and writes each row's DeptOrder
 * from the result. OnInitDialog reads the departments in their present DeptOrder into the list
 * widget. The Up, Down and last-trip buttons reorder it and set changed_. OnOK writes only when
 * changed_ is set, through rewriteRows. The ArrangeDepts functions hold the list rules on plain
 * lists. RowsOfStore and StoreParams go together: the clause holds exactly the one placeholder
 * that the parameters fill.
 */
#include "handheld/dialogs/CArrangeDeptsDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/RewriteRows.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/DialogUnits.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace ArrangeDepts {

// Only adjacent runs collapse. Bakery, Bakery, Dairy, Bakery gives Bakery, Dairy, Bakery. An empty
// department after a named one does add an empty entry.
QStringList entriesOf(const QStringList& deptsInWalkOrder) {
    QStringList entries;
    QString last;
    for (const QString& dept : deptsInWalkOrder) {
        if (dept == last)
            continue;
        entries.append(dept);
        last = dept;
    }
    return entries;
}

QStringList withoutRepeats(const QStringList& entries) {
    QStringList unique;
    for (const QString& entry : entries)
        if (!unique.contains(entry))
            unique.append(entry);
    return unique;
}

// When a department is listed twice, every row of it gets the first position.
int deptOrderOf(const QStringList& entries, const QString& dept) {
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].compare(dept, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList lastTripOrder(const std::vector<TickLog::Tick>& ticks) {
    constexpr qint64 kLongestPauseSeconds = 2 * 60 * 60;
    // tripStart walks back from the end while the gap to the following tick stays within two
    // hours. The first step always happens, because the last tick starts the run. For ticks at
    // 10:00, 10:20, 14:00 and 14:05, it goes 4 to 3, the 5-minute gap gives 2, and the 3h40 gap
    // stops it, so the trip is the last two ticks. With no ticks the loop never runs and the order
    // is empty.
    std::size_t tripStart = ticks.size();
    while (tripStart > 0 &&
           (tripStart == ticks.size() ||
            ticks[tripStart - 1].at.secsTo(ticks[tripStart].at) <= kLongestPauseSeconds))
        --tripStart;
    QStringList order;
    for (std::size_t i = tripStart; i < ticks.size(); ++i) {
        const QString& dept = ticks[i].dept;
        // Ticks without a department are skipped, and a department counts once, at its first tick
        // on the trip, with letter case ignored.
        if (!dept.isEmpty() && !order.contains(dept, Qt::CaseInsensitive))
            order.append(dept);
    }
    return order;
}

// Entries Dairy, Bakery, Produce with trip produce, Dairy give Produce, Dairy, Bakery. The
// contains checks also drop repeated entries: Bakery, Dairy, Bakery with trip Dairy give Dairy,
// Bakery.
QStringList arrangedByTrip(const QStringList& entries, const QStringList& tripOrder) {
    QStringList arranged;
    for (const QString& dept : tripOrder)
        for (const QString& entry : entries)
            if (entry.compare(dept, Qt::CaseInsensitive) == 0 && !arranged.contains(entry))
                arranged.append(entry);
    for (const QString& entry : entries)
        if (!arranged.contains(entry))
            arranged.append(entry);
    return arranged;
}

} // namespace ArrangeDepts

CArrangeDeptsDlg::CArrangeDeptsDlg(CShopApp& app, QWidget* parent, QString store)
    : QDialog(parent), app_(app), store_(std::move(store)) {
    setObjectName(QStringLiteral("CArrangeDeptsDlg"));
    setWindowTitle(store_.isEmpty() ? QStringLiteral("Arrange Departments")
                                    : QStringLiteral("Arrange: ") + store_);
    setFixedSize(kWidth, kHeight);
    CreateControls();
}

CArrangeDeptsDlg::~CArrangeDeptsDlg() = default;

void CArrangeDeptsDlg::CreateControls() {
    setFont(CShopApp::HandheldFont());

    depts_ = new QListWidget(this);
    depts_->setObjectName(QStringLiteral("1026"));
    depts_->setGeometry(dialogUnits(7, 7, 96, 80));
    depts_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* up = new QPushButton(QStringLiteral("Up"), this);
    up->setObjectName(QStringLiteral("1028"));
    up->setGeometry(dialogUnits(108, 35, 25, 12));
    connect(up, &QPushButton::clicked, this, &CArrangeDeptsDlg::OnUp);

    auto* down = new QPushButton(QStringLiteral("Down"), this);
    down->setObjectName(QStringLiteral("1027"));
    down->setGeometry(dialogUnits(108, 49, 25, 13));
    connect(down, &QPushButton::clicked, this, &CArrangeDeptsDlg::OnDown);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(dialogUnits(38, 90, 38, 12));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CArrangeDeptsDlg::OnOK);

    auto* hint = new QLabel(QStringLiteral("Arrange the list above in the order you walk through "
                                           "the store.  Your list will be sorted that way."),
                            this);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setGeometry(dialogUnits(7, 106, 99, 37));
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setWordWrap(true);
    // The last line must not be cut where the font is taller than the handheld's.
    hint->resize(hint->width(), std::max(hint->height(), hint->heightForWidth(hint->width())));

    // Ticks are read per store, so the last-trip button is made only for one store's walk.
    if (store_.isEmpty())
        return;
    auto* lastTrip = new QPushButton(QStringLiteral("Order of last trip"), this);
    lastTrip->setObjectName(QStringLiteral("LastTrip"));
    lastTrip->setGeometry(dialogUnits(7, 145, 99, 12));
    connect(lastTrip, &QPushButton::clicked, this, &CArrangeDeptsDlg::OnLastTrip);
}

QString CArrangeDeptsDlg::RowsOfStore() const {
    return store_.isEmpty() ? QString() : QStringLiteral(" WHERE Store = ?");
}

QList<db::Value> CArrangeDeptsDlg::StoreParams() const {
    if (store_.isEmpty())
        return {};
    return {store_};
}

int CArrangeDeptsDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CArrangeDeptsDlg::OnInitDialog() {
    changed_ = false;
    depts_->clear();
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    // Ordering by DeptOrder and then Dept puts the rows of a department that share one place next
    // to each other, so entriesOf lists them as one entry.
    if (!rows.Open(QStringLiteral("SELECT Dept, DeptOrder from ShoppingLists") + RowsOfStore() +
                       QStringLiteral(" Order by DeptOrder, Dept"),
                   &connection, CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockOptimistic,
                   CAdoRecordset::adCmdUnknown, StoreParams())) {
        app_.MessageBox(kOpenError);
        return;
    }
    QStringList depts;
    for (; !rows.IsEOF(); rows.MoveNext())
        depts.append(rows.Field(0).GetValueAsText());
    const QStringList entries = ArrangeDepts::entriesOf(depts);
    // For every store, each department is listed once. For one store, each separate run of a
    // department stays its own entry.
    depts_->addItems(store_.isEmpty() ? ArrangeDepts::withoutRepeats(entries) : entries);
    depts_->setCurrentRow(0);
    depts_->setFocus();
    rows.Close();
    connection.Close();
}

QStringList CArrangeDeptsDlg::Entries() const {
    QStringList entries;
    for (int i = 0; i < depts_->count(); ++i)
        entries.append(depts_->item(i)->text());
    return entries;
}

void CArrangeDeptsDlg::MoveSelected(int step) {
    QListWidgetItem* selected = depts_->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const int from = depts_->row(selected);
    const int to = from + step;
    // At either end the list stays as it was, the entry is selected again, and changed_ is not
    // set.
    if (to < 0 || to >= depts_->count()) {
        depts_->setCurrentRow(from);
        return;
    }
    depts_->insertItem(to, depts_->takeItem(from));
    depts_->setCurrentRow(to);
    changed_ = true;
}

void CArrangeDeptsDlg::OnUp() {
    MoveSelected(-1);
}

void CArrangeDeptsDlg::OnDown() {
    MoveSelected(+1);
}

void CArrangeDeptsDlg::OnLastTrip() {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    const QStringList trip = ArrangeDepts::lastTripOrder(TickLog::ticksOf(connection, store_));
    connection.Close();
    if (trip.isEmpty()) {
        app_.MessageBox(kNoTripYet.arg(store_));
        return;
    }
    const QStringList arranged = ArrangeDepts::arrangedByTrip(Entries(), trip);
    // A trip that agrees with the present order changes nothing and leaves changed_ as it was.
    if (arranged == Entries())
        return;
    depts_->clear();
    depts_->addItems(arranged);
    depts_->setCurrentRow(0);
    depts_->setFocus();
    changed_ = true;
}

void CArrangeDeptsDlg::OnOK() {
    // An unchanged list closes without writing. A failed write keeps the dialog open with the list
    // as arranged.
    if (changed_ && !SaveDeptOrder()) {
        app_.MessageBox(kSaveError, platform::MessageButtons::Ok, platform::MessageIcon::Critical);
        return;
    }
    accept();
}

bool CArrangeDeptsDlg::SaveDeptOrder() {
    const QStringList entries = Entries();
    // Every row gets its department's new place, or none does.
    return rewriteRows(app_.device(),
                       QStringLiteral("Select ID, ItemName, Dept, DeptOrder from ShoppingLists") +
                           RowsOfStore() + QStringLiteral(" Order By Dept"),
                       StoreParams(), [&entries](CAdoRecordset& row) {
                           const QString dept = row.Field(2).GetValueAsText();
                           // Field 3 is DeptOrder in the select above. Entries Produce, Dairy give
                           // every Dairy row 1, and a row whose department is not listed gets -1.
                           row.Field(3).SetValue(long(ArrangeDepts::deptOrderOf(entries, dept)));
                       }) == RewriteOutcome::Written;
}
