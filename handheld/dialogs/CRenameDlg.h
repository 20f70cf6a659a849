#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class CShopApp;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The rename dialog's own rules, apart from its window.
namespace RenameRules {

// A new name holds at most this many characters, for stores as well as departments.
constexpr int kMaxNewName = 15;

// The old-name list for the column's values in the table's order: each value that differs
// (letter case counts) from the one added before it, the first compared with the empty text;
// shown sorted with letter case ignored.
QStringList oldNameEntries(const QStringList& valuesInOrder);

// Why the new name may not be used, or none when it may: too long, already an entry of the
// list (letter case ignored, which also refuses the old name itself), or holding an
// apostrophe.
std::optional<QString> refusal(const QStringList& entries, const QString& newName);

// The question asked before a rename; column is "Dept" or "Store".
QString question(const QString& column, const QString& oldName, const QString& newName);

} // namespace RenameRules

// Rename Stores / Depts (dialog 174): renames a department or a store in every row of the
// table at once. The dialog stays open for further renames until the user taps "Done".
class CRenameDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;
    static inline const QString kTooLong =
        QStringLiteral("Please enter no more than 15 characters.");
    static inline const QString kTaken = QStringLiteral("There is already one by that name.");
    static inline const QString kApostrophe =
        QStringLiteral("Sorry, quotation marks are not allowed.");
    static inline const QString kComplete =
        QStringLiteral("Renaming complete.  You can rename another, or if you're finished, click "
                       "'Done'.");
    static inline const QString kFailed =
        QStringLiteral("Unable to rename.  The shopping list could not be read or written, so "
                       "nothing was changed.");
    static inline const QString kNothingRenamed =
        QStringLiteral("Nothing was renamed: no item has that name any more.");

    explicit CRenameDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CRenameDlg() override;

    // Opens on the departments and runs the dialog until "Done"; returns 0.
    int DoModal();
    void OnInitDialog();

    // "Dept" while "Departments" is on, else "Store".
    QString Column() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    // Fills the old-name list with the values of the chosen column and copies the first into
    // the new-name box.
    void FillOldNames();
    void CopyOldName();
    void OnRename();
    // Gives every row of the old name the new one, all rows or none. The number of rows
    // renamed, or nothing when the rows could not be read or written.
    std::optional<int> RenameRows(const QString& oldName, const QString& newName);

    CShopApp& app_;
    QRadioButton* departments_ = nullptr;
    QRadioButton* stores_ = nullptr;
    QComboBox* oldName_ = nullptr;
    QLineEdit* newName_ = nullptr;
};
