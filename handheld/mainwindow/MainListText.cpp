/*
 * Builds the main list's SQL statements with their bound values, and turns stored values into
 * cell, count and message texts. Numbers read from rows go through wholeNumber and realNumber.
 * These parse plain ASCII text directly with std::from_chars and hand any other form to
 * db::Value's conversion, so most rows avoid that slower path.
 */
#include "handheld/mainwindow/MainListText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace MainListText {

BoundStatement listStatement(bool myList, bool quantityFilter, const QString& deptFilter) {
    BoundStatement statement;
    statement.sql = QStringLiteral("SELECT ItemName, ID, QtyToBuy, UnitOfPurchase, Dept, Price, "
                                   "Store, Checked, Coupon FROM ShoppingLists ");
    // Without the need filter, QtyToBuy > -1 keeps items with quantity 0, which are not on the
    // list, alongside the needed ones.
    const bool neededOnly = myList || quantityFilter;
    if (deptFilter != kAllItems) {
        statement.sql += neededOnly ? QStringLiteral(" WHERE Dept = ? AND QtyToBuy > 0 ")
                                    : QStringLiteral(" WHERE Dept = ? ");
        // The department is bound to the ?, never spliced into the text, so names with quotes need
        // no escaping.
        statement.params.append(db::Value(deptFilter));
    } else {
        statement.sql += neededOnly ? QStringLiteral(" WHERE QtyToBuy > 0")
                                    : QStringLiteral(" WHERE QtyToBuy > -1");
    }
    // The Need tab walks store by store (in the order of the tabs), each in its own walk. An
    // empty store and none are one group, which walks as one.
    statement.sql += myList ? QStringLiteral(" ORDER BY IFNULL(Store, ''), DeptOrder, ItemName")
                            : QStringLiteral(" ORDER BY ItemName");
    return statement;
}

BoundStatement deptStatement(const QString& storeFilter) {
    BoundStatement statement{QStringLiteral("SELECT Dept, Store from ShoppingLists"), {}};
    if (storeFilter != kAllStores) {
        statement.sql += QStringLiteral(" WHERE Store = ? ");
        statement.params.append(db::Value(storeFilter));
    }
    return statement;
}

QString countText(int rows) {
    return rows == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(rows);
}

QString countLine(int rows, const QString& storeFilter, const QString& deptFilter) {
    if (storeFilter == kAllStores)
        return countText(rows) + QStringLiteral(" needed (") + deptFilter + QStringLiteral(")  ");
    return countText(rows) + QStringLiteral(" in ") + storeFilter + QStringLiteral(" (") +
           deptFilter + QStringLiteral(")  ");
}

QString totalText(double total, const QString& storeFilter) {
    // The store test comes before the zero test, so a store tab gets 11 blanks even when the total
    // is 0.
    if (storeFilter != kAllStores)
        return QString(11, QLatin1Char(' '));
    if (total == 0)
        return {};
    // For a total of 12.5 this gives four spaces, then $12.50.
    return QString::asprintf("    $%4.2f", total);
}

QString quantityCell(const QString& quantityText) {
    // Only the exact text "0" is hidden; "00" or " 0" show as stored.
    return quantityText == QStringLiteral("0") ? QString() : quantityText;
}

QString priceCell(double value) {
    if (value == 0)
        return {};
    // The same text as "%.2f", without printf's cost on every row.
    std::array<char, 64> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 2);
    // to_chars fails only when the digits do not fit in 64 chars, as for values near 1e70; printf
    // then formats them.
    if (error != std::errc())
        return QString::asprintf("%.2f", value);
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

int rowImage(const QString& checkedText, const QString& couponText) {
    const bool coupon = couponText == QStringLiteral("1") || couponText == QStringLiteral("-1");
    // Any nonzero checked value ticks the row: checked "-1" with coupon "1" gives 1 + 2 = 3, while
    // coupon "2" adds nothing.
    return (wholeNumber(checkedText) != 0 ? 1 : 0) + (coupon ? 2 : 0);
}

namespace {

// The text as plain ASCII without surrounding blanks, when it fits the buffer.
std::optional<std::string_view> asciiTrimmed(const QString& text, std::array<char, 32>& buffer) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    // Only spaces are trimmed. Text longer than 32 after trimming, or with any non-ASCII
    // character, yields none and takes the slow path.
    if (end - begin > qsizetype(buffer.size()))
        return std::nullopt;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return std::nullopt;
        buffer[std::size_t(i - begin)] = char(c);
    }
    return std::string_view(buffer.data(), std::size_t(end - begin));
}

} // namespace

// Every row of the list converts several values, so the usual forms are read here directly;
// any other form goes through the database service's own conversion.
int wholeNumber(const QString& text) {
    std::array<char, 32> buffer;
    const std::optional<std::string_view> ascii = asciiTrimmed(text, buffer);
    std::int64_t number = 0;
    bool read = false;
    if (ascii && !ascii->empty()) {
        const char* const last = ascii->data() + ascii->size();
        // from_chars takes a leading minus but not a plus or a decimal point, and the whole text
        // must be consumed, so "+5" or "2.0" fail here.
        const auto [end, error] = std::from_chars(ascii->data(), last, number);
        read = error == std::errc() && end == last;
    }
    // Such texts, and empty ones, are converted by db::Value, and a failed conversion counts as 0.
    if (!read)
        number = db::Value(text).toInteger().value_or(0);
    // A number outside int's range gives 0, not a clamped value: "3000000000" becomes 0.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

double realNumber(const QString& text) {
    std::array<char, 32> buffer;
    const std::optional<std::string_view> ascii = asciiTrimmed(text, buffer);
    if (ascii && !ascii->empty()) {
        double number = 0;
        const char* const last = ascii->data() + ascii->size();
        const auto [end, error] = std::from_chars(ascii->data(), last, number);
        // Infinity or NaN, which from_chars can read, are passed to db::Value instead of being
        // returned.
        if (error == std::errc() && end == last && std::isfinite(number))
            return number;
    }
    return db::Value(text).toReal().value_or(0);
}

QString tabLabel(const QString& store) {
    constexpr qsizetype kLength = 10;
    qsizetype length = std::min(kLength, store.size());
    // When the tenth unit is a high surrogate, its low half is kept too: nine plain characters and
    // an emoji give 11 units. The first test also keeps length - 1 from being read on an empty
    // store.
    if (length < store.size() && store.at(length - 1).isHighSurrogate())
        ++length;
    return store.left(length);
}

QString notSavedText(bool busy, bool readOnly, bool deleting) {
    // Busy wins over the other two flags.
    if (busy)
        return kListBusy;
    if (deleting)
        return readOnly ? QStringLiteral("Could not delete this item: the shopping list is "
                                         "read-only.")
                        : QStringLiteral("Could not delete this item.");
    return readOnly ? QStringLiteral("This change could not be saved: the shopping list is "
                                     "read-only.")
                    : QStringLiteral("This change could not be saved.");
}

QString noListToAddToText(const QString& localPath) {
    return QStringLiteral("There is no shopping list to add this item to: the list cannot be "
                          "opened.\n\nFile: %1")
        .arg(localPath);
}

QString cannotOpenText(const QString& localPath, const QString& reason) {
    return QStringLiteral("The shopping list cannot be opened, so it is shown empty.\n\n"
                          "File: %1\nReason: %2")
        .arg(localPath, reason);
}

} // namespace MainListText
