#pragma once

#include "platform/app/SystemVersion.h"
#include "platform/device/DeviceFolder.h"
#include "platform/registry/Registry.h"
#include "platform/services/Services.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ModalMainWindow;
class QWidget;

// The handheld application object: start-up, the registry settings, the list font, help and
// the end of the program. It owns the settings and the next free item ID.
class CShopApp {
  public:
    // The parts the application makes but does not know: the main window and the logo shown
    // while the program starts.
    struct Parts {
        std::function<std::unique_ptr<ModalMainWindow>(CShopApp&)> makeMainWindow;
        std::function<std::unique_ptr<QWidget>(const QString& localPath)> showLogo;
    };

    static inline const QString kTitle = QStringLiteral("Basketeer");
    static inline const QString kRegistryKey =
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Apps\\Kelvane\\Basketeer");
    // The About box names the system's release by its major and minor numbers.
    static inline const QString kVersionMajor = QString::number(platform::SystemVersion::kMajor);
    static inline const QString kVersionMinor = QString::number(platform::SystemVersion::kMinor);
    static constexpr std::uint32_t kVersionInstalled = 4;
    static constexpr std::uint32_t kDbVersion = 5;
    static inline const QString kNoHelpViewer =
        QStringLiteral("No program could show the help page.");

    CShopApp(platform::Services& services, platform::DeviceFolder device, Parts parts);
    ~CShopApp();
    CShopApp(const CShopApp&) = delete;
    CShopApp& operator=(const CShopApp&) = delete;

    // Starts the program, runs the main window and returns its result when it has closed.
    int InitInstance();

    // Registry settings. ReadSettings falls back to the defaults (12, 0, 1) value by value.
    bool ReadSettings();
    bool SaveSettings(std::uint32_t viewOnLoad, std::uint32_t fontSize,
                      std::uint32_t soundOnLaunch);
    bool WriteDword(const QString& name, std::uint32_t value);
    // 0 when the key cannot be opened or the value is missing.
    std::uint32_t ReadDword(const QString& name);

    // Opens the help page in the help viewer; says so when no program could show it.
    void StartHelp();
    // Plays a wave file of the handheld ("\WINDOWS\MENUPOP.WAV") without waiting.
    void PlayWave(const QString& handheldPath);
    // Tells the user of an error that ended a user action, as for one that no handler caught.
    void ReportUnhandled(std::exception_ptr error);
    // Shows a message box with the application's title.
    platform::MessageAnswer
    MessageBox(const QString& text, platform::MessageButtons buttons = platform::MessageButtons::Ok,
               platform::MessageIcon icon = platform::MessageIcon::None);

    void CreateListFont();
    // The face of every text of the handheld program, 11 pixels high.
    static QFont HandheldFont();
    const QFont& ListFont() const { return listFont_; }

    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    int ViewOnLoad() const { return viewOnLoad_; }
    int SoundOnLaunch() const { return soundOnLaunch_; }
    void SetSoundOnLaunch(int sound) { soundOnLaunch_ = sound; }
    bool IsFirstRun() const { return firstRun_; }
    void ClearFirstRun() { firstRun_ = false; }
    long NextFreeId() const { return nextFreeId_; }
    void SetNextFreeId(long id) { nextFreeId_ = id; }

    platform::Services& services() { return services_; }
    const platform::DeviceFolder& device() const { return device_; }
    ModalMainWindow* MainWindow() const { return mainWindow_.get(); }

  private:
    void FirstRunCheck();
    std::optional<platform::RegistryKey> OpenKey() const;

    platform::Services& services_;
    platform::DeviceFolder device_;
    platform::Registry registry_;
    Parts parts_;
    int fontSize_ = 12;
    int viewOnLoad_ = 0;
    int soundOnLaunch_ = 1;
    bool firstRun_ = false;
    long nextFreeId_ = 0;
    QFont listFont_;
    std::unique_ptr<QWidget> logo_;
    std::unique_ptr<ModalMainWindow> mainWindow_;
};
