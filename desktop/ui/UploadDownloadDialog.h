#pragma once

#include <QMainWindow>
#include <QUrl>

#include <functional>

class DataEnvironment1;
class QLineEdit;

namespace platform {
struct Services;
}

// The companion's main window, "Basketeer PC Companion": the hub from which the user edits,
// prints, sends and sets up synchronization, and reaches the options, About and the maker's
// web pages. Closing it ends the program.
class UploadDownloadDialog : public QMainWindow {
    Q_OBJECT
  public:
    // What the buttons and menu items open. A control whose command is empty is shown
    // disabled.
    struct Commands {
        std::function<void()> editData;  // Edit: the grid editor
        std::function<void()> print;     // Print: the print dialog
        std::function<void()> setupSync; // File > Setup Synchronization...
        std::function<void()> getData;   // File > Get Data from Mobile Device
        std::function<void()> sendData;  // File > Send Data to Mobile Device, without asking
        std::function<void()> options;   // Tools > Options...
        std::function<void()> about;     // Help > About Basketeer
    };

    // The size of the client area under the menu bar, in twips.
    static constexpr int kClientWidth = 6120;
    static constexpr int kClientHeight = 2880;
    static inline const QString kDeviceDatabase = QStringLiteral("\\Windows\\shoplistdata.cdb");

    UploadDownloadDialog(DataEnvironment1& data, platform::Services& services, Commands commands,
                         QWidget* parent = nullptr);

    // The handheld's database path, kept in the hidden field txtPPCDB (made once the window
    // has painted; it holds this path from then on).
    QString deviceDatabasePath() const;

    // Open the maker's pages in the user's browser, without waiting.
    void openUpdatePage();
    void openFeaturePage();
    void openPage(const QUrl& address);

  signals:
    // The window became the active window while synchronization has never been set up or
    // declined (the setting Sync is empty); at the first activation, once the window has
    // painted itself.
    void syncSetupOffered();
    // The window stopped being the active window: the user went to another window.
    void left();
    // The user closed the window: the program ends.
    void closed();

  protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls(QWidget* client);
    void buildMenus();
    void buildDeviceField();
    void offerSyncSetupIfDue();

    DataEnvironment1& data_;
    platform::Services& services_;
    Commands commands_;
    QLineEdit* txtPPCDB_ = nullptr;
    bool painted_ = false;
    bool offerAfterPaint_ = false;
};
