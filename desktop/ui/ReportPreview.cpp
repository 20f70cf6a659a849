#include "desktop/ui/ReportPreview.h"

#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"

#include <QPainter>
#include <QPrinter>

ReportPreview::ReportPreview(ReportDefinition definition, ReportData data, QWidget* parent)
    : QPrintPreviewDialog(parent), definition_(std::move(definition)), data_(std::move(data)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowTitle(definition_.caption);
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
