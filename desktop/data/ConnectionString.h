#pragma once

#include <QString>

// The connection string of the PC database in the form the desktop has always stored it. A
// path holding ";" (or starting or ending with blanks, or starting with a quote) is put in
// double quotes, so that the text still reads back as one value.
QString jetConnectionString(const QString& databasePath);

// The value given for key (letter case ignored) in a connection string of "key=value" pairs
// separated by ";", a quoted value read without its quotes; empty when the key is absent.
QString connectionStringValue(const QString& connectionString, const QString& key);
