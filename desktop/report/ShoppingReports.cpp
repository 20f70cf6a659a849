/*
 * Defines three banded reports, a normal and a condensed shopping list and a master catalog, with
 * every place given in twips. It also reads their rows from the grouped result sets of
 * DataEnvironment1. name and fromName map each ReportKind to a fixed name and back. definition
 * builds a kind's bands and sets its name, caption and title. read opens the matching grouping
 * result set and copies each group with its child rows into ReportData, which ReportLayouter then
 * lays out with the definition. The small builders fill in a ReportElement with only the members
 * each kind of element uses.
 */
#include "desktop/report/ShoppingReports.h"

#include "desktop/data/DataEnvironment1.h"
#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace {

using Kind = ReportElement::Kind;

const QColor kHeaderGrey(224, 224, 224);
const QColor kNotesGrey(128, 128, 128);
// The grey bar under a store's name.
const QRect kHeaderBarPlace(15, 225, 7860, 120);

ReportFont titleFont() {
    return ReportFont{QStringLiteral("Times New Roman"), 15.75, true, false};
}

ReportFont storeFont() {
    return ReportFont{QStringLiteral("Arial"), 11.25, true, true};
}

// Only bold differs from a default ReportFont; family and size stay at ReportFont's defaults.
ReportFont bold() {
    ReportFont font;
    font.bold = true;
    return font;
}

ReportElement label(QRect place, const QString& text, ReportFont font = {},
                    Qt::Alignment alignment = Qt::AlignLeft) {
    ReportElement element;
    element.kind = Kind::Label;
    element.place = place;
    element.text = text;
    element.font = std::move(font);
    element.alignment = alignment;
    return element;
}

ReportElement field(QRect place, const QString& column, ReportFont font = {},
                    Qt::Alignment alignment = Qt::AlignLeft,
                    ReportFormat format = ReportFormat::AsStored) {
    // A field is built as a label whose text names the data column to fill in, and only its kind
    // and format differ.
    ReportElement element = label(place, column, std::move(font), alignment);
    element.kind = Kind::Field;
    element.format = format;
    return element;
}

ReportElement money(QRect place, const QString& column) {
    return field(place, column, {}, Qt::AlignLeft, ReportFormat::Money);
}

// The item's notes: italic grey text that wraps and grows downward.
ReportElement notes() {
    ReportFont italic;
    italic.italic = true;
    ReportElement element =
        field(QRect(2025, 240, 5910, 240), QStringLiteral("ItemNameDetail"), italic);
    element.colour = kNotesGrey;
    // The layouter wraps a growing text within its 5910-twip width, and the extra lines make the
    // detail band taller.
    element.canGrow = true;
    return element;
}

ReportElement shape(Kind kind, QRect place, QColor colour = Qt::black) {
    ReportElement element;
    element.kind = kind;
    element.place = place;
    element.colour = colour;
    return element;
}

// The grey bar under the store's name, and the square for ticking an item off by hand.
ReportElement headerBar() {
    return shape(Kind::FilledRectangle, kHeaderBarPlace, kHeaderGrey);
}

// The coupon column's caption ends where the grey bar ends, so that it never overhangs it.
ReportElement couponCaption(int top, int height) {
    // The bar runs from 15 to 7875, so the caption spans 7335 to 7875 and is right-aligned against
    // the bar's end.
    const int width = 540;
    return label(
        QRect(kHeaderBarPlace.left() + kHeaderBarPlace.width() - width, top, width, height),
        QStringLiteral("Cpn?"), {}, Qt::AlignRight);
}

ReportElement tickBox() {
    // A 150-twip square, 30 twips below the band's top, drawn with shape's default black.
    return shape(Kind::Box, QRect(105, 30, 150, 150));
}

ReportBand pageFooter(int height) {
    ReportElement number;
    number.kind = Kind::PageNumber;
    // The number spans 0 to 7875, the bar's right edge, and is centred across it; the layouter
    // fills in the placeholders.
    number.place = QRect(0, 120, 7875, 240);
    number.text = QStringLiteral("Page %1 of %2");
    number.alignment = Qt::AlignHCenter;
    return ReportBand{height, {number}};
}

