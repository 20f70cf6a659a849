#include "desktop/ui/ReportPreview.h"

#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

ReportPreview::ReportPreview(ReportDefinition definition, ReportData data, QWidget* parent)
    : QPrintPreviewDialog(parent), definition_(std::move(definition)), data_(std::move(data)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowTitle(definition_.caption);
    // Room for a whole page at a readable size where the screen allows.
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(760, screen.width()), std::min(900, screen.height()));
    printer()->setPageLayout(ReportPainter::defaultPageLayout());
    printer()->setDocName(definition_.caption);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
}

void ReportPreview::paintPages(QPrinter* target) {
    document_ = ReportLayouter(definition_, ReportPainter::printableTwips(target->pageLayout()))
                    .layout(data_);
    QPainter painter(target);
    ReportPainter::paintDocument(painter, *target, document_);
}
