/*
 * Tests the settings dialog. SettingsChoices maps stored font heights to list entries and back. A
 * fixture writes the three registry values under the application's key, opens a CSettingsDlg and
 * checks what it shows, then what OK or Escape leaves in the registry and in the application
 * object. Values are written before open() so OnInitDialog finds them. OK also starts a wait
 * cursor that the dialog leaves running until it is ended or the dialog is destroyed.
 */
#include "handheld/dialogs/CSettingsDlg.h"
#include "platform/registry/Registry.h"
#include "tests/handheld/dialogs/ShopDialogFixture.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>

namespace {

const QString kFontSize = QStringLiteral("dftFontSize");
const QString kViewOnLoad = QStringLiteral("dftViewOnLoad");
const QString kSound = QStringLiteral("SoundOnLaunch");

// Heights 8, 11, 14 and 16 give entries 0 to 3, and 20 also gives entry 3; 12, 0 and -8 give -1,
// no entry. Only entries 0 to 3 map back to a height, so a stored 20 shown as entry 3 comes back
// as 16.
TEST(SettingsChoices, FontHeightsAndTheirEntries) {
    const struct {
        int height;
        int entry;
    } shown[] = {{8, 0}, {11, 1}, {14, 2}, {16, 3}, {20, 3}, {12, -1}, {0, -1}, {-8, -1}};
    for (const auto& c : shown)
        EXPECT_EQ(SettingsChoices::fontEntryOf(c.height), c.entry) << c.height;
    EXPECT_EQ(SettingsChoices::fontHeightOf(0), 8);
    EXPECT_EQ(SettingsChoices::fontHeightOf(1), 11);
    EXPECT_EQ(SettingsChoices::fontHeightOf(2), 14);
    EXPECT_EQ(SettingsChoices::fontHeightOf(3), 16);
    EXPECT_EQ(SettingsChoices::fontHeightOf(-1), std::nullopt);
    EXPECT_EQ(SettingsChoices::fontHeightOf(4), std::nullopt);
}

class SettingsDlgTest : public ShopDialogFixture {
  protected:
    void storeSettings(std::uint32_t fontSize, std::uint32_t sound) {
        // View on load is set to 0 so only the two chosen values vary; a test that needs another
        // value overwrites it afterwards.
        setRegistryValue(kViewOnLoad, 0);
        setRegistryValue(kFontSize, fontSize);
        setRegistryValue(kSound, sound);
    }
    CSettingsDlg& open() {
        dialog_ = std::make_unique<CSettingsDlg>(app_);
        dialog_->OnInitDialog();
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    QComboBox* fontSize() const { return dialog_->findChild<QComboBox*>(QStringLiteral("1056")); }
    QComboBox* sound() const { return dialog_->findChild<QComboBox*>(QStringLiteral("1058")); }
    // The three stored values: font size, sound on launch, view on load.
    std::array<std::optional<std::uint32_t>, 3> stored() const {
        return {registryValue(kFontSize), registryValue(kSound), registryValue(kViewOnLoad)};
    }
    using Stored = std::array<std::optional<std::uint32_t>, 3>;

    std::unique_ptr<CSettingsDlg> dialog_;
};

TEST_F(SettingsDlgTest, ListsItsChoicesInTheirOrder) {
    storeSettings(11, 1);
    open();
    EXPECT_EQ(entries(fontSize()), (QStringList{"Smallest", "Small", "Medium", "Large"}));
    EXPECT_EQ(entries(sound()), (QStringList{"No", "Yes"}));
}

// For each of the three names in turn, a fresh device gets the other two values but not that one.
// Opening the dialog then rewrites all three to 0, 11 and 1 (view, font, sound), overwriting the 1
// and 16 that were present. The application's font size follows, and no message is shown.
TEST_F(SettingsDlgTest, AnyMissingValueStoresTheDefaultsAndShowsThem) {
    for (const QString& missing : {kFontSize, kViewOnLoad, kSound}) {
        SCOPED_TRACE(qPrintable(missing));
        TempDevice device;
        FakeServices fake;
        CShopApp app(fake.services(), device.device(), {});
        const auto write = [&](const QString& name, std::uint32_t value) {
            if (name != missing)
                platform::Registry(device.device().registryFilePath())
                    .openOrCreateKey(CShopApp::kRegistryKey)
                    ->writeDword(name, value);
        };
        write(kViewOnLoad, 1);
        write(kFontSize, 16);
        write(kSound, 0);

        CSettingsDlg dialog(app);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("1056"))->currentText(),
                  QStringLiteral("Small"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("1058"))->currentText(),
                  QStringLiteral("Yes"));
        const auto key = platform::Registry(device.device().registryFilePath())
                             .openOrCreateKey(CShopApp::kRegistryKey);
        EXPECT_EQ(key->readDword(kViewOnLoad), 0u);
        EXPECT_EQ(key->readDword(kFontSize), 11u);
        EXPECT_EQ(key->readDword(kSound), 1u);
        EXPECT_EQ(app.FontSize(), 11);
        EXPECT_TRUE(fake.messages().isEmpty());
    }
}

