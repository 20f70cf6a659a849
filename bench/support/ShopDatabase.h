#pragma once

#include <QString>

// Stores generated rows in a new handheld database for the benchmarks: the table as the
// desktop sends it, rows numbered i = 1 to count inserted into columns by select (a SELECT
// over the numbers table n(i)), and the table's indexes.
void storeShopRows(const QString& path, int count, const QString& columns, const QString& select);

// count items over stores stores (three unless given) and twelve departments, three in four of
// them needed, half ticked, every fifth with a coupon, names in no particular order. Each store
// walks the departments in an order of its own.
void storeMixedShop(const QString& path, int count, int stores = 3);
