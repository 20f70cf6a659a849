/*
 * Builds the About dialog: the picture, the version text beneath it, and an OK button that accepts
 * the dialog. The fixed size constraint keeps the window at the size its contents ask for, so the
 * user cannot resize it.
 */
#include "desktop/ui/frmAbout.h"

#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionPictures.h"
#include "desktop/ui/CompanionVersion.h"
#include "desktop/ui/DesktopFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Basketeer"));
    setWindowIcon(CompanionArt::windowIcon());
    setFont(desktopFont());

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(CompanionPictures::about());
    auto* lblVersion = new QLabel(CompanionVersion::text(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // Under the name in the picture.
    lblVersion->setIndent(105);

    auto* OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK is also pressed by Enter.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);

    auto* page = new QVBoxLayout(this);
    page->addWidget(picture);
    page->addWidget(lblVersion);
    page->addSpacing(8);
    page->addLayout(buttons);
    // With the size fixed to the layout's size hint, the dialog is as large as the picture needs.
    page->setSizeConstraint(QLayout::SetFixedSize);
}
