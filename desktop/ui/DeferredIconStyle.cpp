/*
 * Answers requests for the two tool bar extension icons with an icon that asks the wrapped base
 * style for the real picture only when it is first painted, measured or listed. Every other
 * standard icon goes straight to the base style. The engine keeps a guarded pointer to the base
 * style, which icon was asked for and the layout direction, and caches the loaded icon in an
 * optional. install wraps the application's style once.
 */
#include "desktop/ui/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace {

// Asks the wrapped style for the icon at its first use and answers from it from then on.
class DeferredIconEngine final : public QIconEngine {
  public:
    DeferredIconEngine(QPointer<QStyle> style, QStyle::StandardPixmap which,
                       Qt::LayoutDirection direction)
        : style_(std::move(style)), which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The copy takes the cache with it, so a clone made after first use does not ask the style
    // again.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

  private:
    // The first call from any of the four overrides loads the icon and every later call returns
    // the cached one. If the base style has been destroyed by then, a null icon is cached and
    // nothing is drawn from then on.
    const QIcon& icon() {
        if (!icon_) {
            QStyleOption option;
            // The direction travels in the option so the base style picks the icon for the
            // direction the request was made with.
            option.direction = direction_;
            icon_ = style_ ? style_->standardIcon(which_, &option) : QIcon();
        }
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    std::optional<QIcon> icon_;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

void DeferredIconStyle::install() {
    // Without this check a second install would wrap the proxy in another proxy.
    if (!qobject_cast<DeferredIconStyle*>(QApplication::style()))
        QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Resolved now, in the order option, widget, application, because the engine keeps only this
    // value and not the caller's pointers.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QApplication::layoutDirection();
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, direction));
}
