/*
 * Lists a page's non-empty texts in reading order, by top and then by left.
 */
#include "desktop/report/ReportDocument.h"

#include <algorithm>

QStringList ReportPage::texts() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            texts.push_back(&item);
    // The stable sort keeps texts at the same place in painting order.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return a->place.top() != b->place.top() ? a->place.top() < b->place.top()
                                                : a->place.left() < b->place.left();
    });
    QStringList result;
    for (const PageItem* item : texts)
        result.append(item->text);
    return result;
}