// A stored 20 is displayed as Large, and pressing OK writes Large's height, 16, not the 20 that
// was read. View on load becomes 0.
TEST_F(SettingsDlgTest, TwentyIsShownAsLargeAndStoredAsSixteen) {
    storeSettings(20, 0);
    open();
    EXPECT_EQ(fontSize()->currentText(), QStringLiteral("Large"));
    EXPECT_EQ(sound()->currentText(), QStringLiteral("No"));
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(stored(), (Stored{16u, 0u, 0u}));
    EXPECT_EQ(app_.FontSize(), 16);
}

// Height 12 has no entry, so the font box shows no selection. OK keeps 12 instead of writing some
// entry's height, while the changed sound choice is stored.
TEST_F(SettingsDlgTest, AnUnlistedHeightShowsNoSizeAndIsKept) {
    storeSettings(12, 1);
    open();
    EXPECT_EQ(fontSize()->currentIndex(), -1);
    EXPECT_EQ(sound()->currentText(), QStringLiteral("Yes"));
    pick(sound(), QStringLiteral("No"));
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(stored(), (Stored{12u, 0u, 0u}));
    EXPECT_EQ(app_.FontSize(), 12);
    EXPECT_EQ(app_.SoundOnLaunch(), 0);
}

// OK starts one wait cursor and does not end it: the depth stays 1 until EndWaitCursor is called
// on the dialog.
TEST_F(SettingsDlgTest, OkStoresTheChoicesAndLeavesTheWaitCursorToTheMainWindow) {
    storeSettings(8, 0);
    open();
    EXPECT_EQ(fontSize()->currentText(), QStringLiteral("Smallest"));
    pick(fontSize(), QStringLiteral("Medium"));
    pick(sound(), QStringLiteral("Yes"));
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(stored(), (Stored{14u, 1u, 0u}));
    EXPECT_EQ(app_.FontSize(), 14);
    EXPECT_EQ(app_.SoundOnLaunch(), 1);
    EXPECT_TRUE(fake_.messages().isEmpty());

    EXPECT_EQ(fake_.waitCursorShown(), 1);
    EXPECT_EQ(fake_.waitCursorDepth(), 1) << "on while the main window reloads its list";
    dialog_->EndWaitCursor();
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
}

// Escape rejects the dialog, so the changes made in both boxes are discarded. All three values,
// including view on load 1, stay as stored, and no wait cursor is started.
TEST_F(SettingsDlgTest, ClosingWithoutOkStoresNothing) {
    storeSettings(14, 1);
    setRegistryValue(kViewOnLoad, 1);
    open();
    pick(fontSize(), QStringLiteral("Smallest"));
    pick(sound(), QStringLiteral("No"));
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(stored(), (Stored{14u, 1u, 1u}));
    EXPECT_EQ(app_.FontSize(), 14);
    EXPECT_EQ(fake_.waitCursorShown(), 0);
}

// The click is queued to run inside DoModal's loop, and OK makes DoModal return 1. Destroying the
// dialog brings the wait-cursor depth back to 0, so the cursor left on by OK ends with the dialog.
TEST_F(SettingsDlgTest, DoModalReturnsOneForOkAndTheWaitCursorEndsWithTheDialog) {
    storeSettings(11, 1);
    dialog_ = std::make_unique<CSettingsDlg>(app_);
    QTimer::singleShot(0, dialog_.get(), [this] { click(dialog_.get(), QStringLiteral("1")); });
    EXPECT_EQ(dialog_->DoModal(), 1);
    EXPECT_EQ(stored(), (Stored{11u, 1u, 0u}));
    dialog_.reset();
    EXPECT_EQ(fake_.waitCursorDepth(), 0);
}

} // namespace
