/*
 * Loads the preview library at the first open and keeps its factory, so every later open calls the
 * cached factory directly.
 */
#include "desktop/ui/ReportPreviewModule.h"

#include "desktop/report/ReportData.h"
#include "platform/modules/ModuleFolders.h"

namespace {

QString moduleFileName() {
    return platform::moduleFileName(report_preview::kModuleName);
}

} // namespace

ReportPreviewModule::ReportPreviewModule(QStringList folders) : folders_(std::move(folders)) {}

QStringList ReportPreviewModule::defaultFolders() {
    return platform::moduleFolders(QStringLiteral(BASKETEER_REPORT_PREVIEW_BUILD_DIR));
}

ReportPreviewModule& ReportPreviewModule::programModule() {
    // Made at the first call and kept for the rest of the run.
    static ReportPreviewModule module(defaultFolders());
    return module;
}

QDialog* ReportPreviewModule::open(const ReportDefinition& definition, ReportData data,
                                   QWidget* parent) {
    const report_preview::Factory make = factory();
    return make ? make(definition, std::move(data), parent) : nullptr;
}

report_preview::Factory ReportPreviewModule::factory() {
    if (factory_)
        return factory_;
    QString reason;
    factory_ = reinterpret_cast<report_preview::Factory>(platform::loadModuleFunction(
        library_, folders_, moduleFileName(), report_preview::kFactoryName, reason));
    // factory_ stays null, so the next open tries the load again, and failure_ keeps the latest
    // reason.
    if (!factory_)
        failure_ = QStringLiteral("The report preview %1 cannot be loaded: %2")
                       .arg(moduleFileName(), reason);
    return factory_;
}
