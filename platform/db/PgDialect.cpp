/*
 * Rewrites statements written for the file engine into the server's dialect by working on a token
 * list rather than on raw text. tokens splits the text so that joined rebuilds it exactly, and
 * meaningful gives the indexes of the non-space tokens, so that each step can look at neighbouring
 * words while blanks and comments stay where they are. translate renumbers `?` marks as `$n` and
 * hands CREATE TABLE to createTable. For other statements it quotes a column being added, names
 * subqueries in FROM, maps names through the given table, turns LIKE into ILIKE and finally
 * adjusts the order. Rewrites change a token's text or insert space tokens, so an index list from
 * meaningful must be rebuilt after an insert.
 */
#include "platform/db/PgDialect.h"

#include <QList>

#include <algorithm>

namespace db::PgDialect {

namespace {

// Mark is a `?` placeholder. Symbol covers numbers and single punctuation characters. Space also
// covers comments.
enum class Kind { Space, Word, Quoted, Literal, Mark, Symbol };

struct Token {
    Kind kind;
    QString text;
};

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordPart(QChar c) {
    // '$' may continue a word but never start one: "$1" reads as the symbol '$' and then the
    // number 1.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits a statement into words, quoted names, literals, marks and symbols; blanks and
// comments are kept as space so that the text joins back unchanged.
QList<Token> tokens(const QString& sql) {
    QList<Token> result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            result.append({Kind::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment stops before its newline, which the next round reads as space.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            result.append({Kind::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
            result.append({Kind::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote stands for one quote inside, so 'it''s' stays one literal.
                    // An unclosed quote runs to the end of the text.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            result.append(
                {c == QLatin1Char('"') ? Kind::Quoted : Kind::Literal, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(sql[i]))
                ++i;
            result.append({Kind::Word, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            // A number also takes letters and dots, so "3.14" or "1e5" is a single Symbol token.
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('.')))
                ++i;
            result.append({Kind::Symbol, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('?')) {
            // "?NNN" names its value by number, as the file engine reads it.
            ++i;
            while (i < n && sql[i].isDigit())
                ++i;
            // A lone '?' keeps the text "?" with no number after it.
            result.append({Kind::Mark, sql.mid(start, i - start)});
        } else {
            ++i;
            // Every other character, such as '(', ')', ',', ';' or '*', is its own one-character
            // Symbol, and the steps below compare these by text. "<=" is therefore two tokens.
            result.append({Kind::Symbol, QString(c)});
        }
    }
    return result;
}

QString quoted(const QString& name) {
    // Each inner double quote is doubled; for example, the name a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString unquoted(const QString& text) {
    // Strips the outer quotes and turns each doubled quote back into one.
    return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

bool is(const Token& token, const char* word) {
    // Only Word tokens match, and without regard to case, so a quoted "SELECT" is never taken as
    // the keyword.
    return token.kind == Kind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The indexes of the tokens that are not space.
QList<qsizetype> meaningful(const QList<Token>& list) {
    QList<qsizetype> result;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].kind != Kind::Space)
            result.append(i);
    return result;
}

QString joined(const QList<Token>& list) {
    QString text;
    for (const Token& token : list)
        text += token.text;
    return text;
}

QString nameOf(const Token& token) {
    return token.kind == Kind::Quoted ? unquoted(token.text) : token.text;
}

// CREATE TABLE name (columns): names keep their case, text declared COLLATE NOCASE becomes
// citext, bit becomes smallint, and the hidden row key is added.
QString createTable(QList<Token> list) {
    const QList<qsizetype> at = meaningful(list);
    // at[0] and at[1] are CREATE and TABLE, as isCreateTable checked before this is called. The
    // table name is therefore at index 2, or at 5 after IF NOT EXISTS.
    qsizetype k = 2;
    if (k + 2 < at.size() && is(list[at[k]], "IF") && is(list[at[k + 1]], "NOT") &&
        is(list[at[k + 2]], "EXISTS"))
        k += 3;
    // Without '(' right after the name, as in CREATE TABLE t AS SELECT, the statement is left as
    // written.
    if (k + 1 >= at.size() || list[at[k + 1]].text != QStringLiteral("("))
        return joined(list);
    list[at[k]].text = quoted(nameOf(list[at[k]]));
    int depth = 0;
    // True right after the outer '(' or a top-level comma, where a column name or a table
    // constraint begins.
    bool columnStart = false;
    bool hasRowKey = false;
    qsizetype closing = -1;
    static const QStringList constraints{QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                         QStringLiteral("CHECK"), QStringLiteral("FOREIGN"),
                                         QStringLiteral("CONSTRAINT")};
    for (qsizetype m = k + 1; m < at.size(); ++m) {
        Token& token = list[at[m]];
        if (token.text == QStringLiteral("(")) {
            ++depth;
            // Only the outer '(' starts a column. A nested one, as in varchar(10) or CHECK(...),
            // reaches depth 2 and clears the flag.
            columnStart = depth == 1;
            continue;
        }
        if (token.text == QStringLiteral(")")) {
            if (--depth == 0) {
                closing = at[m];
                break;
            }
            continue;
        }
        if (depth == 1 && token.text == QStringLiteral(",")) {
            columnStart = true;
            continue;
        }
        if (depth != 1)
            continue;
        if (columnStart) {
            columnStart = false;
            // A constraint word starts a table constraint rather than a column, so it is left
            // unquoted.
            if ((token.kind == Kind::Word &&
                 !constraints.contains(token.text, Qt::CaseInsensitive)) ||
                token.kind == Kind::Quoted) {
                const QString name = nameOf(token);
                // A column already named as the row key, in any letter case, means no key is added
                // at the end.
                hasRowKey = hasRowKey || name.compare(kRowKey, Qt::CaseInsensitive) == 0;
                token.text = quoted(name);
            }
            continue;
        }
        if (is(token, "bit")) {
            token.text = QStringLiteral("smallint");
        } else if (is(token, "varchar") || is(token, "nvarchar") || is(token, "char") ||
                   is(token, "text")) {
            // The type, its length if any, then COLLATE NOCASE.
            qsizetype next = m + 1;
            // next skips a length in parentheses. For varchar(20) COLLATE NOCASE, next lands on
            // COLLATE and last on NOCASE. Everything after varchar through NOCASE is then cleared,
            // leaving citext. For varchar(20) NOT NULL, last is ')', which leaves "text NOT NULL".
            if (next < at.size() && list[at[next]].text == QStringLiteral("(")) {
                while (next < at.size() && list[at[next]].text != QStringLiteral(")"))
                    ++next;
                ++next;
            }
            // Lengths are not enforced on the file; neither are they here.
            const bool noCase = next + 1 < at.size() && is(list[at[next]], "COLLATE") &&
                                is(list[at[next + 1]], "NOCASE");
            const qsizetype last = noCase ? next + 1 : next - 1;
            token.text = noCase ? QStringLiteral("citext") : QStringLiteral("text");
            for (qsizetype drop = at[m] + 1; drop <= at[last]; ++drop)
                list[drop].text.clear();
            // Resumes after the last token consumed, so the cleared tokens are not looked at
            // again.
            m = last;
        }
    }
    // The key goes inside the closing parenthesis: CREATE TABLE t (a int) gains a quoted key
    // column after "a" int, just before ')'. A column list that never closes gets none.
    if (closing >= 0 && !hasRowKey)
        list[closing].text = QStringLiteral(", ") + quoted(kRowKey) +
                             QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY)");
    return joined(list);
}

// Where the file sorts and groups of its own accord, the server is told to: nulls come first
// in a rising order (last in a falling one), as on the file, and a grouped query without an
// order gives its groups sorted, as the file's grouping does.
void orderAsOnTheFile(QList<Token>& list) {
    const QList<qsizetype> at = meaningful(list);
    // Only a SELECT is touched, and a compound query returns early below, keeping its order as
    // written.
    if (at.isEmpty() || !is(list[at[0]], "SELECT"))
        return;
    qsizetype orderBy = -1, groupBy = -1, clauseEnd = at.size();
    int depth = 0;
    for (qsizetype m = 0; m < at.size(); ++m) {
        const Token& token = list[at[m]];
        if (token.text == QStringLiteral("(")) {
            ++depth;
        } else if (token.text == QStringLiteral(")")) {
            --depth;
        } else if (depth == 0) {
            if (is(token, "UNION") || is(token, "INTERSECT") || is(token, "EXCEPT"))
                return;
            // orderBy and groupBy are indexes into `at` of the first term after BY. Only top-level
            // clauses count, so an ORDER BY inside parentheses, as in a subquery or a window, is
            // ignored.
            if (m + 1 < at.size() && is(list[at[m + 1]], "BY")) {
                if (is(token, "ORDER"))
                    orderBy = m + 2;
                else if (is(token, "GROUP"))
                    groupBy = m + 2;
            }
            // clauseEnd is the first top-level LIMIT, OFFSET, FOR or ';'. The BY lists end there,
            // and an added ORDER BY must go in front of it.
            if ((is(token, "LIMIT") || is(token, "OFFSET") || is(token, "FOR") ||
                 token.text == QStringLiteral(";")) &&
                clauseEnd == at.size())
                clauseEnd = m;
        }
    }
    // The terms of a BY list, each as its first and last index into `at`.
    auto terms = [&](qsizetype from) {
        QList<std::pair<qsizetype, qsizetype>> result;
        int level = 0;
        qsizetype start = from;
        // m runs one past the end so that the last term is closed. A term ends at a top-level
        // comma or at HAVING, ORDER, WINDOW or clauseEnd, so coalesce(a, b) stays one term.
        for (qsizetype m = from; m <= at.size(); ++m) {
            const bool end =
                m == at.size() || m == clauseEnd ||
                (level == 0 && (is(list[at[m]], "HAVING") || is(list[at[m]], "ORDER") ||
                                is(list[at[m]], "WINDOW")));
            if (end || (level == 0 && list[at[m]].text == QStringLiteral(","))) {
                if (m > start)
                    result.append({start, m - 1});
                start = m + 1;
                if (end)
                    break;
                continue;
            }
            if (list[at[m]].text == QStringLiteral("("))
                ++level;
            else if (list[at[m]].text == QStringLiteral(")"))
                --level;
        }
        return result;
    };
    if (orderBy >= 0) {
        for (const auto& [first, last] : terms(orderBy)) {
            bool hasNulls = false;
            for (qsizetype m = first; m <= last; ++m)
                hasNulls = hasNulls || is(list[at[m]], "NULLS");
            // A term that already names NULLS is left alone. ORDER BY a, b DESC becomes ORDER BY a
            // NULLS FIRST, b DESC NULLS LAST.
            if (!hasNulls)
                list[at[last]].text += is(list[at[last]], "DESC") ? QStringLiteral(" NULLS LAST")
                                                                  : QStringLiteral(" NULLS FIRST");
        }
    } else if (groupBy >= 0) {
        // With GROUP BY and no ORDER BY, the group terms become the order. GROUP BY a, b LIMIT 5
        // gets ORDER BY a NULLS FIRST, b NULLS FIRST put in front of LIMIT.
        QStringList order;
        for (const auto& [first, last] : terms(groupBy)) {
            QString term;
            // The term is copied over list indexes, so the blanks between its tokens are kept.
            for (qsizetype i = at[first]; i <= at[last]; ++i)
                term += list[i].text;
            order.append(term + QStringLiteral(" NULLS FIRST"));
        }
        const QString clause = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        // With no such end, the clause follows the last meaningful token, so a trailing comment
        // stays after it instead of swallowing it.
        if (clauseEnd < at.size())
            list[at[clauseEnd]].text.prepend(clause + QLatin1Char(' '));
        else
            list[at.last()].text += clause;
    }
}

// The file reads a subquery in FROM without a name; the server wants one: each such subquery
// is given a name of its own.
void nameSubqueries(QList<Token>& list) {
    static const QStringList clauseWords{
        QStringLiteral("WHERE"),   QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
        QStringLiteral("HAVING"),  QStringLiteral("LIMIT"),     QStringLiteral("OFFSET"),
        QStringLiteral("UNION"),   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("JOIN"),    QStringLiteral("INNER"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),        QStringLiteral("USING"),
        QStringLiteral("WINDOW"),  QStringLiteral("FOR")};
    QList<qsizetype> at = meaningful(list);
    int named = 0;
    for (qsizetype m = 1; m + 1 < at.size(); ++m) {
        // Only a '(' that follows FROM or JOIN and opens a SELECT is a subquery to name.
        if (list[at[m]].text != QStringLiteral("(") ||
            !(is(list[at[m - 1]], "FROM") || is(list[at[m - 1]], "JOIN")) ||
            !is(list[at[m + 1]], "SELECT"))
            continue;
        int depth = 0;
        qsizetype closing = m;
        for (; closing < at.size(); ++closing) {
            if (list[at[closing]].text == QStringLiteral("("))
                ++depth;
            else if (list[at[closing]].text == QStringLiteral(")") && --depth == 0)
                break;
        }
        // An unbalanced subquery ends the naming; later ones are left as they are.
        if (closing >= at.size())
            return;
        // A following quoted name, or any word that is not a clause word, is taken as an existing
        // name. This covers "(SELECT ...) s" as well as "AS s", since AS is such a word.
        const bool hasName =
            closing + 1 < at.size() &&
            (list[at[closing + 1]].kind == Kind::Quoted ||
             (list[at[closing + 1]].kind == Kind::Word &&
              !clauseWords.contains(list[at[closing + 1]].text, Qt::CaseInsensitive)));
        if (hasName)
            continue;
        // Kept as space, so that the later steps, which look at the other tokens only, see
        // the statement as it was.
        list.insert(at[closing] + 1,
                    {Kind::Space, QStringLiteral(" AS basketeer_subquery_%1").arg(++named)});
        // Names are numbered from 1 within each statement, so two unnamed subqueries differ. `at`
        // is rebuilt because the insert shifted every later list index.
        at = meaningful(list);
    }
}

} // namespace

// Adds column 1 as the last sort key. SELECT k, a FROM t becomes ... ORDER BY 1, and one with
// ORDER BY a LIMIT 9 becomes ORDER BY a , 1 LIMIT 9. Here clauseEnd indexes the token list itself,
// not `at`.
QString inKeyOrder(const QString& sql) {
    QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    int depth = 0;
    qsizetype clauseEnd = -1;
    bool ordered = false;
    for (qsizetype m = 0; m < at.size(); ++m) {
        const Token& token = list[at[m]];
        if (token.text == QStringLiteral("("))
            ++depth;
        else if (token.text == QStringLiteral(")"))
            --depth;
        else if (depth == 0 && is(token, "ORDER"))
            ordered = true;
        else if (depth == 0 && clauseEnd < 0 &&
                 (is(token, "LIMIT") || is(token, "OFFSET") || is(token, "FOR") ||
                  token.text == QStringLiteral(";")))
            clauseEnd = at[m];
    }
    // Rows that tie in the query's own order come in the order they were added, as on the
    // file.
    const QString order = ordered ? QStringLiteral(", 1") : QStringLiteral(" ORDER BY 1");
    if (clauseEnd >= 0)
        list[clauseEnd].text.prepend(order.trimmed() + QLatin1Char(' '));
    else
        list.append({Kind::Space, order});
    return joined(list);
}

// True only for a SELECT over one table with a top-level ORDER BY. A join, a comma or '(' in FROM,
// GROUP BY, DISTINCT or a compound query gives false.
bool ordersOneTable(const QString& sql) {
    const QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    if (at.isEmpty() || !is(list[at[0]], "SELECT"))
        return false;
    int depth = 0;
    bool ordered = false;
    bool inFrom = false;
    for (qsizetype m = 0; m < at.size(); ++m) {
        const Token& token = list[at[m]];
        if (token.text == QStringLiteral("(")) {
            ++depth;
            if (inFrom)
                return false;
        } else if (token.text == QStringLiteral(")")) {
            --depth;
        } else if (depth == 0) {
            if (is(token, "JOIN") || is(token, "GROUP") || is(token, "DISTINCT") ||
                is(token, "UNION") || is(token, "INTERSECT") || is(token, "EXCEPT") ||
                (inFrom && token.text == QStringLiteral(",")))
                return false;
            if (is(token, "FROM"))
                inFrom = true;
            else if (is(token, "WHERE") || is(token, "ORDER"))
                inFrom = false;
            ordered = ordered || is(token, "ORDER");
        }
    }
    return ordered;
}

bool isCreateTable(const QString& sql) {
    const QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    return at.size() >= 2 && is(list[at[0]], "CREATE") && is(list[at[1]], "TABLE");
}

bool changesSchema(const QString& sql) {
    const QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    // Only the first meaningful word is looked at, so a statement led by a comment still counts.
    return !at.isEmpty() &&
           (is(list[at[0]], "CREATE") || is(list[at[0]], "ALTER") || is(list[at[0]], "DROP"));
}

// A top-level '*' after SELECT, DISTINCT or a comma counts. t.* does not, since its '*' follows
// '.', and count(*) is nested.
bool selectsEveryColumn(const QString& sql) {
    const QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    int depth = 0;
    for (qsizetype m = 0; m < at.size(); ++m) {
        const Token& token = list[at[m]];
        if (token.text == QStringLiteral("("))
            ++depth;
        else if (token.text == QStringLiteral(")"))
            --depth;
        else if (depth == 0 && token.text == QStringLiteral("*") && m > 0 &&
                 (is(list[at[m - 1]], "SELECT") || is(list[at[m - 1]], "DISTINCT") ||
                  list[at[m - 1]].text == QStringLiteral(",")))
            return true;
    }
    return false;
}

QString translate(const QString& sql, const QHash<QString, QString>& names) {
    QList<Token> list = tokens(sql);
    const QList<qsizetype> at = meaningful(list);
    // A bare mark takes the number after the highest so far; "?3" keeps its own, as on the file.
    int mark = 0;
    for (Token& token : list) {
        if (token.kind != Kind::Mark)
            continue;
        bool numbered = false;
        const int number = token.text.mid(1).toInt(&numbered);
        if (numbered && number > 0) {
            mark = std::max(mark, number);
            token.text = QLatin1Char('$') + QString::number(number);
        } else {
            token.text = QLatin1Char('$') + QString::number(++mark);
        }
    }
    if (at.size() >= 2 && is(list[at[0]], "BEGIN") && is(list[at[1]], "IMMEDIATE"))
        list[at[1]].text.clear();
    // createTable gets the renumbered list and its result is returned at once. Names in CREATE
    // TABLE are therefore not mapped through names, and LIKE there is left as written.
    if (isCreateTable(sql))
        return createTable(list);
    // ALTER TABLE t ADD [COLUMN] name: the new column keeps its letter case.
    if (at.size() >= 5 && is(list[at[0]], "ALTER") && is(list[at[1]], "TABLE")) {
        for (qsizetype m = 3; m + 1 < at.size(); ++m) {
            if (!is(list[at[m]], "ADD"))
                continue;
            qsizetype name = m + 1;
            // COLUMN is skipped only when a token follows it; otherwise COLUMN itself is taken as
            // the name.
            if (is(list[at[name]], "COLUMN") && name + 1 < at.size())
                ++name;
            list[at[name]].text = quoted(nameOf(list[at[name]]));
            list[at[name]].kind = Kind::Literal; // settled: not looked up below
            break;
        }
    }
    nameSubqueries(list);
    for (qsizetype i = 0; i < list.size(); ++i) {
        Token& token = list[i];
        if (is(token, "LIKE")) {
            // The file's LIKE ignores letter case by default; ILIKE does the same on the server.
            token.text = QStringLiteral("ILIKE");
        } else if (is(token, "_rowid_")) {
            // Only a bare word _rowid_, in any case, is mapped to the server's row key column.
            token.text = kRowKey;
        } else if (token.kind == Kind::Word || token.kind == Kind::Quoted) {
            // Lookups use the lower-cased name, so the map works only with lower-case keys. A word
            // with no entry, keywords included, stays as written, and a found name is written
            // quoted to keep its case.
            const auto found = names.constFind(nameOf(token).toLower());
            if (found != names.constEnd())
                token.text = quoted(*found);
        }
    }
    // The order is adjusted last, on the renamed tokens, so group terms copied into an added ORDER
    // BY carry the mapped names.
    orderAsOnTheFile(list);
    return joined(list);
}

} // namespace db::PgDialect
