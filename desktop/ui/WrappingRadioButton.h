#pragma once

#include <QRadioButton>

// An option button whose caption wraps onto further lines within the button's width, as the
// long captions of the set-up window need; the text stays the caption as given.
class WrappingRadioButton final : public QRadioButton {
    Q_OBJECT
  public:
    WrappingRadioButton(const QString& text, QWidget* parent);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole button takes the click: the style's own test looks for one line of caption
    // centred in the button, which is not where the wrapped caption and the indicator are
    // drawn, so a click on either was lost.
    bool hitButton(const QPoint& pos) const override;

  private:
    QRect textRect() const;
};
