/*
 * Offers three reports as radio buttons in a fixed-size, non-modal dialog placed in twips, and
 * opens a preview of the chosen one each time the preview button is pressed. previewChosenReport
 * gets a ReportKind from chosenReport, makes sure the connection is open and reads that report's
 * rows. It then hands the rows to the ReportPreviewModule, which returns the preview window. A
 * database error or a failed preview is reported in a message box and leaves the dialog as it was.
 * The shorter constructor delegates to the full one with the program-wide module, so tests or
 * callers can pass another.
 */
#include "desktop/ui/frmPrintDialog.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/ReportPreviewModule.h"
#include "desktop/ui/Twips.h"
#include "desktop/ui/WindowPlacement.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Creates a captioned widget under parent at an absolute place; Widget needs a (text, parent)
// constructor, as QGroupBox, QRadioButton and QPushButton have.
template <typename Widget>
Widget* make(QWidget* parent, const QString& name, const QString& text, QRect place) {
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

} // namespace

frmPrintDialog::frmPrintDialog(DataEnvironment1& data, platform::Services& services,
                               QWidget* parent)
    : frmPrintDialog(data, services, ReportPreviewModule::programModule(), parent) {}

frmPrintDialog::frmPrintDialog(DataEnvironment1& data, platform::Services& services,
                               ReportPreviewModule& previews, QWidget* parent)
    : QDialog(parent), data_(data), services_(services), previews_(previews) {
    setObjectName(QStringLiteral("frmPrintDialog"));
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(QStringLiteral("Basketeer"));
    // Non-modal, so the previews it opens and the rest of the program stay usable beside it.
    setModal(false);
    setFixedSize(twips::toPixels(6165), twips::toPixels(2115));

    Frame1 = make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Select a report..."),
                             twips::rect(120, 120, 3975, 1815));
    Option1 = make<QRadioButton>(Frame1, QStringLiteral("Option1"),
                                 QStringLiteral("Shopping List (Normal, with Notes)"),
                                 twips::rect(240, 360, 3615, 375));
    Option2 = make<QRadioButton>(Frame1, QStringLiteral("Option2"),
                                 QStringLiteral("Shopping List (Condensed)"),
                                 twips::rect(240, 840, 3615, 375));
    Option3 =
        make<QRadioButton>(Frame1, QStringLiteral("Option3"), QStringLiteral("Master Catalog"),
                           twips::rect(240, 1320, 3615, 375));
    // Option1 starts checked, so a report is always chosen; the three buttons share Frame1 as
    // parent and so exclude each other.
    Option1->setChecked(true);

    OKButton =
        make<QPushButton>(this, QStringLiteral("OKButton"), QStringLiteral("&Print Preview..."),
                          twips::rect(4260, 240, 1755, 375));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = make<QPushButton>(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"),
                                     twips::rect(4260, 720, 1755, 375));
    CancelButton->setAutoDefault(false);
    // Both buttons as wide as the wider caption asks; the dialog widens with them.
    const int buttonWidth = std::max(
        {OKButton->width(), OKButton->sizeHint().width(), CancelButton->sizeHint().width()});
    OKButton->resize(buttonWidth, OKButton->height());
    CancelButton->resize(buttonWidth, CancelButton->height());
    setFixedWidth(std::max(width(), OKButton->x() + buttonWidth + twips::toPixels(150)));

    connect(OKButton, &QPushButton::clicked, this, &frmPrintDialog::previewChosenReport);
    // Cancel only hides the dialog, so the checked report is still chosen the next time it is
    // shown.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::hide);
}

// Option1, the default, falls through to the normal shopping list.
ReportKind frmPrintDialog::chosenReport() const {
    if (Option2->isChecked())
        return ReportKind::ShoppingListCondensed;
    if (Option3->isChecked())
        return ReportKind::MasterCatalog;
    return ReportKind::ShoppingListNormal;
}

void frmPrintDialog::previewChosenReport() {
    const ReportKind kind = chosenReport();
    ReportData rows;
    try {
        // The connection is opened first if needed, and a DbError from opening it goes to the same
        // handler as one from the read.
        data_.Connection1().ensureOpen();
        rows = ShoppingReports::read(data_, kind);
    } catch (const db::DbError& error) {
        services_.messageBox.show(QStringLiteral("The report cannot be made.\n\nError %1: %2")
                                      .arg(error.code())
                                      .arg(error.message()),
                                  QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                                  platform::MessageIcon::Critical);
        return;
    }
    // The notice does not stop the preview: after it, the preview still opens with no rows.
    if (rows.totalRows() == 0)
        ShowInfo(services_.messageBox, ShoppingReports::nothingToPrint(kind));
    // Each preview owns its rows; the dialog keeps no reference to it.
    QDialog* preview = previews_.open(ShoppingReports::definition(kind), std::move(rows), this);
    // A null preview means the module made no window; its failure text is shown and nothing else
    // changes.
    if (!preview) {
        services_.messageBox.show(previews_.failure(), QStringLiteral("Basketeer"),
                                  platform::MessageButtons::Ok, platform::MessageIcon::Critical);
        return;
    }
    preview->show();
}