ReportBand estimatedTotal() {
    ReportElement sum = field(QRect(6510, 30, 1380, 210), QStringLiteral("subtotal"), bold(),
                              Qt::AlignLeft, ReportFormat::Money);
    // Built as a Money field on subtotal and then turned into a Sum, so it keeps that column, its
    // bold font and its money format.
    sum.kind = Kind::Sum;
    return ReportBand{
        360,
        {label(QRect(5235, 30, 1200, 180), QStringLiteral("Estimated total:"), {}, Qt::AlignRight),
         sum}};
}

ReportDefinition shoppingListNormal() {
    ReportDefinition report;
    report.reportHeader = {
        480, {label(QRect(15, 15, 1995, 450), QStringLiteral("Shopping List"), titleFont())}};
    report.groupHeader = {405,
                          {headerBar(),
                           field(QRect(0, 30, 2520, 270), QStringLiteral("Store"), storeFont()),
                           couponCaption(90, 240)}};
    // The band is 495 twips tall: the item's line takes 240, and the notes start at 240 and end at
    // 480.
    report.detail = {
        495,
        {tickBox(), field(QRect(360, 0, 510, 240), QStringLiteral("QtyToBuy"), {}, Qt::AlignRight),
         field(QRect(915, 0, 1080, 240), QStringLiteral("UnitOfPurchase")),
         field(QRect(2025, 0, 1890, 240), QStringLiteral("ItemName"), bold()),
         field(QRect(3945, 0, 1440, 240), QStringLiteral("Dept")),
         money(QRect(5415, 0, 1020, 240), QStringLiteral("Price")),
         money(QRect(6495, 0, 1080, 240), QStringLiteral("subtotal")),
         field(QRect(7605, 0, 360, 240), QStringLiteral("Coupon")), notes()}};
    // A group footer with no elements only leaves a 60-twip gap after each store.
    report.groupFooter = {60, {}};
    report.pageFooter = pageFooter(360);
    report.reportFooter = estimatedTotal();
    return report;
}

ReportDefinition shoppingListCondensed() {
    ReportDefinition report;
    report.reportHeader = {
        390, {label(QRect(15, 15, 1995, 360), QStringLiteral("Shopping List"), titleFont())}};
    report.groupHeader = {
        345,
        {headerBar(), field(QRect(0, 30, 2520, 270), QStringLiteral("Store"), storeFont()),
         label(QRect(5385, 135, 840, 210), QStringLiteral("Price Per")),
         label(QRect(6465, 135, 840, 210), QStringLiteral("Subtotal")), couponCaption(135, 210)}};
    // No notes element, so every item fits on a single 255-twip line and the detail band never
    // grows.
    report.detail = {
        255,
        {tickBox(), field(QRect(300, 0, 510, 240), QStringLiteral("QtyToBuy"), {}, Qt::AlignRight),
         field(QRect(915, 0, 1080, 240), QStringLiteral("UnitOfPurchase")),
         field(QRect(2025, 0, 1890, 240), QStringLiteral("ItemName"), bold()),
         field(QRect(3945, 0, 1440, 240), QStringLiteral("Dept")),
         money(QRect(5415, 0, 1020, 240), QStringLiteral("Price")),
         money(QRect(6495, 0, 1110, 240), QStringLiteral("subtotal")),
         field(QRect(7635, 0, 300, 240), QStringLiteral("Coupon"))}};
    report.groupFooter = {60, {}};
    report.pageFooter = pageFooter(120);
    report.reportFooter = estimatedTotal();
    return report;
}

// No subtotal or coupon column and no sum: the report footer is an empty 360-twip band, and the
// store's name is placed at the bar's right end in the default font.
ReportDefinition masterCatalog() {
    ReportDefinition report;
    report.reportHeader = {
        480, {label(QRect(15, 15, 2925, 450), QStringLiteral("Master Catalog"), titleFont())}};
    report.groupHeader = {
        405, {headerBar(), field(QRect(6435, 30, 1440, 240), QStringLiteral("Store"))}};
    report.detail = {
        525,
        {tickBox(),
         field(QRect(315, 0, 570, 240), QStringLiteral("QtyToBuy"), {}, Qt::AlignHCenter),
         field(QRect(915, 0, 1080, 240), QStringLiteral("UnitOfPurchase")),
         field(QRect(2025, 0, 1890, 240), QStringLiteral("ItemName"), bold()),
         field(QRect(3945, 0, 1440, 240), QStringLiteral("Dept")),
         money(QRect(5415, 0, 1020, 240), QStringLiteral("Price")), notes()}};
    report.groupFooter = {60, {}};
    report.pageFooter = pageFooter(120);
    report.reportFooter = {360, {}};
    return report;
}

