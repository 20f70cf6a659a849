#pragma once

#include "desktop/transfer/TransferContext.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The synchronization set-up window: asks which side holds the current list, copies the
// handheld's list into the PC table when the handheld's is chosen, and sends the PC database
// with the sync flag. Made once per run and hidden, never destroyed; making it deletes an old
// handheld copy slist_pda.mdb, so that only a fresh copy is ever read.
class frmSyncSetup final : public QWidget {
    Q_OBJECT
  public:
    // context must outlive the window.
    frmSyncSetup(TransferContext& context, QWidget* parent = nullptr);

    // Command1: the set-up.
    void establishSynchronizedRelationship();
    // btnCancel: records that the user declined and hides the window.
    void cancel();

    // The window was closed with its close button: "not now". It is not offered again until
    // the user has left the main window and comes back to it (not at the activation its own
    // closing brings); Cancel declines for good.
    bool postponed() const { return postponed_; }
    void resumeOffers() { postponed_ = false; }

    // The handheld copy that datSrc reads: slist_pda.mdb in the application folder.
    const QString& datSrc() const { return datSrc_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Says, above the choice, why the set-up is due again when the sync service asked for it.
    void showEvent(QShowEvent* event) override;

  private:
    // Replaces the PC table by the handheld's list. False, after telling the user, when a list
    // is there but cannot be imported: the set-up then stops before the send would replace it.
    bool importHandheldList();
    // When the import would drop PC items, asks first (No is the default). True to go on.
    bool mayReplacePcList();
    // Shows reason above the choice, the controls under it moved down to make room; an empty
    // reason hides the line.
    void showReason(const QString& reason);
    void showNotImported(const QString& detail);

    TransferContext& context_;
    QString datSrc_;
    QRadioButton* Option1_;
    QLabel* lblReason_;
    // Everything below the reason line, which moves down while that line shows.
    QList<QWidget*> belowReason_;
    QSize baseSize_;
    bool postponed_ = false;
};
