#include "desktop/ui/ReportPreview.h"

#include "desktop/report/ReportLayouter.h"
#include "desktop/report/ReportPainter.h"

#include <QLayout>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

namespace {

// Room for a whole Letter page at a readable size, where the screen allows.
constexpr QSize kPreferredSize(760, 900);

} // namespace

ReportPreview::ReportPreview(ReportDefinition definition, ReportData data, QWidget* parent)
    : QPrintPreviewDialog(parent), definition_(std::move(definition)), data_(std::move(data)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowTitle(definition_.caption);
    // The page view scrolls, so the window may be smaller than its toolbar would like.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    fitOnScreen();
    printer()->setPageLayout(ReportPainter::defaultPageLayout());
    printer()->setDocName(definition_.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
}

void ReportPreview::showEvent(QShowEvent* event) {
    QPrintPreviewDialog::showEvent(event);
    // Only a shown window knows the frame its window manager gives it.
    fitOnScreen();
}

void ReportPreview::fitOnScreen() {
    // The screen of the window it was opened from, where the user is looking.
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = opener ? opener->screen() : this->screen();
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QSize size = kPreferredSize.boundedTo(available.size().shrunkBy(margins));
    resize(size);
    QRect outer(QPoint(), size.grownBy(margins));
    outer.moveCenter(opener ? opener->frameGeometry().center() : available.center());
    outer.moveLeft(std::clamp(outer.left(), available.left(),
                              std::max(available.left(), available.right() + 1 - outer.width())));
    outer.moveTop(std::clamp(outer.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - outer.height())));
    move(outer.topLeft());
}

void ReportPreview::paintPages(QPrinter* target) {
    document_ = ReportLayouter(definition_, ReportPainter::printableTwips(target->pageLayout()))
                    .layout(data_);
    QPainter painter(target);
    ReportPainter::paintDocument(painter, *target, document_);
}
