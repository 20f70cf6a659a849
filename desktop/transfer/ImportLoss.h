#pragma once

#include <QString>

class DataEnvironment1;

// What importing the handheld's copy would take from the PC list: the import makes the PC list
// exactly the copy, so a PC item the copy lacks (the same ID and name, letter case aside) is
// gone afterwards.
struct ImportLoss {
    qsizetype pcItems = 0;       // items the PC list holds now
    qsizetype handheldItems = 0; // items the handheld's copy holds
    qsizetype lostItems = 0;     // PC items the copy lacks

    // Reads the PC list through the data environment and the table ShoppingLists of the
    // handheld copy at copyPath. Throws db::DbError when either cannot be read.
    static ImportLoss measure(DataEnvironment1& data, const QString& copyPath);

    // The Yes/No question asked before the PC list is replaced; empty when nothing is lost.
    QString question() const;
};
