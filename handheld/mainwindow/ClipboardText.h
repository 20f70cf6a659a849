#pragma once

#include <QList>
#include <QString>

class CShopApp;
class QAbstractItemModel;

// Copy List: the needed rows of the shown list as plain text on the clipboard, one line per
// row, so that the list can be pasted into a message or a note.
namespace ClipboardText {

// The texts of one list row as the list shows them.
struct ShownRow {
    QString quantity;
    QString unit;
    QString item;
    QString dept;
};

inline const QString kCannotOpen = QStringLiteral("Cannot open the Clipboard");
inline const QString kCannotEmpty = QStringLiteral("Cannot empty the Clipboard");
inline const QString kCannotSet = QStringLiteral("Unable to set Clipboard data");

// The Q, Unit, Item and Dept cells of every item row of the main window's list (store headings
// left out), top to bottom; no rows when the list has no item columns.
QList<ShownRow> shownRows(const QAbstractItemModel& list);

// "2 pkg Milk (Dairy)\r\n" for each row whose Q text is a whole number of 1 or more, in the
// rows' order; nothing else (no heading, no total).
QString textOf(const QList<ShownRow>& rows);

// Opens, empties, fills and closes the clipboard through the application's clipboard service;
// a step that fails is named in a message box. True when the text is on the clipboard.
bool putOnClipboard(CShopApp& app, const QString& text);

// The whole command: the text of the shown list put on the clipboard.
bool copyList(CShopApp& app, const QAbstractItemModel& list);

} // namespace ClipboardText
