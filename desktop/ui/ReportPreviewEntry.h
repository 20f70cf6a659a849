#pragma once

class QDialog;
class QWidget;
class ReportData;
struct ReportDefinition;

// What the report previews' library (libbasketeer-report-preview.so) offers the companion.
namespace report_preview {

// The library's base name, as QLibrary takes it ("lib" and ".so" are added).
inline constexpr const char* kModuleName = "basketeer-report-preview";
// extern "C" QDialog* basketeer_make_report_preview(definition, data, parent): a new preview
// window of the report over parent, holding the rows it is given; it deletes itself when closed.
inline constexpr const char* kFactoryName = "basketeer_make_report_preview";
using Factory = QDialog* (*)(const ReportDefinition& definition, ReportData&& data,
                             QWidget* parent);

} // namespace report_preview
