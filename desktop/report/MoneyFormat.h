#pragma once

#include "platform/db/Value.h"

#include <QString>

// A money field as reports print it: a dollar sign, thousands grouped by commas and two
// decimals ("$1,234.50", "-$3.00"); nothing for a null or empty value; a text that is not a
// number as stored.
QString formatMoney(const db::Value& value);
QString formatMoney(double amount);
