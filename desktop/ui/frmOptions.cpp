/*
 * Edits two settings: where the database is, and whether this PC is the main one or a remote one.
 * The constructor fills the path box and the role buttons from the stored settings once.
 * chooseFile changes only the box, and nothing is stored until OK runs applySettings. That method
 * turns the checked button into a DatabaseRole and passes it, with the typed path and the message
 * box, to applyDatabaseSettings. The outcome then keeps the form open, accepts it, or hides it and
 * emits restartRequired.
 */
#include "desktop/ui/frmOptions.h"

#include "desktop/data/ApplyDatabaseSettings.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/DesktopFont.h"
#include "desktop/ui/WindowPlacement.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmOptions::frmOptions(DataEnvironment1& data, platform::Services& services, QWidget* parent)
    : QDialog(parent), data_(data), services_(services) {
    setObjectName(QStringLiteral("frmOptions"));
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(QStringLiteral("Basketeer Options"));
    setWindowIcon(CompanionArt::windowIcon());
    setFont(desktopFont());

    auto* intConfig = new QGroupBox(QStringLiteral("This machine..."), this);
    intConfig->setObjectName(QStringLiteral("intConfig"));
    optMain_ = new QRadioButton(
        QStringLiteral("This is the primary Basketeer PC.  The cradle is connected to this "
                       "computer."),
        intConfig);
    optMain_->setObjectName(QStringLiteral("optMain"));
    optRemote_ = new QRadioButton(
        QStringLiteral("This is a remote PC. It accesses the Basketeer shopping list over a LAN."),
        intConfig);
    optRemote_->setObjectName(QStringLiteral("optRemote"));
    // The layout sits on the group box, so both radio buttons share one parent and Qt makes them
    // exclude each other.
    auto* roles = new QVBoxLayout(intConfig);
    roles->addWidget(optMain_);
    roles->addWidget(optRemote_);

    txtFilePath_ = new QLineEdit(this);
    txtFilePath_->setObjectName(QStringLiteral("txtFilePath"));
    txtFilePath_->setMinimumWidth(300);
    // The list may also live on a PostgreSQL server that several PCs share.
    txtFilePath_->setPlaceholderText(
        QStringLiteral("slist40.mdb, or a server: postgresql://host/dbname"));
    txtFilePath_->setToolTip(QStringLiteral(
        "The shopping list database file, or the address of a PostgreSQL database that several "
        "PCs share: postgresql://[user@]host[:port]/dbname (the password goes in ~/.pgpass)."));
    auto* Command2 = new QPushButton(QStringLiteral("DB File..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Only OK is the default button, and the browse and Cancel buttons have auto-default off, so
    // Enter in the path box presses OK.
    Command2->setAutoDefault(false);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(txtFilePath_, 1);
    pathRow->addWidget(Command2);

    auto* btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto* Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Command1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(intConfig);
    page->addLayout(pathRow);
    page->addSpacing(6);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command2, &QPushButton::clicked, this, &frmOptions::chooseFile);
    connect(btnOK, &QPushButton::clicked, this, &frmOptions::applySettings);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    txtFilePath_->setText(data_.settings().filePath());
    // Main is checked first so one role is always selected; a stored Remote then replaces it, and
    // any other stored role leaves Main.
    optMain_->setChecked(true);
    if (data_.settings().role() == DatabaseRole::Remote)
        optRemote_->setChecked(true);
}

// The dialog offers slist40.mdb; cancelling it leaves the box as it was.
void frmOptions::chooseFile() {
    const std::optional<QString> chosen =
        services_.fileDialog.openFile(QStringLiteral("Open"), kDefaultFileName);
    if (chosen)
        txtFilePath_->setText(*chosen);
}

void frmOptions::applySettings() {
    // The constructor always checks one of the two exclusive buttons, so "not Main" means Remote.
    const DatabaseRole role = optMain_->isChecked() ? DatabaseRole::Main : DatabaseRole::Remote;
    // This initial value is never read: the catch returns, and every path that reaches the switch
    // has assigned the call's result.
    ApplyOutcome outcome = ApplyOutcome::Refused;
    try {
        outcome = applyDatabaseSettings(data_, services_.messageBox, txtFilePath_->text(), role);
    } catch (const db::DbError& error) {
        // The file went away or broke between the check and the reopening.
        services_.messageBox.show(
            QStringLiteral("The shopping list \"%1\" cannot be opened: %2")
                .arg(QDir::toNativeSeparators(txtFilePath_->text()), error.message()),
            QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
            platform::MessageIcon::Critical);
        return;
    }
    // Refused leaves the form open with what the user typed, so it can be changed and OK pressed
    // again. Reopened closes the form as accepted. RestartRequired only hides the form and
    // signals, and whoever listens ends the program.
    switch (outcome) {
    case ApplyOutcome::Refused:
        break;
    case ApplyOutcome::Reopened:
        accept();
        break;
    case ApplyOutcome::RestartRequired:
        hide();
        emit restartRequired();
        break;
    }
}
