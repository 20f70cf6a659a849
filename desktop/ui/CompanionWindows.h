#pragma once

#include "desktop/ui/UploadDownloadDialog.h"
#include "desktop/ui/frmSplash.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DataEnvironment1;
class TransferWindows;
class frmAbout;
class frmGetData;
class frmOptions;

namespace platform {
struct Services;
}

// The companion's windows from the splash on. Each is made the first time it is shown and
// afterwards only hidden and shown again, except the grid editor, which is made anew each
// time; the dialogs belong to the main window. Closing the main window, a key on the splash
// and a changed database end the program through the end hook.
class CompanionWindows : public QObject {
    Q_OBJECT
  public:
    // endProgram ends the program at once (the application's exit in the running program).
    CompanionWindows(DataEnvironment1& data, platform::Services& services,
                     std::function<void()> endProgram, int splashInterval = frmSplash::kInterval);
    ~CompanionWindows() override;

    // Shows the splash; the main window follows when the splash's timer fires.
    void start();

    // The splash, once start() has made it.
    frmSplash* splash() const { return splash_.get(); }
    // The main window, once it has been made.
    UploadDownloadDialog* mainWindowIfMade() const { return mainWindow_.get(); }

    // Each made on first use.
    UploadDownloadDialog& mainWindow();
    frmOptions& options();
    frmGetData& getData();
    frmAbout& about();
    // The progress window, the filter and the synchronization set-up window.
    TransferWindows& transfers();

    void showMainWindow();
    // Hides every window and calls the end hook.
    void endProgram();

  signals:
    // The main window became active while synchronization has never been set up or
    // declined; the set-up window is shown for it.
    void syncSetupOffered();

  private:
    UploadDownloadDialog::Commands mainWindowCommands();
    // A new grid editor, whose Ctrl+P prints and Ctrl+Q ends the program.
    void showGridEditor();
    void offerSyncSetup();
    static void bringUp(QWidget& window);

    // A window of the form Window(DataEnvironment1&, platform::Services&, QWidget* parent)
    // made at its first showing as a window of its own over the main window, then hidden and
    // shown again.
    template <typename Window> void showOnce(QPointer<QWidget>& slot) {
        if (!slot) {
            auto* window = new Window(data_, services_, &mainWindow());
            window->setWindowFlag(Qt::Window);
            slot = window;
        }
        bringUp(*slot);
    }
    // A window of that form made anew at each showing and deleted when it is closed.
    template <typename Window> void showNew() {
        auto* window = new Window(data_, services_);
        window->setAttribute(Qt::WA_DeleteOnClose);
        madeAnew_.append(window);
        bringUp(*window);
    }

    DataEnvironment1& data_;
    platform::Services& services_;
    std::function<void()> endProgram_;
    int splashInterval_;
    UploadDownloadDialog::Commands commands_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<UploadDownloadDialog> mainWindow_;
    QPointer<frmOptions> options_;
    QPointer<frmGetData> getData_;
    QPointer<frmAbout> about_;
    // The print dialog: made once.
    QPointer<QWidget> printDialog_;
    // Over the main window; gone before it.
    std::unique_ptr<TransferWindows> transfers_;
    // Grid editors still open.
    QList<QPointer<QWidget>> madeAnew_;
};