// Every group row of an open grouped result set, each with its child rows under childName.
// The result set is left after its last group.
ReportData groupedRows(ResultSet& groups, const QString& childName) {
    // Rejected before any row is read, as a misuse error.
    if (!groups.isGrouped())
        throw db::DbError(SQLITE_MISUSE, QStringLiteral("A report needs grouped rows."));
    QStringList groupColumns;
    for (int column = 0; column < groups.fieldCount(); ++column)
        groupColumns.append(groups.fieldName(column));
    // Until a group is read the detail columns are unknown; when there are no groups the data has
    // none.
    ReportData data(groupColumns, {});
    bool first = true;
    for (groups.moveFirst(); !groups.isEof(); groups.moveNext()) {
        const ChildRows rows = groups.child(childName);
        if (first) {
            // The first group's child rows name the detail columns.
            QStringList detailColumns;
            for (int column = 0; column < rows.fieldCount(); ++column)
                detailColumns.append(rows.fieldName(column));
            // Nothing has been added yet, so replacing the data loses nothing.
            data = ReportData(groupColumns, detailColumns);
            first = false;
        }
        // The group's key is the value of each group column, in column order.
        std::vector<db::Value> key;
        key.reserve(std::size_t(groups.fieldCount()));
        for (int column = 0; column < groups.fieldCount(); ++column)
            key.push_back(groups.value(column));
        data.addGroup(std::move(key));
        // A group with no child rows still gets its key added, with no detail rows after it.
        for (int row = 0; row < rows.recordCount(); ++row) {
            std::vector<db::Value> values;
            values.reserve(std::size_t(rows.fieldCount()));
            for (int column = 0; column < rows.fieldCount(); ++column)
                values.push_back(rows.value(row, column));
            data.addRow(std::move(values));
        }
    }
    return data;
}

} // namespace

namespace ShoppingReports {

QString name(ReportKind kind) {
    switch (kind) {
    case ReportKind::ShoppingListNormal:
        return QStringLiteral("ShoppingListNormal");
    case ReportKind::ShoppingListCondensed:
        return QStringLiteral("ShoppingListCondensed");
    case ReportKind::MasterCatalog:
        return QStringLiteral("MasterCatalog");
    }
    return {};
}

QStringList names() {
    return {name(ReportKind::ShoppingListNormal), name(ReportKind::ShoppingListCondensed),
            name(ReportKind::MasterCatalog)};
}

std::optional<ReportKind> fromName(const QString& text) {
    // The comparison ignores case, so "mastercatalog" gives MasterCatalog; text matching none of
    // the names gives nullopt.
    for (const ReportKind kind : {ReportKind::ShoppingListNormal, ReportKind::ShoppingListCondensed,
                                  ReportKind::MasterCatalog})
        if (name(kind).compare(text, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

ReportDefinition definition(ReportKind kind) {
    ReportDefinition report;
    switch (kind) {
    case ReportKind::ShoppingListNormal:
        report = shoppingListNormal();
        break;
    case ReportKind::ShoppingListCondensed:
        report = shoppingListCondensed();
        break;
    case ReportKind::MasterCatalog:
        report = masterCatalog();
        break;
    }
    // These are set after the switch, so even a default-constructed report gets them; writePdf
    // uses title as the PDF's title.
    report.name = name(kind);
    report.caption = QStringLiteral("Basketeer Shopping List");
    report.title = kind == ReportKind::MasterCatalog ? QStringLiteral("Master Catalog")
                                                     : QStringLiteral("Shopping List");
    return report;
}

ReportData read(DataEnvironment1& data, ReportKind kind) {
    const bool catalog = kind == ReportKind::MasterCatalog;
    ResultSet& groups =
        catalog ? data.rsMasterCatalog_Grouping() : data.rsCommand2ShoppingList_Grouping();
    // The set is opened before each read and is left after its last group.
    groups.open();
    // The child name must match the child rows of the chosen result set: MasterCatalog for the
    // catalog, Command2ShoppingList for either shopping list.
    return groupedRows(groups, catalog ? QStringLiteral("MasterCatalog")
                                       : QStringLiteral("Command2ShoppingList"));
}

QString nothingToPrint(ReportKind kind) {
    return kind == ReportKind::MasterCatalog
               ? QStringLiteral("There are no items in the catalog.")
               : QStringLiteral("There are no items on the shopping list.");
}

} // namespace ShoppingReports
