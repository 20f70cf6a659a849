#pragma once

#include <QProxyStyle>

// The application's style, except that the tool bar extension icons (the ">>" button a menu
// bar shows when its menus do not fit) are loaded when first drawn. Every menu bar asks for
// one as it is made, and loading it makes Qt load every image plugin to find which reads a
// PNG: that cost the main window more than all its other controls.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Takes ownership of the style it wraps.
    explicit DeferredIconStyle(QStyle* base);

    // Wraps the application's current style, once.
    static void install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
