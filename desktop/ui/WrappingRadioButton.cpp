/*
 * Lays out and paints a radio button whose caption wraps to the right of the indicator. textRect()
 * gives the caption's area, and both sizeHint() and paintEvent() use it, so the height the button
 * asks for matches the text it draws.
 */
#include "desktop/ui/WrappingRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {}

QRect WrappingRadioButton::textRect() const {
    // The caption starts after the indicator's width plus the style's gap between indicator and
    // label, and runs to the button's right edge.
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
    return rect().adjusted(indicator + spacing, 0, 0, 0);
}

QSize WrappingRadioButton::sizeHint() const {
    // The area is made 10000 pixels taller so that only the wrapped text sets the bound, not the
    // button's present height; the height never falls below a plain radio button's.
    const QRect bounds =
        fontMetrics().boundingRect(textRect().adjusted(0, 0, 0, 10000), Qt::TextWordWrap, text());
    return {width(), std::max(bounds.height(), QRadioButton::sizeHint().height())};
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator at the first line, the caption wrapped beside it.
    option.text.clear();
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    // The style draws only the indicator, in a rectangle one line high, so it sits beside the
    // caption's first line instead of being centred down the whole button.
    option.rect.setHeight(std::max(indicator, fontMetrics().height()));
    painter.drawControl(QStyle::CE_RadioButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(textRect(), Qt::TextWordWrap, text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
