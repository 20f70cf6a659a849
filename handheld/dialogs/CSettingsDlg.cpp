/*
 * Maps between stored font heights and the font size list's entries, and runs the settings dialog
 * over the application object's settings. DoModal calls OnInitDialog before exec, so both lists
 * show the stored values when the window opens. OK reads the two choices, sets them on the
 * application object and saves all three settings together. It then leaves a wait cursor running,
 * which EndWaitCursor or the dialog's destruction ends.
 */
#include "handheld/dialogs/CSettingsDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/DialogUnits.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <iterator>

namespace SettingsChoices {

// A stored height maps to the list entry that holds it, so 14 gives entry 2 ("Medium"), and 20
// gives entry 3 ("Large"). Any other height, such as 12, gives -1, and the list then shows no
// entry.
int fontEntryOf(int fontHeight) {
    // A stored 20 is larger than any entry: the largest entry stands for it.
    if (fontHeight == 20)
        return int(std::size(kFontHeights)) - 1;
    for (int entry = 0; entry < int(std::size(kFontHeights)); ++entry)
        if (kFontHeights[entry] == fontHeight)
            return entry;
    return -1;
}

// Entry -1 (no choice) or any entry past the table gives nothing, and OnOK then leaves the stored
// font size as it was.
std::optional<int> fontHeightOf(int fontEntry) {
    if (fontEntry < 0 || fontEntry >= int(std::size(kFontHeights)))
        return std::nullopt;
    return kFontHeights[fontEntry];
}

} // namespace SettingsChoices

CSettingsDlg::CSettingsDlg(CShopApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("CSettingsDlg"));
    setWindowTitle(QStringLiteral("Basketeer Settings"));
    setFixedSize(kWidth, kHeight);
    CreateControls();
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::CreateControls() {
    setFont(CShopApp::HandheldFont());

    auto* fontLabel = new QLabel(QStringLiteral("Font Size:"), this);
    fontLabel->setGeometry(dialogUnits(13, 17, 33, 8));
    fontLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    fontSize_ = new QComboBox(this);
    fontSize_->setObjectName(QStringLiteral("1056"));
    fontSize_->addItems({QStringLiteral("Smallest"), QStringLiteral("Small"),
                         QStringLiteral("Medium"), QStringLiteral("Large")});
    // Closed, the list is one line high; its entries drop down below it.
    fontSize_->setGeometry(dialogUnits(14, 27, 106, 12));

    auto* soundLabel = new QLabel(QStringLiteral("Sound on Launch:"), this);
    soundLabel->setGeometry(dialogUnits(17, 51, 62, 12));
    soundLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    sound_ = new QComboBox(this);
    sound_->setObjectName(QStringLiteral("1058"));
    // A sorted list: "No" comes first.
    sound_->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    sound_->setGeometry(dialogUnits(79, 49, 40, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(dialogUnits(51, 87, 34, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSettingsDlg::OnOK);
}

int CSettingsDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CSettingsDlg::OnInitDialog() {
    if (!app_.ReadSettings()) {
        // The arguments are ViewOnLoad, FontSize and SoundOnLaunch, in the order OnOK saves them.
        // So the defaults are view 0, height 11 (shown as "Small") and sound on.
        app_.SaveSettings(0, 11, 1);
        app_.ReadSettings();
    }
    // Only a stored 1 selects "Yes"; every other value shows "No".
    sound_->setCurrentIndex(
        sound_->findText(app_.SoundOnLaunch() == 1 ? QStringLiteral("Yes") : QStringLiteral("No"),
                         Qt::MatchStartsWith));
    fontSize_->setCurrentIndex(SettingsChoices::fontEntryOf(app_.FontSize()));
}

void CSettingsDlg::OnOK() {
    const int fontEntry = fontSize_->currentIndex();
    const QString sound = sound_->currentText();
    // The cursor outlives accept(), so it covers the reload that follows the dialog.
    waitCursor_.emplace(app_.services().waitCursor);
    if (const std::optional<int> height = SettingsChoices::fontHeightOf(fontEntry))
        app_.SetFontSize(*height);
    app_.SetSoundOnLaunch(sound == QStringLiteral("Yes") ? 1 : 0);
    // The view setting is not shown in this dialog, so it is written back unchanged.
    app_.SaveSettings(std::uint32_t(app_.ViewOnLoad()), std::uint32_t(app_.FontSize()),
                      std::uint32_t(app_.SoundOnLaunch()));
    accept();
}
