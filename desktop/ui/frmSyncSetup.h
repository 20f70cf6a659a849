#pragma once

#include "desktop/transfer/TransferContext.h"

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

    // The window was closed with its close button: "not now". It is not offered again in
    // this run; Cancel declines for good.
    bool postponed() const { return postponed_; }

    // The handheld copy that datSrc reads: slist_pda.mdb in the application folder.
    const QString& datSrc() const { return datSrc_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Replaces the PC table by the handheld's list. False, after telling the user, when a list
    // is there but cannot be imported: the set-up then stops before the send would replace it.
    bool importHandheldList();
    void showNotImported(const QString& detail);

    TransferContext& context_;
    QString datSrc_;
    QRadioButton* Option1_;
    bool postponed_ = false;
};
