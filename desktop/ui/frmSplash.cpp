#include "desktop/ui/frmSplash.h"

#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/AfterFirstPaint.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionPictures.h"
#include "desktop/ui/CompanionVersion.h"
#include "desktop/ui/DesktopFont.h"
#include "platform/services/Services.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

frmSplash::frmSplash(const QString& applicationFolder, platform::Services& services, int interval,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFont(desktopFont());
    setWindowIcon(CompanionArt::windowIcon());
    setFocusPolicy(Qt::StrongFocus);

    ApplicationFolder(applicationFolder).makeWorkingFolder();
    // The launch sound follows the first picture on the screen: the splash's, or the main
    // window's when the timer gives way to it before the splash has painted.
    const QString launchSound = QFileInfo(QStringLiteral("shoplaunch1.wav")).absoluteFilePath();
    new AfterFirstPaint([&sound = services.sound, launchSound] { PlayWave(sound, launchSound); },
                        this);

    const QPixmap picture = CompanionPictures::splash();
    setFixedSize(picture.size());
    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setPixmap(picture);
    Image1_->setGeometry(rect());

    lblVersion_ = new QLabel(CompanionVersion::text(), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // It stands on the light picture, not on the theme's background: the picture's own ink.
    QPalette ink = lblVersion_->palette();
    ink.setColor(QPalette::WindowText, CompanionArt::ink());
    lblVersion_->setPalette(ink);
    lblVersion_->setGeometry(width() - 200, height() - 30, 188, 20);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(interval);
    connect(Timer1_, &QTimer::timeout, this, &frmSplash::onTimer);
    Timer1_->start();
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    activateWindow();
    setFocus();
}

void frmSplash::onTimer() {
    hide();
    Timer1_->stop();
    emit timerFired();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    // A key that types something, or Escape, ends the program; a lone Shift, Ctrl or Alt
    // (on the way to another key or a shortcut elsewhere) does not.
    if (event->key() != Qt::Key_Escape && event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Timer1_->stop();
    close();
    emit dismissed();
}
