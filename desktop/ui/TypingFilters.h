#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The typing rules of the item forms and the add box, attached to a box once.
namespace TypingFilters {

// Every change the user makes to the box's text (typing, pasting) removes single and double
// quotes, "#" and "*" at once; when something was removed, the caret goes to the end. A text
// the program puts there (an existing store or department chosen or preset) is kept as it is,
// so that it still names that store or department.
void stripSpecialChars(QLineEdit* box);
// The same, each time a key is released in the drop-down box (not when the text is set). The
// box itself receives the user's keys and hands them to its line edit directly, past any
// filter there, so the rule watches the box as well as its line edit.
void stripSpecialCharsOnKeyRelease(QComboBox* box);
// Notes: every change cuts the text to its first 50 characters and then strips it.
void notes(QPlainTextEdit* box);

} // namespace TypingFilters
