#pragma once

#include "desktop/transfer/TransferContext.h"

#include <QString>

#include <memory>

class DataEnvironment1;
class OneMoment;
class QWidget;
class TransferFilter;
class frmSyncSetup;

namespace platform {
struct Services;
}

// What the main window needs for its transfer commands: the one progress window, the filter
// library and the set-up window, each made on first use and kept for the run.
class TransferWindows {
  public:
    // devicePath is the main window's txtPPCDB text. A filter may be given in place of the
    // library (tests). parent, when given, is the windows' parent and must outlive this object.
    TransferWindows(DataEnvironment1& data, platform::Services& services,
                    QString devicePath = QStringLiteral("\\Windows\\shoplistdata.cdb"),
                    std::unique_ptr<TransferFilter> filter = {}, QWidget* parent = nullptr);
    ~TransferWindows();
    TransferWindows(const TransferWindows&) = delete;
    TransferWindows& operator=(const TransferWindows&) = delete;

    // File menu, "Send Data to Mobile Device": the send, at once and without a question.
    void SendData();
    // File menu, "Setup Synchronization...": shows the set-up window.
    void SetupSynchronization();
    // On the main window's activation: shows the set-up window while synchronization has
    // never been set up or declined (the setting Sync is empty), or the sync service's last run
    // asked for it again (a list made anew or put back from a copy), unless the user closed it
    // and has not left the main window since. True when it was shown.
    bool OfferSyncSetup();
    // The user went from the main window to another: an offer closed with the window's close
    // button ("not now") comes back when the user returns.
    void MainWindowLeft();

    OneMoment& oneMoment();
    frmSyncSetup& syncSetup();

  private:
    DataEnvironment1& data_;
    platform::Services& services_;
    QString devicePath_;
    QWidget* parent_;
    std::unique_ptr<TransferFilter> filter_;
    std::unique_ptr<OneMoment> oneMoment_;
    std::unique_ptr<TransferContext> context_;
    std::unique_ptr<frmSyncSetup> syncSetup_;
};
