#pragma once

#include <QFont>
#include <QString>

// A font as a report names it: family, size in points, bold and italic.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double points = 8.25;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont& other) const = default;

    // The font with its size in twips (20 to the point), for measuring and painting in twips.
    // Hinting is off, so that widths grow in proportion to the size on every device.
    QFont toQFont() const;
};
