/*
 * Builds the stored connection string from a database path, quoting the path when plain text would
 * not read back as one value. It also reads a key's value back by scanning the "key=value" pairs
 * separated by semicolons.
 */
#include "desktop/data/ConnectionString.h"

namespace {

// Quotes are needed when the value holds ';', starts with a quote, or has outer blanks that the
// unquoted reader would trim away.
bool needsQuotes(const QString& value) {
    return value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"')) ||
           value.startsWith(QLatin1Char('\'')) || value != value.trimmed();
}

} // namespace

QString jetConnectionString(const QString& databasePath) {
    QString source = databasePath;
    if (needsQuotes(source))
        source = QLatin1Char('"') + source.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                 QLatin1Char('"');
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + source +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}

QString connectionStringValue(const QString& connectionString, const QString& key) {
    const QString& text = connectionString;
    const qsizetype length = text.size();
    qsizetype at = 0;
    while (at < length) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), at);
        if (equals < 0)
            break;
        // The name is whatever lies between the last separator and the next '=', with blanks
        // trimmed.
        const QString name = text.mid(at, equals - at).trimmed();
        at = equals + 1;
        while (at < length && text[at] == QLatin1Char(' '))
            ++at;
        QString value;
        // Inside a quoted value a doubled quote stands for one quote. Anything after the closing
        // quote, up to the next ';', is skipped.
        if (at < length && (text[at] == QLatin1Char('"') || text[at] == QLatin1Char('\''))) {
            const QChar quote = text[at++];
            while (at < length) {
                if (text[at] == quote) {
                    if (at + 1 < length && text[at + 1] == quote) {
                        value += quote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += text[at++];
            }
            const qsizetype separator = text.indexOf(QLatin1Char(';'), at);
            at = separator < 0 ? length : separator + 1;
        } else {
            // An unquoted value runs to the next ';' or to the end of the text, with blanks
            // trimmed.
            const qsizetype separator = text.indexOf(QLatin1Char(';'), at);
            const qsizetype end = separator < 0 ? length : separator;
            value = text.mid(at, end - at).trimmed();
            at = end + 1;
        }
        // The first pair whose name matches wins, so a repeated key keeps its first value.
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
