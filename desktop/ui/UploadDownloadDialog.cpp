#include "desktop/ui/UploadDownloadDialog.h"

#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/SyncSetupDue.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionVersion.h"
#include "desktop/ui/DesktopFont.h"
#include "desktop/ui/MakerSite.h"
#include "desktop/ui/Twips.h"
#include "desktop/ui/WindowPlacement.h"
#include "platform/services/Services.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

struct Placed {
    const char* name;
    const char* text;
    int left, top, width, height;
};

const Placed kLabels[] = {
    {"Label9", "Basketeer Companion makes it easy to print your shopping list.", 180, 120, 5055,
     255},
    {"Label6", "Place your Pocket PC in its docking cradle.", 150, 405, 4095, 375},
    {"Label10", "data on your desktop", 1485, 900, 2535, 375},
    {"Label13", "a shopping list or report.", 1485, 1380, 2535, 375},
    {"lbl", "Help us make Basketeer even better! ", 3000, 1980, 2895, 255},
};

const Placed kButtons[] = {
    {"EditData", "Edit", 405, 780, 975, 375},
    {"btnGetData", "Print", 405, 1260, 975, 375},
    {"btnCheckforUpgrade", "Check for Latest Version", 600, 2280, 2475, 375},
    {"SendMail", "Suggest a new feature", 3180, 2280, 2535, 375},
};

// Runs the command when there is one; a control without one is disabled.
template <typename Control, typename Signal>
void wire(Control* control, Signal signal, const std::function<void()>& command) {
    control->setEnabled(static_cast<bool>(command));
    if (command)
        QObject::connect(control, signal, control, [command] { command(); });
}

} // namespace

UploadDownloadDialog::UploadDownloadDialog(DataEnvironment1& data, platform::Services& services,
                                           Commands commands, QWidget* parent)
    : QMainWindow(parent), data_(data), services_(services), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("UploadDownloadDialog"));
    // The first time in the middle of the screen; afterwards where the user left it.
    WindowPlacement::keep(*this, data_.settings(), WindowPlacement::FirstPlace::Centred);
    setWindowTitle(QStringLiteral("Basketeer PC Companion"));
    setWindowIcon(CompanionArt::windowIcon());
    setFont(desktopFont());
    ApplicationFolder(data_.applicationFolder()).makeWorkingFolder();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));
    setCentralWidget(client);
    buildControls(client);
    buildMenus();
    // The controls stand where they were placed; the window keeps the size that holds them.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void UploadDownloadDialog::buildControls(QWidget* client) {
    for (const Placed& placed : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(placed.text), client);
        label->setObjectName(QString::fromLatin1(placed.name));
        label->setGeometry(twips::rect(placed.left, placed.top, placed.width, placed.height));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (const Placed& placed : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(placed.text), client);
        button->setObjectName(QString::fromLatin1(placed.name));
        button->setGeometry(twips::rect(placed.left, placed.top, placed.width, placed.height));
        button->setAutoDefault(false);
        // As wide as the theme wants for its caption; the label beside it moves over.
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
    }
    for (const auto& [labelName, buttonName] :
         {std::pair{"Label10", "EditData"}, std::pair{"Label13", "btnGetData"}}) {
        auto* label = client->findChild<QLabel*>(QString::fromLatin1(labelName));
        const auto* button = client->findChild<QPushButton*>(QString::fromLatin1(buttonName));
        const int gap = twips::toPixels(105);
        if (label->x() < button->geometry().right() + 1 + gap)
            label->move(button->geometry().right() + 1 + gap, label->y());
    }
    wire(client->findChild<QPushButton*>(QStringLiteral("EditData")), &QPushButton::clicked,
         commands_.editData);
    wire(client->findChild<QPushButton*>(QStringLiteral("btnGetData")), &QPushButton::clicked,
         commands_.print);
    wire(client->findChild<QPushButton*>(QStringLiteral("btnCheckforUpgrade")),
         &QPushButton::clicked, std::function<void()>([this] { openUpdatePage(); }));
    wire(client->findChild<QPushButton*>(QStringLiteral("SendMail")), &QPushButton::clicked,
         std::function<void()>([this] { openFeaturePage(); }));
}

void UploadDownloadDialog::buildDeviceField() {
    txtPPCDB_ = new QLineEdit(kDeviceDatabase, centralWidget());
    txtPPCDB_->setObjectName(QStringLiteral("txtPPCDB"));
    txtPPCDB_->setGeometry(twips::rect(3480, 1620, 2475, 285));
    txtPPCDB_->setReadOnly(true);
    txtPPCDB_->hide();
}

void UploadDownloadDialog::buildMenus() {
    const auto addItem = [this](QMenu* menu, const char* name, const char* text,
                                const std::function<void()>& command) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        wire(action, &QAction::triggered, command);
    };
    const std::function<void()> openUpdate = [this] { openUpdatePage(); };
    const std::function<void()> openFeature = [this] { openFeaturePage(); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addItem(file, "SetupSync", "Setup Synchronization...", commands_.setupSync);
    addItem(file, "GetData", "Get Data from Mobile Device", commands_.getData);
    addItem(file, "SendData", "Send Data to Mobile Device", commands_.sendData);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    addItem(tools, "Options", "Options...", commands_.options);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addItem(help, "CheckForUpdates", "Check online for updates...", openUpdate);
    addItem(help, "SuggestMnu", "Suggest a new feature online...", openFeature);
    addItem(help, "AboutBasketeer", "About Basketeer", commands_.about);
}

QString UploadDownloadDialog::deviceDatabasePath() const {
    return txtPPCDB_ ? txtPPCDB_->text() : kDeviceDatabase;
}

void UploadDownloadDialog::openUpdatePage() {
    openPage(MakerSite(data_.settings().makerSite()).updatePage(CompanionVersion::majorMinor()));
}

void UploadDownloadDialog::openFeaturePage() {
    openPage(MakerSite(data_.settings().makerSite()).featurePage());
}

// A page that no browser took is said, so that the click is not lost without a word.
void UploadDownloadDialog::openPage(const QUrl& address) {
    if (services_.webPages.open(address))
        return;
    ShowInfo(services_.messageBox,
             QStringLiteral("The page %1 could not be opened: no web browser was found on this "
                            "computer.")
                 .arg(address.toString()));
}

void UploadDownloadDialog::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        offerSyncSetupIfDue();
    else
        emit left();
}

bool UploadDownloadDialog::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // The hidden field waits for the first picture: a line edit lays its text out in the
        // application's font before it takes the window's, and that loads a font file that
        // nothing on the window shows.
        QTimer::singleShot(0, this, &UploadDownloadDialog::buildDeviceField);
        // Queued: the first picture reaches the screen before the set-up window is made.
        if (std::exchange(offerAfterPaint_, false))
            QTimer::singleShot(0, this, [this] {
                if (isActiveWindow())
                    offerSyncSetupIfDue();
            });
    }
    return handled;
}

// Offered while synchronization has never been set up or declined, or when the sync service
// asked for it again. An activation that comes before the window's first picture offers once
// that picture is there.
void UploadDownloadDialog::offerSyncSetupIfDue() {
    if (!painted_) {
        offerAfterPaint_ = true;
        return;
    }
    if (syncSetupDue(data_.settings().sync()))
        emit syncSetupOffered();
}

void UploadDownloadDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}
