#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Pieces the two item forms share.
namespace ItemFormParts {

QLineEdit* textBox(QWidget* form, const QString& name, int maxLength);
// A drop-down box the user may also type into, at most one name's width of text.
QComboBox* comboBox(QWidget* form, const QString& name);
// The notes box: two lines high.
QPlainTextEdit* notesBox(QWidget* form);
// Puts a label and its field (spanning that many grid columns) on a row of the form's grid.
void addRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
            int span = 1);

} // namespace ItemFormParts
