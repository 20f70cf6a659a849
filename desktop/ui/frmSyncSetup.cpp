/*
 * Sets up synchronization between the handheld and this PC from a fixed-size window placed in
 * twips. When Establish is pressed with the first option checked, the handheld list is first
 * copied into the application folder. The user is then asked before PC items would be lost, and
 * the PC list is replaced from that copy. The list is then sent for sync, and a background watcher
 * is started. A failed or refused import stops before the send, so the lists stay as they were. On
 * every show a reason line is shown or hidden, moving the controls below it and resizing the
 * window. Cancel stores its choice in the settings, and closing only sets postponed_.
 */
#include "desktop/ui/frmSyncSetup.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/DeviceTransfer.h"
#include "desktop/transfer/ImportLoss.h"
#include "desktop/transfer/ProgressWindow.h"
#include "desktop/transfer/ReplaceFromDeviceCopy.h"
#include "desktop/transfer/RequestSyncNow.h"
#include "desktop/transfer/SyncSetupDue.h"
#include "desktop/ui/DesktopFont.h"
#include "desktop/ui/TransferPictures.h"
#include "desktop/ui/Twips.h"
#include "desktop/ui/WrappingRadioButton.h"
#include "platform/db/DbError.h"
#include "platform/filter/TransferFilterApi.h"
#include "platform/services/Services.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The room the reason line takes, in twips, when it shows.
constexpr int kReasonHeight = 720;

// The handheld list is copied under this name into the application folder; the constructor deletes
// any copy already there.
const QString kCopyFileName = QStringLiteral("slist_pda.mdb");
const QString kNotImported =
    QStringLiteral("The list on the handheld could not be imported, so both lists were left as "
                   "they were and synchronization was not set up. Try again, or choose to keep "
                   "the data on this PC.");

// Labels are aligned to the top left, so text in a box taller than its lines starts at the top;
// only paragraphs wrap.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                  bool wrap = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

