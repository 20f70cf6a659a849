/*
 * Seeks the item-name index one spelling at a time. Each step reads the first stored name at or
 * after the spelling and returns it when it begins with the typed text in any case. Otherwise it
 * seeks the next spelling that sorts after that name, and stops when no row or no spelling
 * remains.
 */
#include "handheld/mainwindow/SnapAddCompletion.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/mainwindow/SnapAddText.h"

std::optional<SnapAddCompletion::Match> SnapAddCompletion::Find(CAdoConnection& connection,
                                                                const QString& typed) {
    std::optional<QString> spelling = SnapAddText::firstSpelling(typed);
    while (spelling) {
        CAdoRecordset rows;
        rows.Open(kSeekStatement, &connection, CAdoRecordset::adOpenForwardOnly,
                  CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, {*spelling});
        // A table that cannot be read completes nothing.
        if (!rows.IsOpen() || rows.GetRecordCount() == 0)
            return std::nullopt;
        const QString name = rows.Field(0).GetValueAsText();
        if (SnapAddText::completes(name, typed))
            return Match{name, rows.Field(1).GetValueAsText()};
        spelling = SnapAddText::nextSpellingAfter(name, typed);
    }
    return std::nullopt;
}
