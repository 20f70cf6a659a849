#pragma once

#include <QProxyStyle>

// The application's style, except that a push button leaves room beside its caption: the
// caption never touches the button's edges, whatever the theme's own margins.
class RoomyButtonStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Takes ownership of the style it wraps.
    explicit RoomyButtonStyle(QStyle* base);

    // Wraps the application's current style, once.
    static void install();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
};
