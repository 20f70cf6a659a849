#pragma once

#include <QStringList>

class DataEnvironment1;
class QComboBox;

// The choices of the forms' drop-down boxes, read from the grouped commands.
namespace FormLists {

// The distinct departments, stores and units (empty ones left out), in the grouped order.
QStringList departments(DataEnvironment1& data);
QStringList stores(DataEnvironment1& data);
QStringList units(DataEnvironment1& data);
// The name of every catalog item, by store and name.
QStringList itemNames(DataEnvironment1& data);

// Replaces the box's choices and keeps the text it shows.
void fill(QComboBox* box, const QStringList& choices);

} // namespace FormLists
