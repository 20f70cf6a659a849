/*
 * Renames a department or a store in every row of the ShoppingLists table. The radio buttons pick
 * the column; FillOldNames reads that column into the old-name list, and CopyOldName copies the
 * current old name into the edit box as a starting point. OnRename checks the new name with
 * RenameRules, asks for confirmation, rewrites the matching rows through rewriteRows and then
 * refills the list. The RenameRules functions hold the checks and texts that need neither widgets
 * nor the database.
 */
#include "handheld/dialogs/CRenameDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/RewriteRows.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/DialogUnits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace RenameRules {

// The values arrive ordered by the query, so skipping a value equal to the one before it drops
// repeats. The stable case-insensitive sort then sets the shown order. Example: "Dairy", "Dairy",
// "bakery" becomes "Dairy", "bakery", then "bakery", "Dairy".
QStringList oldNameEntries(const QStringList& valuesInOrder) {
    QStringList entries;
    QString last;
    for (const QString& value : valuesInOrder) {
        if (value == last)
            continue;
        entries.append(value);
        last = value;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

// Checks run in order: too long, then an existing entry equal ignoring case, then an apostrophe;
// the first check that fails gives the message. A new name that differs from the old one only in
// case is refused as taken, because the old name is itself an entry.
std::optional<QString> refusal(const QStringList& entries, const QString& newName) {
    if (newName.size() > kMaxNewName)
        return CRenameDlg::kTooLong;
    if (entries.contains(newName, Qt::CaseInsensitive))
        return CRenameDlg::kTaken;
    if (newName.contains(QLatin1Char('\'')))
        return CRenameDlg::kApostrophe;
    return std::nullopt;
}

// Example: ("Dept", "Dairy", "Milk") gives "Change the Dept named 'Dairy' to 'Milk'.  Are you
// sure?".
QString question(const QString& column, const QString& oldName, const QString& newName) {
    return QStringLiteral("Change the %1 named '%2' to '%3'.  Are you sure?")
        .arg(column, oldName, newName);
}

} // namespace RenameRules

namespace {

QLabel* addLabel(const QString& text, QRect geometry, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

} // namespace

CRenameDlg::CRenameDlg(CShopApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("CRenameDlg"));
    setWindowTitle(QStringLiteral("Rename Stores / Depts"));
    setFixedSize(kWidth, kHeight);
    CreateControls();
}

CRenameDlg::~CRenameDlg() = default;

void CRenameDlg::CreateControls() {
    setFont(CShopApp::HandheldFont());

    addLabel(QStringLiteral("To globally rename a department or store, enter the old and new "
                            "name below."),
             dialogUnits(4, 4, 140, 19), Qt::AlignLeft | Qt::AlignTop, this)
        ->setWordWrap(true);
    addLabel(QStringLiteral("View:"), dialogUnits(17, 25, 18, 9), Qt::AlignLeft | Qt::AlignVCenter,
             this);

    departments_ = new QRadioButton(QStringLiteral("Departments"), this);
    departments_->setObjectName(QStringLiteral("1067"));
    departments_->setGeometry(dialogUnits(42, 25, 56, 10));
    // Clicking either radio button refills the old-name list from the column it selects.
    connect(departments_, &QRadioButton::clicked, this, &CRenameDlg::FillOldNames);

    stores_ = new QRadioButton(QStringLiteral("Stores"), this);
    stores_->setObjectName(QStringLiteral("1068"));
    stores_->setGeometry(dialogUnits(98, 25, 37, 10));
    // A font wider than the handheld's would push "Departments" into "Stores": both take the
    // width their captions need, "Stores" moving right as far as that takes.
    departments_->resize(std::max(departments_->width(), departments_->sizeHint().width()),
                         departments_->height());
    stores_->setGeometry(std::max(stores_->x(), departments_->geometry().right() + 1), stores_->y(),
                         std::max(stores_->width(), stores_->sizeHint().width()),
                         stores_->height());
    connect(stores_, &QRadioButton::clicked, this, &CRenameDlg::FillOldNames);

    addLabel(QStringLiteral("Old name:"), dialogUnits(6, 43, 41, 10),
             Qt::AlignRight | Qt::AlignVCenter, this);
    oldName_ = new QComboBox(this);
    oldName_->setObjectName(QStringLiteral("1065"));
    oldName_->setEditable(false);
    // The list drops down over the rest of the dialog; closed, it is as high as the name box.
    oldName_->setGeometry(dialogUnits(50, 40, 64, 12));
    oldName_->setMaxVisibleItems(8);
    // The popup's window hides when the list closes up, whether a name was picked or not.
    oldName_->view()->window()->installEventFilter(this);

    addLabel(QStringLiteral("New name:"), dialogUnits(6, 62, 41, 10),
             Qt::AlignRight | Qt::AlignVCenter, this);
    newName_ = new QLineEdit(this);
    newName_->setObjectName(QStringLiteral("1066"));
    newName_->setGeometry(dialogUnits(50, 60, 64, 12));

    auto* rename = new QPushButton(QStringLiteral("Rename"), this);
    rename->setObjectName(QStringLiteral("1"));
    rename->setGeometry(dialogUnits(42, 84, 36, 14));
    rename->setDefault(true);
    connect(rename, &QPushButton::clicked, this, &CRenameDlg::OnRename);

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("2"));
    done->setGeometry(dialogUnits(83, 84, 35, 14));
    connect(done, &QPushButton::clicked, this, &CRenameDlg::reject);
}

