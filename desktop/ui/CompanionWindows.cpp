/*
 * Makes and wires the companion's windows. The splash and main window are owned through
 * unique_ptrs, the dialogs are parented to the main window and watched through QPointers, and grid
 * editors are collected in madeAnew_. The command lambdas capture only this and reach windows
 * through the getters, so each window is made the first time a command or signal needs it.
 * endProgram is the single exit path: open grid editors may refuse to close, otherwise every
 * window is hidden and the hook runs.
 */
#include "desktop/ui/CompanionWindows.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/transfer/TransferFilter.h"
#include "desktop/ui/EditGrid.h"
#include "desktop/ui/TransferWindows.h"
#include "desktop/ui/WindowPlacement.h"
#include "desktop/ui/frmAbout.h"
#include "desktop/ui/frmGetData.h"
#include "desktop/ui/frmOptions.h"
#include "desktop/ui/frmPrintDialog.h"

#include <QTimer>

CompanionWindows::CompanionWindows(DataEnvironment1& data, platform::Services& services,
                                   std::function<void()> endProgram, int splashInterval)
    : data_(data), services_(services), endProgram_(std::move(endProgram)),
      splashInterval_(splashInterval), commands_(mainWindowCommands()) {}

CompanionWindows::~CompanionWindows() {
    // Editors already closed deleted themselves and their QPointers are null, so deleting those
    // does nothing.
    for (const QPointer<QWidget>& window : madeAnew_)
        delete window.data();
    // TransferWindows was given the main window, so it goes first; the main window then takes its
    // child dialogs with it.
    transfers_.reset();
    mainWindow_.reset();
    splash_.reset();
}

// What the main window's buttons and menu items open.
UploadDownloadDialog::Commands CompanionWindows::mainWindowCommands() {
    UploadDownloadDialog::Commands commands;
    commands.editData = [this] { showGridEditor(); };
    commands.print = [this] { showOnce<frmPrintDialog>(printDialog_); };
    commands.setupSync = [this] { transfers().SetupSynchronization(); };
    commands.sendData = [this] { transfers().SendData(); };
    commands.getData = [this] { bringUp(getData()); };
    commands.options = [this] { bringUp(options()); };
    commands.about = [this] { bringUp(about()); };
    return commands;
}

void CompanionWindows::showGridEditor() {
    showNew<EditGrid>();
    // showNew has just appended the editor, so the last entry is it and the cast holds.
    auto* grid = static_cast<EditGrid*>(madeAnew_.constLast().data());
    connect(grid, &EditGrid::printRequested, this, [this] { commands_.print(); });
    connect(grid, &EditGrid::quitRequested, this, &CompanionWindows::endProgram);
}

void CompanionWindows::start() {
    if (!splash_) {
        splash_ =
            std::make_unique<frmSplash>(data_.applicationFolder(), services_, splashInterval_);
        connect(splash_.get(), &frmSplash::timerFired, this, &CompanionWindows::showMainWindow);
        connect(splash_.get(), &frmSplash::dismissed, this, &CompanionWindows::endProgram);
    }
    splash_->show();
}

UploadDownloadDialog& CompanionWindows::mainWindow() {
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<UploadDownloadDialog>(data_, services_, commands_);
        connect(mainWindow_.get(), &UploadDownloadDialog::syncSetupOffered, this,
                &CompanionWindows::offerSyncSetup);
        // Forwarded only to transfer windows that already exist; leaving the main window never
        // creates them.
        connect(mainWindow_.get(), &UploadDownloadDialog::left, this, [this] {
            if (transfers_)
                transfers_->MainWindowLeft();
        });
        connect(mainWindow_.get(), &UploadDownloadDialog::closed, this,
                &CompanionWindows::endProgram);
    }
    return *mainWindow_;
}

frmOptions& CompanionWindows::options() {
    if (!options_) {
        // Parented to the main window, so asking for Options makes the main window first if
        // needed.
        options_ = new frmOptions(data_, services_, &mainWindow());
        connect(options_, &frmOptions::restartRequired, this, &CompanionWindows::endProgram);
    }
    return *options_;
}

frmGetData& CompanionWindows::getData() {
    if (!getData_) {
        getData_ = new frmGetData(&mainWindow());
        WindowPlacement::keep(*getData_, data_.settings());
    }
    return *getData_;
}

frmAbout& CompanionWindows::about() {
    if (!about_) {
        about_ = new frmAbout(&mainWindow());
        WindowPlacement::keep(*about_, data_.settings());
    }
    return *about_;
}

TransferWindows& CompanionWindows::transfers() {
    if (!transfers_) {
        UploadDownloadDialog& main = mainWindow();
        transfers_ = std::make_unique<TransferWindows>(data_, services_, main.deviceDatabasePath(),
                                                       nullptr, &main);
    }
    return *transfers_;
}

void CompanionWindows::showMainWindow() {
    bringUp(mainWindow());
}

// The set-up window is offered while synchronization has never been set up or declined.
void CompanionWindows::offerSyncSetup() {
    // The signal fires only when the transfer windows report that they offered the set-up.
    if (transfers().OfferSyncSetup())
        emit syncSetupOffered();
}

void CompanionWindows::bringUp(QWidget& window) {
    window.show();
    window.activateWindow();
}

void CompanionWindows::endProgram() {
    // A window that still holds the user's typing (the grid editor with a changed edit form)
    // asks first; kept open, it keeps the program going, with the main window shown again.
    for (const QPointer<QWidget>& window : madeAnew_)
        if (window && window->isVisible() && !window->close()) {
            // The main window hides once its close is done; it comes back right after.
            QTimer::singleShot(0, this, &CompanionWindows::showMainWindow);
            return;
        }
    for (const QPointer<QWidget>& window : madeAnew_)
        if (window)
            window->hide();
    if (mainWindow_) {
        // Dialogs parented to the main window are direct children that are windows, hidden with
        // it.
        for (QWidget* child : mainWindow_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->hide();
        mainWindow_->hide();
    }
    if (splash_)
        splash_->hide();
    // With no hook the windows are only hidden.
    if (endProgram_)
        endProgram_();
}
