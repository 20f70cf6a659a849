#pragma once

#include <QString>

#include <optional>

// The spellings of a name typed into the SnapAdd box. A stored name completes the typed text
// when it begins with it, letters matching in any case (by Unicode case folding: "äp"
// completes "Äpfel") and every other character exactly. The table's names are sorted by their
// characters' code points, so the names that begin with one spelling of the typed text lie
// together, and the spellings can be visited in the names' order.
namespace SnapAddText {

// Whether name begins with the typed text.
bool completes(const QString& name, const QString& typed);

// The typed text with every letter in the case that sorts first (upper case for ASCII): the
// spelling that sorts first.
QString firstSpelling(const QString& typed);

// The first spelling of the typed text that sorts after name; none when every spelling sorts
// at or before it.
std::optional<QString> nextSpellingAfter(const QString& name, const QString& typed);

} // namespace SnapAddText
