/*
 * Reads a stored SHAPE command into its detail query, child name and grouping columns. Text that
 * does not begin with the word SHAPE is not a grouped command and gives nothing back; text that
 * does begin with it must fit the full form, or it throws db::DbError with the reason and the
 * text.
 */
#include "desktop/data/ShapeCommand.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

[[noreturn]] void unreadable(const QString& text, const QString& why) {
    throw db::DbError(SQLITE_ERROR,
                      QStringLiteral("The grouped command cannot be read (%1): %2").arg(why, text));
}

// A column of the BY list may stand in apostrophes, double quotes or brackets.
QString unquotedColumn(const QString& item) {
    const QString column = item.trimmed();
    if (column.size() >= 2) {
        const QChar first = column.front();
        const QChar last = column.back();
        // A single quote character on its own is left as it is, since it needs two characters to
        // count as a pair; "''" becomes empty and is refused by the caller.
        if ((first == QLatin1Char('\'') && last == QLatin1Char('\'')) ||
            (first == QLatin1Char('"') && last == QLatin1Char('"')) ||
            (first == QLatin1Char('[') && last == QLatin1Char(']')))
            return column.mid(1, column.size() - 2).trimmed();
    }
    return column;
}

} // namespace

std::optional<ShapeCommand> ShapeCommand::parse(const QString& text) {
    // \b keeps a longer word such as SHAPES from counting as a SHAPE command.
    static const QRegularExpression shape(QStringLiteral(R"(^\s*SHAPE\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The greedy capture runs to the last closing brace, so the detail query may hold braces of
    // its own. With "SHAPE {SELECT * FROM ShoppingLists} AS Items COMPUTE Items BY 'Store',
    // [Dept]" the result is the query inside the braces, the child name Items, and the columns
    // Store and Dept.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*SHAPE\s*\{(.*)\}\s*AS\s+(\w+)\s+COMPUTE\s+(\w+)\s+BY\s+(.+?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        unreadable(text, QStringLiteral("expected SHAPE {query} AS name COMPUTE name BY columns"));
    ShapeCommand command;
    command.detailSql = match.captured(1).trimmed();
    command.childName = match.captured(2);
    if (command.detailSql.isEmpty())
        unreadable(text, QStringLiteral("the detail query is empty"));
    // The names after AS and COMPUTE must agree, letter case ignored.
    if (match.captured(3).compare(command.childName, Qt::CaseInsensitive) != 0)
        unreadable(text, QStringLiteral("COMPUTE names another row set than AS"));
    for (const QString& item : match.captured(4).split(QLatin1Char(','))) {
        const QString column = unquotedColumn(item);
        // A trailing or doubled comma, as in "BY Store,", gives an empty item and so an error.
        if (column.isEmpty())
            unreadable(text, QStringLiteral("a grouping column is empty"));
        command.groupColumns.append(column);
    }
    return command;
}
