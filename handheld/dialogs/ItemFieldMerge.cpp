/*
 * Decides which fields the item editor's OK writes and which ones need the user's choice.
 * changedFields compares the edited values with the loaded ones, trimmed the way the editor showed
 * them. conflicts adds two more tests, loaded against what is stored now and stored against
 * edited, so that only a real disagreement asks a question. conflictQuestion builds that Yes/No
 * text through fieldWord and valueText, and prices always compare with a tolerance through
 * samePrice.
 */
#include "handheld/dialogs/ItemFieldMerge.h"

#include "handheld/dialogs/ItemEditRules.h"

#include <cmath>

namespace ItemFieldMerge {

namespace {

QString fieldWord(Field field) {
    switch (field) {
    case Field::Name:
        return QStringLiteral("name");
    case Field::Dept:
        return QStringLiteral("department");
    case Field::Quantity:
        return QStringLiteral("quantity");
    case Field::Store:
        return QStringLiteral("store");
    case Field::Unit:
        return QStringLiteral("unit");
    case Field::Notes:
        return QStringLiteral("notes");
    case Field::Price:
        return QStringLiteral("price");
    case Field::Coupon:
        return QStringLiteral("coupon");
    }
    // Reached only for a value outside the enumeration; it gives an empty word.
    return {};
}

// The value as the question shows it.
QString valueText(Field field, const ItemFields& item) {
    QString text;
    switch (field) {
    case Field::Name:
        text = item.name;
        break;
    case Field::Dept:
        text = item.dept;
        break;
    case Field::Quantity:
        text = QString::number(item.quantity);
        break;
    case Field::Store:
        text = item.store;
        break;
    case Field::Unit:
        text = item.unit;
        break;
    case Field::Notes:
        text = item.notes;
        break;
    case Field::Price:
        text = ItemEditRules::priceText(item.price);
        break;
    case Field::Coupon:
        text = item.coupon ? QStringLiteral("on") : QStringLiteral("off");
        break;
    }
    // An empty value is shown as "(empty)" so the question never displays a blank.
    return text.isEmpty() ? QStringLiteral("(empty)") : text;
}

// The price box shows a stored price with all its decimals and reads it back: the same price
// may come back one rounding step away.
bool samePrice(double a, double b) {
    // The tolerance is 1e-9 times the larger of 1 and |a|. For example, a = 1000000 allows a
    // difference of 0.001, and any a below 1 allows 1e-9.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

// The loaded values as the editor shows them: it leaves out blanks around a text.
ItemFields asShown(const ItemFields& loaded) {
    ItemFields shown = loaded;
    // Quantity, price and coupon are not texts and stay as loaded.
    for (QString* text : {&shown.name, &shown.dept, &shown.store, &shown.unit, &shown.notes})
        *text = text->trimmed();
    return shown;
}

} // namespace

bool differs(Field field, const ItemFields& a, const ItemFields& b) {
    switch (field) {
    case Field::Name:
        return a.name != b.name;
    case Field::Dept:
        return a.dept != b.dept;
    case Field::Quantity:
        return a.quantity != b.quantity;
    case Field::Store:
        return a.store != b.store;
    case Field::Unit:
        return a.unit != b.unit;
    case Field::Notes:
        return a.notes != b.notes;
    case Field::Price:
        return !samePrice(a.price, b.price);
    case Field::Coupon:
        return a.coupon != b.coupon;
    }
    return false;
}

QList<Field> changedFields(const ItemFields& loaded, const ItemFields& edited) {
    // A stored " Milk" that the editor showed as "Milk" and the user left alone does not count as
    // a change.
    const ItemFields shown = asShown(loaded);
    QList<Field> changed;
    for (const Field field : kFields)
        if (differs(field, shown, edited))
            changed.append(field);
    return changed;
}

bool conflicts(Field field, const ItemFields& loaded, const ItemFields& stored,
               const ItemFields& edited) {
    // All three tests must hold: the user changed the field, the file changed it since loading,
    // and the two values disagree. For example, with quantity loaded 1, edited 3 and stored 2
    // there is a conflict; with stored 3 there is none.
    return differs(field, asShown(loaded), edited) && differs(field, loaded, stored) &&
           differs(field, stored, edited);
}

QString conflictQuestion(Field field, const QString& itemName, const ItemFields& stored,
                         const ItemFields& edited) {
    // The multi-argument arg fills all four places in one pass, so a "%1" inside an item name is
    // not replaced.
    return QStringLiteral("The %1 of %2 was changed on the desktop while you edited it.\n\n"
                          "Now stored: %3\nYours: %4\n\nKeep yours?")
        .arg(fieldWord(field), itemName, valueText(field, stored), valueText(field, edited));
}

} // namespace ItemFieldMerge
