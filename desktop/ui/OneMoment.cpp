/*
 * Builds the transfer progress window from fixed twip geometry. It overlaps two status labels and
 * switches between them. It keeps the "Success!" colour readable when the palette changes.
 */
#include "desktop/ui/OneMoment.h"

#include "desktop/ui/TransferPictures.h"
#include "desktop/ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}

// Green on a light window, a light green on a dark one: "Success!" reads in either theme.
QColor successGreen(const QPalette& palette) {
    // A window lightness under 128, on the 0 to 255 scale, counts as dark.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(120, 215, 135)
                                                             : QColor(20, 120, 40);
}

} // namespace

OneMoment::OneMoment(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("OneMoment"));
    setWindowTitle(QStringLiteral("Please wait..."));
    setFixedSize(twips::rect(0, 0, 5400, 1980).size());

    auto* picture = makeLabel(this, "Picture1", QString(), twips::rect(180, 240, 1500, 1080));
    // The pixmap is drawn at the label's size, so the label's geometry must be set first.
    picture->setPixmap(TransferPictures::exchange(picture->width(), picture->height()));

    QLabel* communicating = makeLabel(this, "Label1", QStringLiteral("Communicating with PDA"),
                                      twips::rect(1860, 300, 3360, 360));
    QFont bold = communicating->font();
    bold.setBold(true);
    communicating->setFont(bold);

    lblOnemoment_ = makeLabel(this, "lblOnemoment", QStringLiteral("One Moment Please..."),
                              twips::rect(1860, 780, 3360, 420));
    // Both labels share one rectangle. Callers show one at a time, and only lblOnemoment shows at
    // first.
    lblSuccess_ = makeLabel(this, "lblSuccess", QStringLiteral("Success!"),
                            twips::rect(1860, 780, 3360, 420));
    QFont large = lblOnemoment_->font();
    large.setPointSizeF(large.pointSizeF() * 1.25);
    lblOnemoment_->setFont(large);
    // Bold is set only after lblOnemoment has taken the font, so only lblSuccess is bold. Both get
    // the same 1.25 times enlarged size.
    large.setBold(true);
    lblSuccess_->setFont(large);
    // The colour is applied once here, after the label exists. After that, changeEvent reapplies
    // it on every palette change.
    colourSuccess();
    lblSuccess_->hide();

    txtStatus_ = new QLineEdit(this);
    txtStatus_->setObjectName(QStringLiteral("txtStatus"));
    txtStatus_->setGeometry(twips::rect(180, 1500, 5040, 330));
    txtStatus_->setReadOnly(true);
    // Read-only and unfocusable, the status line shows text but takes no keyboard input and no tab
    // stop.
    txtStatus_->setFocusPolicy(Qt::NoFocus);
    txtStatus_->clear();
}

void OneMoment::colourSuccess() {
    // Returns when the label does not exist yet, so a palette change that comes earlier does
    // nothing.
    if (!lblSuccess_)
        return;
    QPalette green = lblSuccess_->palette();
    // Light or dark is judged from the window's palette, not the label's, which has just been
    // recoloured.
    green.setColor(QPalette::WindowText, successGreen(palette()));
    lblSuccess_->setPalette(green);
}

void OneMoment::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourSuccess();
}

void OneMoment::setOneMomentVisible(bool visible) {
    lblOnemoment_->setVisible(visible);
}

void OneMoment::setSuccessVisible(bool visible) {
    lblSuccess_->setVisible(visible);
}

void OneMoment::setStatusText(const QString& text) {
    txtStatus_->setText(text);
}

QString OneMoment::statusText() const {
    return txtStatus_->text();
}

void OneMoment::showNonModal() {
    show();
    // Raising it puts a window that was already shown back in front of other windows.
    raise();
}

void OneMoment::hideWindow() {
    hide();
}

void OneMoment::repaintNow() {
    // The caller blocks right after this in the filter call: paint now, not later.
    repaint();
    // Pending paint and layout events run now, while clicks and key presses are left queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
