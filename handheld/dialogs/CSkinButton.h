#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <functional>

class CShopApp;

// A push button that draws itself from pictures, one per state, with its caption centred
// over the picture, and clicks audibly each time the stylus presses it. It behaves as any
// push button otherwise: sliding the stylus off shows it released, sliding back shows it
// pressed, and only a release over the button clicks it.
class CSkinButton : public QPushButton {
    Q_OBJECT
  public:
    // Plays a wave file of the handheld ("\WINDOWS\BUTTONDING.WAV") without waiting for it.
    using WavePlayer = std::function<void(const QString& handheldPath)>;

    // How a face covers the button.
    enum Drawing {
        kCopy = 0,    // at its own size from the top-left corner, cut to the button
        kStretch = 1, // stretched over the whole button
        kTile = 2,    // repeated across and down from the top-left corner
    };

    static inline const QString kClickSound = QStringLiteral("\\WINDOWS\\BUTTONDING.WAV");

    // A silent button.
    explicit CSkinButton(QWidget* parent = nullptr);
    explicit CSkinButton(WavePlayer playWave, QWidget* parent = nullptr);
    // Clicks through the application's sound service.
    explicit CSkinButton(CShopApp& app, QWidget* parent = nullptr);

    // Gives the faces by bitmap number (handheld/resources/ResourceIds.h). Without a disabled
    // face (0) the normal face is shown when disabled; a number without a picture leaves that
    // state plain in the button colour. A negative drawing counts as kCopy, one above kStretch
    // as kTile; a negative focus margin as 0. Setting up again replaces every face.
    void SetupButton(int normalId, int pressedId, int disabledId = 0, int drawing = kStretch,
                     bool border = false, int focusMargin = 4);
    // The same with pictures in hand; a null disabled face means the normal one.
    void SetupButton(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled,
                     int drawing, bool border, int focusMargin);

    Drawing drawing() const { return drawing_; }
    bool hasBorder() const { return border_; }
    int focusMargin() const { return focusMargin_; }
    // True from the stylus going down on the button until it comes up or the button loses the
    // focus.
    bool isPressedByStylus() const { return pressedByStylus_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void drawFace(QPainter& painter, const QPixmap& face) const;
    void drawCaption(QPainter& painter, const QRect& box, const QColor& colour) const;

    WavePlayer playWave_;
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap disabled_;
    Drawing drawing_ = kStretch;
    bool border_ = false;
    int focusMargin_ = 4;
    QColor captionColour_;
    bool pressedByStylus_ = false;
};