frmSyncSetup::frmSyncSetup(TransferContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("frmSyncSetup"));
    setWindowTitle(QStringLiteral("Basketeer"));
    // The places in twips were made for the desktop's dialog font.
    setFont(desktopFont());
    // baseSize_ stays the size without the reason line; showReason adds the reason's height to it,
    // never to the current size.
    baseSize_ = twips::rect(0, 0, 7560, 6780).size();
    setFixedSize(baseSize_);

    // Made once: an old handheld copy goes, so that it is never read in place of a new one.
    datSrc_ = QDir(context_.data.applicationFolder()).filePath(kCopyFileName);
    QFile::remove(datSrc_);

    QLabel* title =
        makeLabel(this, "Label1", QStringLiteral("Setup Basketeer Data Synchronization"),
                  twips::rect(240, 180, 7080, 420));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.3 times the pixel size the font actually gets, rounded: QFontInfo gives that
    // size even for a font set in points. For example, 13 pixels gives 16.9 and so 17.
    titleFont.setPixelSize(qRound(QFontInfo(titleFont).pixelSize() * 1.3));
    title->setFont(titleFont);

    makeLabel(
        this, "Label2",
        QStringLiteral("Please place your Mobile Device in its cradle and click the button "
                       "below.  Once a synchronized relationship is established, the Basketeer "
                       "sync service will synchronize your desktop and Mobile Device "
                       "shopping lists each time either of them changes."),
        twips::rect(240, 720, 7080, 780), true);
    lblReason_ = makeLabel(this, "lblReason", QString(), twips::rect(240, 1560, 7080, 660), true);
    QFont reasonFont = lblReason_->font();
    reasonFont.setBold(true);
    lblReason_->setFont(reasonFont);
    // Hidden at first, at no cost to the layout: showReason shows it and pushes the controls below
    // it down.
    lblReason_->hide();

    const int pictureSide = twips::toPixels(660);
    auto* picture1 = makeLabel(this, "Picture1", QString(), twips::rect(240, 1620, 660, 660));
    picture1->setPixmap(TransferPictures::handheld(pictureSide));
    makeLabel(this, "lblPDALocation", context_.devicePath, twips::rect(1080, 1830, 6240, 300));
    auto* picture2 = makeLabel(this, "Picture2", QString(), twips::rect(240, 2400, 660, 660));
    picture2->setPixmap(TransferPictures::desktopPc(pictureSide));
    QLabel* pcLocation = makeLabel(this, "lblPCLocation", context_.data.currentDatabasePath(),
                                   twips::rect(1080, 2610, 6240, 300));
    // The PC path can be selected with the mouse, so it can be copied.
    pcLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* frmImport = new QGroupBox(QStringLiteral("Which data is most current ?"), this);
    frmImport->setObjectName(QStringLiteral("frmImport"));
    frmImport->setGeometry(twips::rect(240, 3240, 7080, 1620));
    Option1_ = new WrappingRadioButton(
        QStringLiteral("My PDA has a Basketeer database that I'd like to import before "
                       "synchronization (3.x users, choose this option.)"),
        frmImport);
    Option1_->setObjectName(QStringLiteral("Option1"));
    Option1_->setGeometry(twips::rect(180, 360, 6720, 540));
    // Importing from the handheld is the preselected choice.
    Option1_->setChecked(true);
    auto* option2 = new WrappingRadioButton(
        QStringLiteral("Use the shopping list data on my PC.  (New Basketeer users, select this "
                       "option.)"),
        frmImport);
    option2->setObjectName(QStringLiteral("Option2"));
    option2->setGeometry(twips::rect(180, 1020, 6720, 480));

    makeLabel(this, "Label3",
              QStringLiteral("Note:  If you plan instead to use this PC to access your shopping "
                             "list over a LAN, please  choose \"Cancel\" below.  And use "
                             "\"Tools/Options\" to set the proper path to your main PC."),
              twips::rect(240, 5040, 7080, 720), true);

    auto* command1 = new QPushButton(QStringLiteral("Establish Synchronized Relationship"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(twips::rect(240, 5940, 4200, 540));
    command1->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(twips::rect(5760, 5940, 1560, 540));

    // Collected once, after every control exists: each direct child placed lower than the reason
    // line is what showReason moves. The reason line and the controls above it stay where they
    // are.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() > lblReason_->y())
            belowReason_.append(control);

    connect(command1, &QPushButton::clicked, this,
            &frmSyncSetup::establishSynchronizedRelationship);
    connect(btnCancel, &QPushButton::clicked, this, &frmSyncSetup::cancel);
}

void frmSyncSetup::establishSynchronizedRelationship() {
    ProgressWindow& progress = context_.progress;
    // Cleared first so no text from an earlier attempt stays on the progress window.
    progress.setStatusText(QString());
    // Only the first option imports. A false import ends the attempt before anything is sent, and
    // the window stays open for another try.
    if (Option1_->isChecked() && !importHandheldList()) {
        ShowProgress(progress, false);
        return;
    }
    // When the send fails, the window stays open for another try; the message and hide come only
    // on success.
    if (SendForSync(context_)) {
        // The watcher keeps both lists in step from now on, as ./run.sh starts it at the next
        // start; one that already runs stays the only one.
        const bool watching = StartSyncWatcher(context_.services.launcher);
        // The message says whether the watcher started, because without it only the grid editor's
        // Sync button brings the lists in step.
        ShowInfo(context_.services.messageBox,
                 QStringLiteral("Synchronization is now established between your PDA and your "
                                "desktop PC's file called ") +
                     context_.data.currentDatabasePath() +
                     (watching ? QStringLiteral(".  The Basketeer sync service now keeps both "
                                                "lists in step in the background.")
                               : QStringLiteral(".  The Basketeer sync service could not be "
                                                "started, so the lists are brought in step only "
                                                "by the Sync button of the grid editor.")));
        hide();
    }
    ShowProgress(progress, false);
}

bool frmSyncSetup::importHandheldList() {
    ProgressWindow& progress = context_.progress;
    // GetFromDevice writes its code here through the pointer; the code is read only when the copy
    // fails.
    std::int32_t status = 0;
    if (!GetFromDevice(context_, kCopyFileName, &status)) {
        progress.setStatusText(QString());
        // A handheld without a list has nothing to import, and a missing handheld or filter is
        // reported by the send. A list that is there but cannot be copied must not be replaced
        // by the send: the user asked to keep it.
        if (status == 0 || status == std::int32_t(transfer_filter::kSourceMissing) ||
            status == std::int32_t(transfer_filter::kDeviceNotConnected))
            return true;
        showNotImported(QString());
        return false;
    }
    try {
        // Inside the try, so a DbError while measuring the loss is reported the same way as one
        // from the replace.
        if (!mayReplacePcList()) {
            progress.setStatusText(QString());
            // A No from the user returns false with no further message, and establishing stops
            // with both lists as they were.
            return false;
        }
        progress.setStatusText(QStringLiteral("Copying data and preparing to synchronize..."));
        // Painted at once because the replace runs before control returns to the event loop, so
        // the text would not show otherwise.
        progress.repaintNow();
        ReplaceFromDeviceCopy(context_.data, datSrc_);
    } catch (const db::DbError& error) {
        // The PC table kept its rows.
        showNotImported(error.message());
        return false;
    }
    return true;
}

// The import is what the first option means, but it must not drop PC items without a word:
// a fresh, empty handheld would empty the PC list.
bool frmSyncSetup::mayReplacePcList() {
    const QString question = ImportLoss::measure(context_.data, datSrc_).question();
    // When measure gives no question, the import goes on without asking. Otherwise only Yes lets
    // it go on, and No is the default button, so Enter keeps the PC list.
    return question.isEmpty() ||
           context_.services.messageBox.show(
               question, QStringLiteral("Basketeer"), platform::MessageButtons::YesNoDefaultNo,
               platform::MessageIcon::Warning) == platform::MessageAnswer::Yes;
}

void frmSyncSetup::showNotImported(const QString& detail) {
    // When there is a detail, such as a database error's message, it follows the fixed text after
    // a blank line.
    context_.services.messageBox.show(
        detail.isEmpty() ? kNotImported : kNotImported + QStringLiteral("\n\n") + detail,
        QStringLiteral("Basketeer"), platform::MessageButtons::Ok, platform::MessageIcon::Critical);
}

void frmSyncSetup::closeEvent(QCloseEvent* event) {
    // Closing by the title bar marks the setup as postponed and stores nothing; only Cancel writes
    // "Cancelled" to the settings.
    postponed_ = true;
    QWidget::closeEvent(event);
}

void frmSyncSetup::showEvent(QShowEvent* event) {
    // The reason is worked out again on each show, so the line matches the current state before
    // the window appears.
    showReason(syncSetupReason());
    QWidget::showEvent(event);
}

void frmSyncSetup::showReason(const QString& reason) {
    const bool shown = !reason.isEmpty();
    lblReason_->setText(reason);
    // When visibility does not change, only the text is updated. This way repeated shows with a
    // reason, or without one, never shift the controls twice.
    if (shown == !lblReason_->isHidden())
        return;
    lblReason_->setVisible(shown);
    // Showing moves the lower controls down by the reason's height, and hiding moves them up by
    // the same amount. So after any run of changes they are either where they were built or one
    // height lower.
    const int shift = shown ? twips::toPixels(kReasonHeight) : -twips::toPixels(kReasonHeight);
    for (QWidget* control : belowReason_)
        control->move(control->pos() + QPoint(0, shift));
    // The size is worked out from baseSize_ rather than from the current size, so the height
    // always matches whether the line shows.
    setFixedSize(baseSize_ + QSize(0, shown ? twips::toPixels(kReasonHeight) : 0));
}

void frmSyncSetup::cancel() {
    // The choice is stored as the Sync setting, and then the window is only hidden, ready to be
    // shown again.
    context_.data.settings().setSync(QStringLiteral("Cancelled"));
    hide();
}
