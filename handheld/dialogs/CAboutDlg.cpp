/*
 * Builds the fixed-size About box. A centred text line and a skinned OK button are child widgets,
 * while the picture and the version text are drawn in paintEvent on top of the base dialog's
 * painting. The picture is loaded once, in the constructor, and kept in picture_.
 */
#include "handheld/dialogs/CAboutDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/dialogs/DialogUnits.h"
#include "handheld/resources/ResourceIds.h"

#include <QLabel>
#include <QPainter>

CAboutDlg::CAboutDlg(CShopApp& app, QWidget* parent)
    : QDialog(parent), picture_(resources::loadBitmap(resources::kAboutPicture)) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Basketeer"));
    setWindowIcon(resources::windowIcon());
    setFixedSize(kWidth, kHeight);
    setFont(CShopApp::HandheldFont());

    auto* line = new QLabel(kLine, this);
    line->setObjectName(QStringLiteral("AboutLine"));
    line->setAlignment(Qt::AlignCenter);
    line->setGeometry(dialogUnits(11, 123, 115, 11));

    // The face is copied at its own size: the button is made as large as the face so that the
    // face is shown uncut.
    ok_ = new CSkinButton(app, this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setText(QStringLiteral("OK"));
    ok_->SetupButton(resources::kButton, resources::kButtonPressed, resources::kButton,
                     CSkinButton::kCopy, false, 4);
    const QRect okArea = dialogUnits(60, 137, 25, 13);
    // expandedTo keeps the larger of each side, so the button is never smaller than its
    // dialog-unit area nor than its face.
    const QSize face = ok_->sizeHint().expandedTo(okArea.size());
    ok_->setGeometry(QRect(okArea.topLeft(), face));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CAboutDlg::accept);
}

CAboutDlg::~CAboutDlg() = default;

// exec's result is not looked at, so every way of closing returns 1.
int CAboutDlg::DoModal() {
    exec();
    return 1;
}

QString CAboutDlg::VersionText() {
    return QStringLiteral("version ") + CShopApp::kVersionMajor + QLatin1Char('.') +
           CShopApp::kVersionMinor;
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Drawn after the base paint so the picture covers the background, and the version is drawn
    // after the picture so it lands on top of the picture's band.
    painter.drawPixmap(kPictureRect.topLeft(), picture_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(kVersionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     VersionText());
}
