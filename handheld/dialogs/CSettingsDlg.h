#pragma once

#include "platform/services/WaitCursorService.h"

#include <QDialog>
#include <QString>

#include <optional>

class CShopApp;
class QComboBox;

// The settings dialog's choices and the values they stand for.
namespace SettingsChoices {

// The font size entries, top to bottom, and the list font height in pixels of each.
inline constexpr int kFontHeights[] = {8, 11, 14, 16};
// The entry shown for a stored font height: 8, 11, 14 and 16 their own, 20 "Large" (the
// largest entry); -1 (no entry) for any other height.
int fontEntryOf(int fontHeight);
// The font height of an entry; none for -1 (no entry chosen).
std::optional<int> fontHeightOf(int fontEntry);

} // namespace SettingsChoices

// Basketeer Settings (dialog 168): the list's font size and whether a sound plays when the
// program starts, read from and written to the registry through the application object.
class CSettingsDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;

    explicit CSettingsDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CSettingsDlg() override;

    // Reads the settings and runs the dialog; 1 when it was closed with OK, else 0.
    int DoModal();
    // Reads the settings (storing the defaults first when any is missing) into the choices.
    void OnInitDialog();

    // OK shows the wait cursor for the main window's reload that follows; the main window ends
    // it here, and at the latest it ends with the dialog object.
    void EndWaitCursor() { waitCursor_.reset(); }

  private:
    void CreateControls();
    void OnOK();

    CShopApp& app_;
    QComboBox* fontSize_ = nullptr;
    QComboBox* sound_ = nullptr;
    std::optional<platform::WaitCursor> waitCursor_;
};
