#pragma once

#include "handheld/dialogs/CItemEditDlg.h"

#include <QList>
#include <QString>

// OK in the item editor writes only the fields the user changed there, so that what another
// program (the sync service bringing the desktop's changes) wrote into the item's other fields
// meanwhile stays. A field changed both in the editor and in the file is the user's choice.
namespace ItemFieldMerge {

enum class Field { Name, Dept, Quantity, Store, Unit, Notes, Price, Coupon };

inline constexpr Field kFields[] = {Field::Name, Field::Dept,  Field::Quantity, Field::Store,
                                    Field::Unit, Field::Notes, Field::Price,    Field::Coupon};

using ItemFields = CItemEditDlg::ItemFields;

// Whether the field holds different values in a and b.
bool differs(Field field, const ItemFields& a, const ItemFields& b);

// The fields that the user changed: those where edited differs from loaded as the editor showed
// it (without blanks around its texts).
QList<Field> changedFields(const ItemFields& loaded, const ItemFields& edited);

// Whether the field, changed by the user, was changed in the file too since it was loaded, to
// another value than the user's.
bool conflicts(Field field, const ItemFields& loaded, const ItemFields& stored,
               const ItemFields& edited);

// The question asked for such a field; Yes keeps the user's value, No the stored one.
QString conflictQuestion(Field field, const QString& itemName, const ItemFields& stored,
                         const ItemFields& edited);

} // namespace ItemFieldMerge
