#include "desktop/ui/TypingFilters.h"

#include "desktop/data/FieldRoutines.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

void applyStripped(QLineEdit* box) {
    const QString stripped = StripSpecialChars(box->text());
    if (stripped == box->text())
        return;
    box->setText(stripped);
    box->end(false);
}

class KeyReleaseFilter : public QObject {
  public:
    explicit KeyReleaseFilter(QLineEdit* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // While the box offers a completion (the completed part selected), the text is a
        // stored department being chosen, not typed; stripping it would drop the selection
        // and run the next keys into the middle of the name.
        if (event->type() == QEvent::KeyRelease && !box_->hasSelectedText())
            applyStripped(box_);
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
};

} // namespace

namespace TypingFilters {

void stripSpecialChars(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { applyStripped(box); });
}

void stripSpecialCharsOnKeyRelease(QComboBox* box) {
    auto* filter = new KeyReleaseFilter(box->lineEdit());
    box->installEventFilter(filter);
    box->lineEdit()->installEventFilter(filter);
}

void notes(QPlainTextEdit* box) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        const QString kept = StripSpecialChars(text.left(ItemFields::kNotesLength));
        if (kept == text)
            return;
        box->setPlainText(kept);
        box->moveCursor(QTextCursor::End);
    });
}

} // namespace TypingFilters
