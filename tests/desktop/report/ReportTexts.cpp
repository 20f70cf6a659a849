/*
 * Helpers that turn laid-out report pages, or PDF files written from them, into text and images
 * that tests can compare. pageLines groups a page's text items into rows by the exact top of their
 * place, top to bottom, and orders each row left to right; documentLines runs it over every page
 * in turn. wrappedAtSpaces and itemsBetween check wrapped notes against rules of their own. The
 * PDF helpers run the command-line tools pdftotext, pdfinfo and pdftoppm through output, which
 * gives an empty string when a tool fails, so a missing tool shows as empty text, an empty title
 * or a null image.
 */
#include "tests/desktop/report/ReportTexts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

QStringList pageLines(const ReportPage& page) {
    // The map keys rows on the exact top and iterates in ascending order. Items one twip apart
    // therefore fall on separate lines.
    std::map<int, std::vector<const PageItem*>> rows;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text)
            rows[item.place.top()].push_back(&item);
    QStringList lines;
    for (auto& [top, items] : rows) {
        // A stable sort keeps page order for items that share a left edge.
        std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
            return a->place.left() < b->place.left();
        });
        QStringList texts;
        for (const PageItem* item : items)
            texts.append(item->text);
        // The "|" join gives the form the tests expect, such as "1|box|Tea|Drinks
        // #1|$4.00|$4.00|0".
        lines.append(texts.join(QLatin1Char('|')));
    }
    return lines;
}

QStringList documentLines(const ReportDocument& document) {
    QStringList lines;
    for (const ReportPage& page : document.pages)
        lines += pageLines(page);
    return lines;
}

::testing::AssertionResult wrappedAtSpaces(const std::vector<const PageItem*>& lines,
                                           const QString& text, int width) {
    // With no lines there is nothing to join or measure, so this fails at once.
    if (lines.empty())
        return ::testing::AssertionFailure() << "no lines";
    QStringList texts;
    for (const PageItem* line : lines)
        texts.append(line->text);
    // Joined by single spaces, the lines must give back the text exactly, so each break stands in
    // for exactly one space.
    if (texts.join(QLatin1Char(' ')) != text)
        return ::testing::AssertionFailure()
               << "the lines [" << texts.join("/").toStdString() << "] are not the text";
    // Every line is measured in the first line's font.
    const QFontMetricsF metrics(lines.front()->font.toQFont());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i]->text;
        if (metrics.horizontalAdvance(line) > width)
            return ::testing::AssertionFailure()
                   << "\"" << line.toStdString() << "\" is wider than " << width;
        if (i + 1 == lines.size())
            break;
        // section(' ', 0, 0) takes the next line up to its first space. If this line, a space and
        // that word still fit the width, the wrap broke too early.
        const QString next = lines[i + 1]->text.section(QLatin1Char(' '), 0, 0);
        if (metrics.horizontalAdvance(line + QLatin1Char(' ') + next) <= width)
            return ::testing::AssertionFailure()
                   << "\"" << line.toStdString() << "\" could have taken \"" << next.toStdString()
                   << "\"";
        // bottom() is the last row inside the place. The next line must start exactly one past it,
        // with no gap and no overlap.
        if (lines[i + 1]->place.top() != lines[i]->place.bottom() + 1)
            return ::testing::AssertionFailure()
                   << "\"" << lines[i + 1]->text.toStdString() << "\" does not stand right below \""
                   << line.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::vector<const PageItem*> itemsBetween(const ReportPage& page, int top, int bottom) {
    std::vector<const PageItem*> items;
    // A top counts when it lies in [top, bottom); the bottom edge is excluded.
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text && item.place.top() >= top &&
            item.place.top() < bottom)
            items.push_back(&item);
    // Sorting only by top keeps items that share a height in page order.
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        return a->place.top() < b->place.top();
    });
    return items;
}

namespace {

QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The wait is 60 seconds. A timeout or a nonzero exit gives an empty string, and stderr is
    // never read.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& pdfFile) {
    // "-layout" keeps each row's columns on one line, and "-" sends the text to stdout; the tests
    // split this output into pages at form feeds.
    return output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, "-"});
}

QString pdfTitle(const QString& pdfFile) {
    // mid(6) drops the six characters of "Title:". With no such line, or when pdfinfo fails, the
    // result is empty.
    for (const QString& line : output(QStringLiteral("pdfinfo"), {pdfFile}).split('\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

QImage pdfPage(const QString& pdfFile, int dpi, int page) {
    // The temporary folder is deleted when the function returns, but only after the image has been
    // loaded from it.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // Passing the same number to -f and -l renders a single page, and -singlefile names it prefix
    // + ".png". The tool's output is ignored: if rendering fails, loading the missing file gives a
    // null image.
    output(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
            QStringLiteral("-l"), QString::number(page), "-png", "-singlefile", pdfFile, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}
