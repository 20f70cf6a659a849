/*
 * Draws a push button from one picture per state and plays a click sound on each left press. The
 * pressedByStylus_ flag is set by a press and cleared by a release or by losing the focus. While
 * it is clear, left-button moves are ignored and a left release only lifts the button, so a press
 * cut short by losing the focus never clicks. paintEvent picks the face from the enabled and down
 * states, then draws the border, focus frame and caption over it.
 */
#include "handheld/dialogs/CSkinButton.h"

#include "handheld/app/CShopApp.h"
#include "handheld/resources/ResourceIds.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <utility>

// An empty WavePlayer, which mousePressEvent tests before playing, keeps the button silent.
CSkinButton::CSkinButton(QWidget* parent) : CSkinButton(WavePlayer(), parent) {}

CSkinButton::CSkinButton(WavePlayer playWave, QWidget* parent)
    : QPushButton(parent), playWave_(std::move(playWave)),
      captionColour_(palette().color(QPalette::ButtonText)) {}

// The lambda holds the application by reference, so the application must outlive the button.
CSkinButton::CSkinButton(CShopApp& app, QWidget* parent)
    : CSkinButton([&app](const QString& handheldPath) { app.PlayWave(handheldPath); }, parent) {}

void CSkinButton::SetupButton(int normalId, int pressedId, int disabledId, int drawing, bool border,
                              int focusMargin) {
    // A disabledId of 0 gives a null picture, which the other overload replaces with the normal
    // face.
    SetupButton(resources::loadBitmap(normalId), resources::loadBitmap(pressedId),
                disabledId != 0 ? resources::loadBitmap(disabledId) : QPixmap(), drawing, border,
                focusMargin);
}

void CSkinButton::SetupButton(const QPixmap& normal, const QPixmap& pressed,
                              const QPixmap& disabled, int drawing, bool border, int focusMargin) {
    normal_ = normal;
    pressed_ = pressed;
    disabled_ = disabled.isNull() ? normal : disabled;
    // Out-of-range values are clamped: -3 becomes kCopy, 5 becomes kTile, and 1 stays kStretch.
    drawing_ = drawing < kCopy ? kCopy : drawing > kStretch ? kTile : static_cast<Drawing>(drawing);
    border_ = border;
    focusMargin_ = std::max(focusMargin, 0);
    // sizeHint follows the normal face, so layouts must be told that it may have changed.
    updateGeometry();
    update();
}

QSize CSkinButton::sizeHint() const {
    // A 96x48 pixmap at device pixel ratio 2 gives a 48x24 hint.
    return normal_.isNull() ? QPushButton::sizeHint() : normal_.deviceIndependentSize().toSize();
}

void CSkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // A new press starts the click again, even while the last one still sounds.
    if (playWave_)
        playWave_(kClickSound);
    QPushButton::mousePressEvent(event);
    pressedByStylus_ = true;
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event) {
    // A press ended by the loss of the focus stays ended until the stylus comes up.
    if ((event->buttons() & Qt::LeftButton) && !pressedByStylus_) {
        event->ignore();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    // std::exchange clears the flag and returns its old value, so every release ends the press.
    if (event->button() == Qt::LeftButton && !std::exchange(pressedByStylus_, false)) {
        // Only a press made on this button can click it.
        setDown(false);
        event->ignore();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void CSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second tap of a double tap is one more press.
    mousePressEvent(event);
}

void CSkinButton::focusOutEvent(QFocusEvent* event) {
    // Lifts a half-finished press, so the button stops drawing itself pressed; mouseMoveEvent then
    // keeps it lifted.
    if (pressedByStylus_) {
        pressedByStylus_ = false;
        setDown(false);
    }
    QPushButton::focusOutEvent(event);
}

void CSkinButton::paintEvent(QPaintEvent*) {
    // Nothing is erased first: the faces cover the button (where a face is transparent the
    // window behind shows through).
    QPainter painter(this);
    const QRect box = rect();
    // With margin 4, an 80-pixel-wide button gets a 68-pixel caption box starting at x 6, clear of
    // the focus frame.
    QRect captionBox = box.adjusted(focusMargin_ + 2, 0, -(focusMargin_ + 2), 0);

    if (!isEnabled()) {
        drawFace(painter, disabled_);
        if (border_)
            qDrawWinButton(&painter, box, palette(), false);
        // An embossed caption: the highlight, and the grey one pixel up and to the left.
        drawCaption(painter, captionBox, palette().color(QPalette::Light));
        drawCaption(painter, captionBox.translated(-1, -1), palette().color(QPalette::Dark));
        return;
    }

    if (isDown()) {
        drawFace(painter, pressed_);
        // The caption moves down and right by one pixel with the pressed face.
        captionBox.translate(1, 1);
        if (border_)
            qDrawWinButton(&painter, box, palette(), true);
    } else {
        drawFace(painter, normal_);
        if (border_)
            qDrawWinButton(&painter, box, palette(), false);
    }

    if (hasFocus() && focusMargin_ > 0) {
        // The extra -1 keeps the pen's right and bottom lines as far inside as the left and top
        // lines. An 80x30 button with margin 4 gets a frame spanning 4..74 across and 4..24 down.
        const QRect frame =
            box.adjusted(focusMargin_, focusMargin_, -focusMargin_ - 1, -focusMargin_ - 1);
        // A margin too large for the button leaves no room, and no frame is drawn.
        if (frame.isValid()) {
            painter.setPen(QPen(captionColour_, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
    }
    drawCaption(painter, captionBox, captionColour_);
}

void CSkinButton::drawFace(QPainter& painter, const QPixmap& face) const {
    const QRect box = rect();
    if (face.isNull()) {
        painter.fillRect(box, palette().color(QPalette::Button));
        return;
    }
    switch (drawing_) {
    case kCopy: {
        const QSize own = face.deviceIndependentSize().toSize();
        // The face is cut to the button; the source rectangle is in device pixels. A 100x40 face
        // at ratio 2 on a 60x50 button shows 60x40, taken from 120x80 source pixels.
        const QRect shown(QPoint(0, 0), own.boundedTo(box.size()));
        painter.drawPixmap(shown, face,
                           QRect(QPoint(0, 0), shown.size() * face.devicePixelRatio()));
        break;
    }
    case kStretch:
        // Shrinking a face with lettering keeps the letters whole only when smoothed; enlarged
        // faces stay crisp.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              face.width() > box.width() || face.height() > box.height());
        painter.drawPixmap(box, face);
        // The hint is reset so the border and caption drawn after the face are not smoothed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        break;
    case kTile:
        painter.drawTiledPixmap(box, face);
        break;
    }
}

void CSkinButton::drawCaption(QPainter& painter, const QRect& box, const QColor& colour) const {
    if (text().isEmpty())
        return;
    painter.setPen(colour);
    painter.setFont(font());
    // TextShowMnemonic underlines an "&" shortcut letter instead of printing the "&".
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}
