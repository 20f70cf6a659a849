/*
 * Holds a .reg-style text file as a list of lines and edits those lines in place, so lines it
 * cannot parse survive a save. keyLine and keyEnd bound a key's section, from its header up to the
 * next header. valueLine finds a named value inside that section, and valueBytes and setDword read
 * and write through it. Keys and value names match without regard to case. Changes stay in memory
 * until save writes the whole list.
 */
#include "platform/registry/RegistryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace platform {

namespace {

QString header(const QString& keyPath) { return u'[' + keyPath + u']'; }

bool isHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just added before each quote.
QString escapedName(const QString& name) {
    return QString(name).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

const QRegularExpression& valuePattern() {
    // Group 1 is the quoted name, which may hold escaped characters; group 2 is everything after
    // the equals sign. Lines without a quoted name never match.
    static const QRegularExpression pattern(QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=\s*(.*)$)re"));
    return pattern;
}

// Each backslash is dropped and the character after it kept; a lone backslash at the end stays.
QString unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Gives the raw bytes of a value: a dword as four little-endian bytes, a hex list byte by byte,
// and a quoted string as UTF-16 with a two-byte terminator.
std::optional<QByteArray> parseData(const QString& data) {
    const QString text = data.trimmed();
    if (text.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const quint32 value = text.mid(6).toUInt(&ok, 16);
        // "dword:" plus exactly eight hex digits makes 14 characters, so a short form such as
        // "dword:b" is refused.
        if (!ok || text.size() != 14)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((value >> (8 * i)) & 0xff);
        return bytes;
    }
    if (text.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = text.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        QByteArray bytes;
        // Everything after the first colon is read, so typed forms such as "hex(7):" work too;
        // empty parts are skipped, so a trailing comma is harmless.
        for (const QString& part : text.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint byte = part.trimmed().toUInt(&ok, 16);
            if (!ok || byte > 0xff)
                return std::nullopt;
            bytes.append(char(byte));
        }
        return bytes;
    }
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        const QString value = unescaped(text.mid(1, text.size() - 2));
        // UTF-16 code units in host byte order: "ab" gives four bytes, and six with the
        // terminator.
        QByteArray bytes(reinterpret_cast<const char*>(value.utf16()), value.size() * 2);
        bytes.append(2, '\0');
        return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<RegistryFile> RegistryFile::load(const QString& path) {
    RegistryFile file;
    // A missing file is an empty registry rather than a failure, so the first save creates it.
    if (!QFileInfo::exists(path))
        return file;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(in.readAll());
    file.lines_ = text.split(u'\n');
    for (QString& line : file.lines_)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // Trailing blank lines are dropped, so the single newline save adds does not pile up over
    // repeated loads and saves.
    while (!file.lines_.isEmpty() && file.lines_.last().isEmpty())
        file.lines_.removeLast();
    return file;
}

bool RegistryFile::save(const QString& path) const {
    // A file marked read-only stays as it is, even for a user (root) the system would let
    // write it; QSaveFile would otherwise replace it.
    const QFileInfo info(path);
    if (info.exists() && (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable()))
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QStringList lines = lines_;
    // The comment line is added only when the first line is not already a comment, so repeated
    // saves add it once.
    if (lines.isEmpty() || !lines.first().startsWith(u';'))
        lines.prepend(QStringLiteral("; Basketeer handheld registry"));
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    // QSaveFile replaces the target only when every write succeeded; otherwise the old file stays.
    return out.commit();
}

int RegistryFile::keyLine(const QString& keyPath) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].trimmed().compare(header(keyPath), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One past the last line of the section: the index of the next header, or the line count.
int RegistryFile::keyEnd(int line) const {
    int end = line + 1;
    while (end < lines_.size() && !isHeader(lines_[end]))
        ++end;
    return end;
}

bool RegistryFile::hasKey(const QString& keyPath) const { return keyLine(keyPath) >= 0; }

void RegistryFile::addKey(const QString& keyPath) {
    if (hasKey(keyPath))
        return;
    // A blank line separates the new section from the one before it.
    if (!lines_.isEmpty())
        lines_.append(QString());
    lines_.append(header(keyPath));
}

int RegistryFile::valueLine(const QString& keyPath, const QString& name) const {
    const int start = keyLine(keyPath);
    if (start < 0)
        return -1;
    const int end = keyEnd(start);
    // The search stays inside the key's section, so a value of the same name under another key is
    // never found.
    for (int i = start + 1; i < end; ++i) {
        const QRegularExpressionMatch match = valuePattern().match(lines_[i]);
        if (match.hasMatch() && unescaped(match.captured(1)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QByteArray> RegistryFile::valueBytes(const QString& keyPath,
                                                   const QString& name) const {
    const int line = valueLine(keyPath, name);
    if (line < 0)
        return std::nullopt;
    // A line found but not parsable also gives nothing.
    return parseData(valuePattern().match(lines_[line]).captured(2));
}

void RegistryFile::setDword(const QString& keyPath, const QString& name, quint32 value) {
    addKey(keyPath);
    // For example, 11 gives "dword:0000000b": eight digits, base 16, padded with zeros.
    const QString text = QStringLiteral("\"%1\"=dword:%2")
                             .arg(escapedName(name))
                             .arg(value, 8, 16, QLatin1Char('0'));
    const int line = valueLine(keyPath, name);
    if (line >= 0) {
        // The whole line is replaced, whatever form of data it held before.
        lines_[line] = text;
        return;
    }
    int end = keyEnd(keyLine(keyPath));
    // The new value goes after the last non-blank line of the section, so the blank line before
    // the next header stays in place.
    while (end > 0 && lines_[end - 1].trimmed().isEmpty())
        --end;
    lines_.insert(end, text);
}

} // namespace platform
