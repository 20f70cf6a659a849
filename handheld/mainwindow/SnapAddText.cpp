#include "handheld/mainwindow/SnapAddText.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>

namespace SnapAddText {

namespace {

using CodePoints = QList<char32_t>;

// Every character that case folding maps onto another, with that other, grouped by the
// character they fold to and sorted; read once from Qt's Unicode tables.
const QHash<char32_t, QList<char32_t>>& caseClasses() {
    static const QHash<char32_t, QList<char32_t>> classes = [] {
        QHash<char32_t, QList<char32_t>> all;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                all[folded].append(c);
        }
        for (auto it = all.begin(); it != all.end(); ++it) {
            it->append(it.key());
            std::sort(it->begin(), it->end());
        }
        return all;
    }();
    return classes;
}

// The characters that may stand at a place of the typed text, in sort order: every character
// with the same case folding (Ä and ä; K, k and the Kelvin sign), else the character itself.
struct Choices {
    QVarLengthArray<char32_t, 4> characters;

    explicit Choices(char32_t typed) {
        const auto found = caseClasses().constFind(QChar::toCaseFolded(typed));
        if (found == caseClasses().cend())
            characters.append(typed);
        else
            characters.append(found->constData(), found->size());
    }
    char32_t first() const { return characters.front(); }
    bool contains(char32_t c) const { return characters.contains(c); }
    // The first choice above c; none when c is the last or above it.
    std::optional<char32_t> after(char32_t c) const {
        for (const char32_t choice : characters)
            if (choice > c)
                return choice;
        return std::nullopt;
    }
};

CodePoints codePoints(const QString& text) {
    CodePoints points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}

QString fromCodePoints(const CodePoints& points) {
    return QString::fromUcs4(points.constData(), points.size());
}

// The first places of name followed by the first choice of every later place of typed.
QString spelling(const CodePoints& name, qsizetype kept, char32_t next, const CodePoints& typed) {
    CodePoints result = name.first(kept);
    result.append(next);
    for (qsizetype i = kept + 1; i < typed.size(); ++i)
        result.append(Choices(typed[i]).first());
    return fromCodePoints(result);
}

} // namespace

bool completes(const QString& name, const QString& typed) {
    const CodePoints n = codePoints(name);
    const CodePoints t = codePoints(typed);
    if (n.size() < t.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!Choices(t[i]).contains(n[i]))
            return false;
    return true;
}

QString firstSpelling(const QString& typed) {
    CodePoints points = codePoints(typed);
    for (char32_t& c : points)
        c = Choices(c).first();
    return fromCodePoints(points);
}

std::optional<QString> nextSpellingAfter(const QString& name, const QString& typed) {
    const CodePoints n = codePoints(name);
    const CodePoints t = codePoints(typed);
    // The longest beginning of name that some spelling shares.
    qsizetype shared = 0;
    while (shared < t.size() && shared < n.size() && Choices(t[shared]).contains(n[shared]))
        ++shared;
    if (shared < t.size()) {
        // A name that ends there sorts before every spelling that goes on from it.
        if (shared == n.size())
            return spelling(n, shared, Choices(t[shared]).first(), t);
        // Otherwise the first choice above name's character at that place, if there is one.
        if (const std::optional<char32_t> next = Choices(t[shared]).after(n[shared]))
            return spelling(n, shared, *next, t);
    }
    // Else the last place before it where name has a choice that is not the last takes the
    // next choice instead; a later place would give a smaller spelling, so the search goes
    // backwards.
    for (qsizetype i = std::min(shared, t.size()) - 1; i >= 0; --i)
        if (const std::optional<char32_t> next = Choices(t[i]).after(n[i]))
            return spelling(n, i, *next, t);
    return std::nullopt;
}

} // namespace SnapAddText
