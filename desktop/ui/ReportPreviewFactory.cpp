#include "desktop/ui/ReportPreview.h"
#include "desktop/ui/ReportPreviewEntry.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT QDialog* basketeer_make_report_preview(const ReportDefinition& definition,
                                                                ReportData&& data,
                                                                QWidget* parent) {
    return new ReportPreview(definition, std::move(data), parent);
}

// The library's factory has the type the companion resolves it by.
static_assert(std::is_same_v<decltype(&basketeer_make_report_preview), report_preview::Factory>);
