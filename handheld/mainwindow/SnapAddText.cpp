#include "handheld/mainwindow/SnapAddText.h"

#include <QList>

#include <array>

namespace SnapAddText {

namespace {

using CodePoints = QList<char32_t>;

bool isAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The characters that may stand at a place of the typed text, in sort order: both cases of an
// ASCII letter, else the character itself.
struct Choices {
    std::array<char32_t, 2> characters;
    int count;

    explicit Choices(char32_t typed) {
        if (isAsciiLetter(typed)) {
            const char32_t upper = typed & ~char32_t(0x20);
            characters = {upper, upper | char32_t(0x20)};
            count = 2;
        } else {
            characters = {typed, typed};
            count = 1;
        }
    }
    char32_t first() const { return characters[0]; }
    char32_t last() const { return characters[std::size_t(count - 1)]; }
    bool contains(char32_t c) const { return c == characters[0] || c == last(); }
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
        const Choices choices(t[shared]);
        for (int i = 0; i < choices.count; ++i)
            if (choices.characters[std::size_t(i)] > n[shared])
                return spelling(n, shared, choices.characters[std::size_t(i)], t);
    }
    // Else the last place before it where name has the upper case of a letter takes the lower
    // case instead; a later place would give a smaller spelling, so the search goes backwards.
    for (qsizetype i = std::min(shared, t.size()) - 1; i >= 0; --i) {
        const Choices choices(t[i]);
        if (choices.count == 2 && n[i] == choices.first())
            return spelling(n, i, choices.last(), t);
    }
    return std::nullopt;
}

} // namespace SnapAddText
