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
    const auto fail = [this](const QString& reason) {
        failure_ = QStringLiteral("The report preview %1 cannot be loaded: %2")
                       .arg(moduleFileName(), reason);
        return nullptr;
    };
    const QString found = platform::findInFolders(folders_, moduleFileName());
    if (found.isEmpty())
        return fail(QStringLiteral("it is in none of the folders %1.")
                        .arg(folders_.join(QStringLiteral(", "))));
    library_.setFileName(found);
    if (!library_.load())
        return fail(library_.errorString());
    factory_ =
        reinterpret_cast<report_preview::Factory>(library_.resolve(report_preview::kFactoryName));
    if (factory_)
        return factory_;
    // A file put right later is then loaded afresh, not found loaded already.
    library_.unload();
    return fail(QStringLiteral("%1 has no function %2.")
                    .arg(found, QLatin1String(report_preview::kFactoryName)));
}
