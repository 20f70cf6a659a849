/*
 * Builds a fixed-size information window with two wrapped paragraphs about keeping the handheld
 * and PC lists in step, a status label and an OK button that accepts the dialog. The constructor
 * only lays out the widgets and leaves the status label empty. showEvent fills that label from the
 * sync log each time the window is shown, so one kept instance can be reopened without showing an
 * old status.
 */
#include "desktop/ui/frmGetData.h"

#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/DesktopFont.h"
#include "platform/syncstatus/SyncLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmGetData::frmGetData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGetData"));
    setWindowTitle(QStringLiteral("Basketeer"));
    setWindowIcon(CompanionArt::windowIcon());
    setFont(desktopFont());

    auto* Label2 = new QLabel(QStringLiteral("The Basketeer Desktop Companion relies upon the "
                                             "Basketeer sync service to keep data current "
                                             "between your PC and Mobile Device.  "),
                              this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* Label1 = new QLabel(
        QStringLiteral("Once you've established a synchronized relationship between your PDA and "
                       "PC via the \"Setup Synchronization\" option on the File menu, the Sync "
                       "button of the grid editor, or the Basketeer sync service, keeps both "
                       "lists in step; press \"Sync\" to refresh your data now."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Both paragraphs get one fixed width with word wrap, so the long texts break into lines
    // instead of widening the window. Plain text format keeps any markup-like characters in the
    // strings from being read as rich text.
    for (QLabel* label : {Label2, Label1}) {
        label->setWordWrap(true);
        label->setFixedWidth(340);
        label->setTextFormat(Qt::PlainText);
    }

    auto* Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(Label2);
    page->addSpacing(4);
    page->addWidget(Label1);
    lblSyncStatus_ = new QLabel(this);
    lblSyncStatus_->setObjectName(QStringLiteral("lblSyncStatus"));
    lblSyncStatus_->setWordWrap(true);
    lblSyncStatus_->setFixedWidth(340);
    lblSyncStatus_->setTextFormat(Qt::PlainText);
    page->addSpacing(4);
    page->addWidget(lblSyncStatus_);
    page->addSpacing(8);
    page->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it and the
    // 340-pixel labels set its width.
    page->setSizeConstraint(QLayout::SetFixedSize);
}

// The window is made once and shown many times: the status is read anew each time.
void frmGetData::showEvent(QShowEvent* event) {
    lblSyncStatus_->setText(synclog::statusText(synclog::readStatus()));
    QDialog::showEvent(event);
}
