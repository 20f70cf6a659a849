/*
 * Makes the progress window, the transfer context and the set-up window on first use and keeps
 * them for the run. The context holds references to the progress window and the filter, so it is
 * built together with the progress window. Every path that needs the context goes through
 * oneMoment first.
 */
#include "desktop/ui/TransferWindows.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/transfer/DeviceTransfer.h"
#include "desktop/transfer/SyncSetupDue.h"
#include "desktop/transfer/TransferFilterLibrary.h"
#include "desktop/ui/OneMoment.h"
#include "desktop/ui/WindowPlacement.h"
#include "desktop/ui/frmSyncSetup.h"

TransferWindows::TransferWindows(DataEnvironment1& data, platform::Services& services,
                                 QString devicePath, std::unique_ptr<TransferFilter> filter,
                                 QWidget* parent)
    : data_(data), services_(services), devicePath_(std::move(devicePath)), parent_(parent),
      filter_(filter ? std::move(filter) : std::make_unique<TransferFilterLibrary>()) {}

TransferWindows::~TransferWindows() = default;

OneMoment& TransferWindows::oneMoment() {
    if (!oneMoment_) {
        oneMoment_ = std::make_unique<OneMoment>(parent_);
        WindowPlacement::keep(*oneMoment_, data_.settings());
        context_ = std::make_unique<TransferContext>(
            TransferContext{data_, services_, *oneMoment_, *filter_, devicePath_});
    }
    return *oneMoment_;
}

frmSyncSetup& TransferWindows::syncSetup() {
    oneMoment();
    if (!syncSetup_) {
        syncSetup_ = std::make_unique<frmSyncSetup>(*context_, parent_);
        WindowPlacement::keep(*syncSetup_, data_.settings());
    }
    return *syncSetup_;
}

void TransferWindows::SendData() {
    oneMoment();
    SendToDevice(*context_);
}

void TransferWindows::SetupSynchronization() {
    frmSyncSetup& window = syncSetup();
    window.show();
    window.raise();
    window.activateWindow();
}

bool TransferWindows::OfferSyncSetup() {
    // Nothing is shown while the setting says set-up is not due, or while the existing window
    // reports itself postponed.
    if (!syncSetupDue(data_.settings().sync()) || (syncSetup_ && syncSetup_->postponed()))
        return false;
    SetupSynchronization();
    return true;
}

void TransferWindows::MainWindowLeft() {
    // Only a hidden window resumes its offers; an open one is left as it is.
    if (syncSetup_ && !syncSetup_->isVisible())
        syncSetup_->resumeOffers();
}
