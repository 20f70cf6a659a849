/*
 * Makes the widgets the item forms build themselves from: capped text boxes, typeable drop-downs,
 * the notes box and labelled grid rows. Each factory parents the widget to the form and sets its
 * object name. addRow then places the widget with its caption.
 */
#include "desktop/ui/ItemFormParts.h"

#include "desktop/data/FieldRoutines.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ItemFormParts {

QLineEdit* textBox(QWidget* form, const QString& name, int maxLength) {
    auto* box = new QLineEdit(form);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QComboBox* comboBox(QWidget* form, const QString& name) {
    auto* box = new QComboBox(form);
    box->setObjectName(name);
    // The box is editable, but NoInsert keeps typed text out of the drop-down list. The typed text
    // is capped at the name length.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(ItemFields::kNameLength);
    box->setMinimumContentsLength(16);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QPlainTextEdit* notesBox(QWidget* form) {
    auto* box = new QPlainTextEdit(form);
    box->setObjectName(QStringLiteral("txtItemDetail"));
    // Tab moves to the next field instead of typing a tab into the notes.
    box->setTabChangesFocus(true);
    const int line = QFontMetrics(box->font()).lineSpacing();
    // Two line spacings, plus the frame top and bottom, plus 8 pixels. For example, a line spacing
    // of 16 and a frame of 1 give 42.
    box->setFixedHeight(2 * line + 2 * box->frameWidth() + 8);
    return box;
}

void addRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
            int span) {
    // The buddy lets the label's shortcut move focus to the field. The caption sits in the given
    // column and the field starts one column to its right.
    auto* caption = new QLabel(label, field->parentWidget());
    caption->setBuddy(field);
    grid->addWidget(caption, row, column, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(field, row, column + 1, 1, span);
}

} // namespace ItemFormParts
