#include "tests/desktop/report/ReportTexts.h"

#include <QProcess>

#include <algorithm>
#include <map>

QStringList pageLines(const ReportPage& page) {
    std::map<int, std::vector<const PageItem*>> rows;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text)
            rows[item.place.top()].push_back(&item);
    QStringList lines;
    for (auto& [top, items] : rows) {
        std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
            return a->place.left() < b->place.left();
        });
        QStringList texts;
        for (const PageItem* item : items)
            texts.append(item->text);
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

QString pdfText(const QString& pdfFile) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
