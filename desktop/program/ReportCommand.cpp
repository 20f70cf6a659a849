/*
 * Writes a printed report to a PDF from the command line, with no window. preferOffscreen runs on
 * the raw arguments before the application object exists, to choose Qt's offscreen platform.
 * runIfRequested or runFromArguments then check the options, build the settings and data
 * environment themselves, and call writeReport. Exit status 2 means a misused command or an
 * unknown report name, 1 a database or PDF failure, and 0 success.
 */
#include "desktop/program/ReportCommand.h"

#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/report/ReportPainter.h"
#include "desktop/report/ShoppingReports.h"
#include "platform/db/DbError.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

namespace {

const QString kReport = QStringLiteral("report");
const QString kPdf = QStringLiteral("pdf");

} // namespace

namespace ReportCommand {

void addOptions(QCommandLineParser& parser) {
    parser.addOption(
        QCommandLineOption(kReport,
                           QStringLiteral("Writes a printed report without opening a window: %1.")
                               .arg(ShoppingReports::names().join(QStringLiteral(", "))),
                           QStringLiteral("name")));
    parser.addOption(QCommandLineOption(
        kPdf, QStringLiteral("The PDF file the report is written to."), QStringLiteral("file")));
}

// Qt reads QT_QPA_PLATFORM when the application object starts its platform, so this must come
// before that and cannot use the parser.
void preferOffscreen(int argc, char** argv) {
    // A platform the user has already chosen is kept.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        // A copy of the list (--copy-list) needs no display either.
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0 ||
            std::strncmp(argv[i], "--copy-list", 11) == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

std::optional<int> runIfRequested(const QCommandLineParser& parser) {
    const bool report = parser.isSet(kReport);
    const bool pdf = parser.isSet(kPdf);
    if (!report && !pdf)
        return std::nullopt;
    QTextStream errors(stderr);
    // Only one of the two options gives the usage line and status 2.
    if (!report || !pdf) {
        errors << "deskbridge: --report and --pdf go together: deskbridge --report "
               << ShoppingReports::names().join(QLatin1Char('|')) << " --pdf FILE\n";
        return 2;
    }
    DesktopSettings settings(DesktopSettings::userFile());
    // This environment is used by this call alone; it is built the same way as the program's own
    // but opens no window.
    DataEnvironment1 data(settings, ApplicationFolder::fromEnvironment().path());
    data.resolveDatabasePath();
    return writeReport(data, parser.value(kReport), parser.value(kPdf), errors);
}

std::optional<int> runFromArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    addOptions(parser);
    // Other options are the program's own business.
    parser.parse(arguments);
    return runIfRequested(parser);
}

int writeReport(DataEnvironment1& data, const QString& reportName, const QString& pdfFile,
                QTextStream& errors) {
    const std::optional<ReportKind> kind = ShoppingReports::fromName(reportName);
    if (!kind) {
        errors << "deskbridge: there is no report \"" << reportName << "\"; the reports are "
               << ShoppingReports::names().join(QStringLiteral(", ")) << ".\n";
        errors.flush();
        return 2;
    }
    // Both the opening of the connection and the reading are inside the try, so either failure
    // gives status 1.
    ReportData rows;
    try {
        data.Connection1().ensureOpen();
        rows = ShoppingReports::read(data, *kind);
    } catch (const db::DbError& error) {
        errors << "deskbridge: the report cannot be made. Error " << error.code() << ": "
               << error.message() << "\n";
        errors.flush();
        return 1;
    }
    // An empty report is only noted; the PDF is still written and the status can still be 0.
    if (rows.totalRows() == 0)
        errors << "deskbridge: " << ShoppingReports::nothingToPrint(*kind) << "\n";
    QString problem;
    if (!ReportPainter::writePdf(ShoppingReports::definition(*kind), rows,
                                 QFileInfo(pdfFile).absoluteFilePath(), &problem)) {
        errors << "deskbridge: " << problem << "\n";
        errors.flush();
        return 1;
    }
    errors.flush();
    return 0;
}

} // namespace ReportCommand
