/*
 * Runs the handheld program from start to end. InitInstance shows the logo, loads the settings
 * from the registry and plays the launch sound. It then builds the main window through the
 * supplied factory, does the first-run check and blocks in the window's modal loop. Each settings
 * access reopens, or creates, the one registry key through OpenKey. The list font is HandheldFont
 * at the stored size, and every message box goes through the services with the application title.
 * While the object exists, exceptions that nothing else caught are shown as critical messages.
 */
#include "handheld/app/CShopApp.h"

#include "handheld/app/ModalMainWindow.h"
#include "platform/app/GuardedApplication.h"

#include <QWidget>

namespace {

const QString kFontSize = QStringLiteral("dftFontSize");
const QString kViewOnLoad = QStringLiteral("dftViewOnLoad");
const QString kSoundOnLaunch = QStringLiteral("SoundOnLaunch");
const QString kVersionInstalledValue = QStringLiteral("VersionInstalled");

} // namespace

CShopApp::CShopApp(platform::Services& services, platform::DeviceFolder device, Parts parts)
    : services_(services), device_(std::move(device)), registry_(device_.registryFilePath()),
      parts_(std::move(parts)) {
    // The handler is installed only when qApp is a GuardedApplication; with any other application
    // object, uncaught errors are not routed here.
    if (auto* application = qobject_cast<platform::GuardedApplication*>(qApp))
        application->setExceptionHandler(
            [this](std::exception_ptr error) { ReportUnhandled(error); });
    // Gives ListFont a usable value at the default size 12 before InitInstance has read the
    // registry.
    CreateListFont();
}

CShopApp::~CShopApp() {
    // Removes the handler, whose lambda captures this, so the application cannot call it after the
    // object is gone.
    if (auto* application = qobject_cast<platform::GuardedApplication*>(qApp))
        application->setExceptionHandler({});
}

void CShopApp::ReportUnhandled(std::exception_ptr error) {
    MessageBox(platform::GuardedApplication::describe(error), platform::MessageButtons::Ok,
               platform::MessageIcon::Critical);
}

int CShopApp::InitInstance() {
    firstRun_ = false;
    if (parts_.showLogo)
        logo_ = parts_.showLogo(device_.localPath(QStringLiteral("\\Windows\\basketeer4logo.bmp")));
    // Must run before the sound check and CreateListFont below, which use the values it loads.
    ReadSettings();
    if (soundOnLaunch_ == 1)
        PlayWave(QStringLiteral("\\WINDOWS\\SHOPLAUNCH1.WAV"));
    mainWindow_ = parts_.makeMainWindow(*this);
    FirstRunCheck();
    // Rebuilds the font with the size ReadSettings loaded; for example, a stored 14 replaces the
    // constructor's 12.
    CreateListFont();
    // The logo stays until the main window covers it.
    logo_.reset();
    const int result = mainWindow_->DoModal();
    // Destroys the main window before returning, so MainWindow() is null once the program has
    // ended.
    mainWindow_.reset();
    return result;
}

void CShopApp::FirstRunCheck() {
    // A missing value reads as 0. A new install (0 < 4), or one that recorded an older number,
    // gets the welcome and has font size 11 and view 0 stored. The number is written before the
    // message is shown.
    if (ReadDword(kVersionInstalledValue) >= kVersionInstalled)
        return;
    WriteDword(kVersionInstalledValue, kVersionInstalled);
    MessageBox(QStringLiteral("Welcome, and thanks for trying Basketeer!\n\r\n\rWe hope you find it "
                              "useful."));
    WriteDword(kFontSize, 11);
    WriteDword(kViewOnLoad, 0);
    firstRun_ = true;
}

std::optional<platform::RegistryKey> CShopApp::OpenKey() const {
    return registry_.openOrCreateKey(kRegistryKey);
}

// Reads the three values in a fixed order and stops at the first missing one, returning false;
// values not reached keep the defaults set here. Example: font size 14 stored with no sound value
// leaves fontSize_ at 14, soundOnLaunch_ at 1, and returns false.
bool CShopApp::ReadSettings() {
    fontSize_ = 12;
    viewOnLoad_ = 0;
    soundOnLaunch_ = 1;
    const std::optional<platform::RegistryKey> key = OpenKey();
    if (!key)
        return false;
    const std::optional<std::uint32_t> fontSize = key->readDword(kFontSize);
    if (!fontSize)
        return false;
    fontSize_ = int(*fontSize);
    // The view on load is read and then discarded: the first tab is always the start view.
    if (!key->readDword(kViewOnLoad))
        return false;
    const std::optional<std::uint32_t> sound = key->readDword(kSoundOnLaunch);
    if (!sound)
        return false;
    soundOnLaunch_ = int(*sound);
    return true;
}

bool CShopApp::SaveSettings(std::uint32_t viewOnLoad, std::uint32_t fontSize,
                            std::uint32_t soundOnLaunch) {
    const std::optional<platform::RegistryKey> key = OpenKey();
    if (!key) {
        MessageBox(QStringLiteral("Could not open/create key"));
        return false;
    }
    // Each failing write shows its own message but does not stop the others or change the result,
    // which is false only when the key cannot be opened.
    const std::pair<const QString&, std::uint32_t> values[] = {
        {kViewOnLoad, viewOnLoad}, {kFontSize, fontSize}, {kSoundOnLaunch, soundOnLaunch}};
    for (const auto& [name, value] : values)
        if (!key->writeDword(name, value))
            MessageBox(QStringLiteral("Could not save key"));
    return true;
}

bool CShopApp::WriteDword(const QString& name, std::uint32_t value) {
    const std::optional<platform::RegistryKey> key = OpenKey();
    if (!key) {
        MessageBox(QStringLiteral("Could not open/create key"));
        return false;
    }
    if (!key->writeDword(name, value))
        MessageBox(QStringLiteral("Could not save key"));
    return true;
}

std::uint32_t CShopApp::ReadDword(const QString& name) {
    const std::optional<platform::RegistryKey> key = OpenKey();
    if (!key)
        return 0;
    return key->readDword(name).value_or(0);
}

void CShopApp::StartHelp() {
    if (!services_.launcher.start(QStringLiteral("PegHelp.exe"),
                                  QStringLiteral("\\Windows\\BasketeerHelp.htm#Main_Contents")))
        MessageBox(kNoHelpViewer);
}

// The handheld path is mapped to its local file before playing.
void CShopApp::PlayWave(const QString& handheldPath) {
    services_.sound.play(device_.localPath(handheldPath));
}

platform::MessageAnswer CShopApp::MessageBox(const QString& text, platform::MessageButtons buttons,
                                             platform::MessageIcon icon) {
    return services_.messageBox.show(text, kTitle, buttons, icon);
}

void CShopApp::CreateListFont() {
    QFont font = HandheldFont();
    // The height is the character cell height in pixels.
    font.setPixelSize(fontSize_ > 0 ? fontSize_ : 12);
    listFont_ = font;
}

QFont CShopApp::HandheldFont() {
    // Tahoma where it is installed; otherwise a narrow sans of the same build, so that the
    // four columns of a 240-pixel list keep their words.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(11);
    return font;
}