// Returns 0 however the dialog closes; any rename has already been written by then.
int CRenameDlg::DoModal() {
    OnInitDialog();
    exec();
    return 0;
}

void CRenameDlg::OnInitDialog() {
    // Departments is checked before the first fill so that Column() reads "Dept".
    departments_->setChecked(true);
    FillOldNames();
    app_.services().keyboard.setRaised(true);
}

QString CRenameDlg::Column() const {
    return departments_->isChecked() ? QStringLiteral("Dept") : QStringLiteral("Store");
}

bool CRenameDlg::eventFilter(QObject* watched, QEvent* event) {
    // The call is queued so that CopyOldName runs after the combo box has settled its current
    // entry.
    if (event->type() == QEvent::Hide && watched == oldName_->view()->window())
        // A pick becomes the current entry only after the list has been hidden.
        QMetaObject::invokeMethod(this, &CRenameDlg::CopyOldName, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void CRenameDlg::FillOldNames() {
    oldName_->clear();
    const QString column = Column();
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    // The column is one of two fixed names, never the user's text.
    if (!rows.Open(QStringLiteral("SELECT %1 from ShoppingLists ORDER BY %1").arg(column),
                   &connection, CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockOptimistic,
                   CAdoRecordset::adCmdUnknown))
        return;
    QStringList values;
    for (; !rows.IsEOF(); rows.MoveNext())
        values.append(rows.Field(0).GetValueAsText());
    oldName_->addItems(RenameRules::oldNameEntries(values));
    // An empty result leaves no current entry, and CopyOldName then copies an empty text.
    oldName_->setCurrentIndex(oldName_->count() > 0 ? 0 : -1);
    rows.Close();
    connection.Close();
    // The new-name box starts as a copy of the first old name, selected so that typing replaces
    // it.
    CopyOldName();
}

void CRenameDlg::CopyOldName() {
    newName_->setText(oldName_->currentText());
    newName_->setFocus();
    newName_->selectAll();
}

void CRenameDlg::OnRename() {
    const QString oldName = oldName_->currentText();
    // Blanks around a name are no part of it, as in the item editor.
    const QString newName = newName_->text().trimmed();
    // The duplicate check runs against the names exactly as the list shows them.
    QStringList entries;
    for (int i = 0; i < oldName_->count(); ++i)
        entries.append(oldName_->itemText(i));
    if (const std::optional<QString> refused = RenameRules::refusal(entries, newName)) {
        // After a refusal, focus returns to the new name with its text selected so it can be
        // retyped.
        app_.MessageBox(*refused);
        newName_->setFocus();
        newName_->selectAll();
        return;
    }
    // Only an explicit Yes goes on; any other answer leaves the table untouched.
    if (app_.MessageBox(RenameRules::question(Column(), oldName, newName),
                        platform::MessageButtons::YesNo,
                        platform::MessageIcon::Warning) != platform::MessageAnswer::Yes)
        return;
    // nullopt means the rewrite was not written; 0 means no row held the old name any more.
    const std::optional<int> renamed = RenameRows(oldName, newName);
    if (!renamed) {
        app_.MessageBox(kFailed, platform::MessageButtons::Ok, platform::MessageIcon::Critical);
        return;
    }
    // A name that another program renamed or removed meanwhile changes no row.
    if (*renamed == 0) {
        FillOldNames();
        app_.MessageBox(kNothingRenamed);
        return;
    }
    // The list offers the names as they are now: the new one, and no longer the old one.
    FillOldNames();
    app_.MessageBox(kComplete);
}

std::optional<int> CRenameDlg::RenameRows(const QString& oldName, const QString& newName) {
    // Every row of the old name is renamed, or none is.
    int renamed = 0;
    // The old name is bound to the "?" parameter, and the column comes from Column(). For each
    // matching row the callback writes the new name into field 1, the chosen column, and counts
    // that row.
    const RewriteOutcome outcome = rewriteRows(
        app_.device(),
        QStringLiteral("Select ID, %1 FROM ShoppingLists WHERE %1= ? ORDER BY ID").arg(Column()),
        {oldName}, [&newName, &renamed](CAdoRecordset& row) {
            row.Field(1).SetValue(newName);
            ++renamed;
        });
    // The count is given back only when every change was written.
    if (outcome != RewriteOutcome::Written)
        return std::nullopt;
    return renamed;
}
