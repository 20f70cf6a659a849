#pragma once

#include "handheld/data/TickLog.h"
#include "platform/db/Value.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class CShopApp;
class QListWidget;

// The arranger's own rules, apart from its window.
namespace ArrangeDepts {

// The list's entries for the departments of the rows in walk order: a department is added
// whenever it differs (letter case counts) from the entry added before it. The first entry is
// compared with the empty text, so leading rows without a department add nothing.
QStringList entriesOf(const QStringList& deptsInWalkOrder);

// The entries without the repeats of an entry listed before: where the stores walk
// differently, the arranger for every store lists each department once, at its first place.
QStringList withoutRepeats(const QStringList& entries);

// The walk order that a row of department dept receives: the position of the first entry
// equal to it with letter case ignored (a whole-name match: "Bread" is not "Bread and
// Rolls"), or -1 when no entry matches.
int deptOrderOf(const QStringList& entries, const QString& dept);

// The departments in the order in which they were first ticked on the latest trip, the
// latest run of ticks (oldest first) with no gap longer than two hours between two of them.
QStringList lastTripOrder(const std::vector<TickLog::Tick>& ticks);

// The entries with the trip's departments first, in the trip's order (letter case ignored),
// and the others after them in their present order.
QStringList arrangedByTrip(const QStringList& entries, const QStringList& tripOrder);

} // namespace ArrangeDepts

// Arrange Departments (dialog 135): the user moves the departments into the order of a walk
// through the store; OK gives every row its department's position as DeptOrder, which the
// shopping list is sorted by. Closing it any other way writes nothing. Given a store, it
// arranges that store's walk only: it lists and writes that store's rows, and can propose the
// order in which the departments were ticked on the last trip there.
class CArrangeDeptsDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;
    static inline const QString kOpenError = QStringLiteral("Error in opening DB: 10001");
    static inline const QString kNoTripYet =
        QStringLiteral("No trip to %1 has been noted yet. Tick the items as you shop there, and "
                       "the order of your walk is noted for next time.");
    static inline const QString kSaveError =
        QStringLiteral("Unable to save the department order.  The shopping list could not be "
                       "read or written, so nothing was changed.");

    // An empty store arranges the departments of every store.
    explicit CArrangeDeptsDlg(CShopApp& app, QWidget* parent = nullptr, QString store = {});
    ~CArrangeDeptsDlg() override;

    // Fills the list and runs the dialog; 1 when it was closed with OK, else 0.
    int DoModal();
    // Reads the departments in their present walk order into the list.
    void OnInitDialog();

    // Set by every move. The main window reloads its list when it is set, however the dialog
    // was closed.
    bool Changed() const { return changed_; }
    // The departments as arranged, top first.
    QStringList Entries() const;

  private:
    void CreateControls();
    void OnUp();
    void OnDown();
    void OnOK();
    // Proposes the order of the last trip to the store; nothing is written before OK.
    void OnLastTrip();
    // Moves the selected entry one place up (-1) or down (+1) and keeps it selected; the first
    // entry does not go up nor the last one down.
    void MoveSelected(int step);
    // Writes every row's DeptOrder, all rows or none; false when nothing could be written.
    bool SaveDeptOrder();

    // The rows this dialog arranges: all, or the store's (its value bound).
    QString RowsOfStore() const;
    QList<db::Value> StoreParams() const;

    CShopApp& app_;
    const QString store_;
    QListWidget* depts_ = nullptr;
    bool changed_ = false;
};
