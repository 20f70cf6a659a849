#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DataEnvironment1;
class QCommandLineParser;
class QTextStream;

// Writing a printed report to a PDF file from the command line, without any window:
//   deskbridge --report ShoppingListNormal|ShoppingListCondensed|MasterCatalog --pdf FILE
namespace ReportCommand {

// Adds the options --report and --pdf to the program's parser.
void addOptions(QCommandLineParser& parser);

// Call before the application object is made. A report needs no display: when the arguments
// ask for one and no Qt platform is chosen, the offscreen platform is.
void preferOffscreen(int argc, char** argv);

// When the parsed options ask for a report, writes it for the database named by the user's
// settings and returns the exit status; otherwise returns nothing.
std::optional<int> runIfRequested(const QCommandLineParser& parser);
// The same for a program that does not parse its options itself.
std::optional<int> runFromArguments(const QStringList& arguments);

// Writes the report of that name for the data environment's database to pdfFile. Problems go
// to errors, each on a line starting "deskbridge: ". Returns 0 when the file is written (an
// empty list is written with a note that it is empty), 1 when the database cannot be read or
// the file cannot be written, 2 for a report name that does not exist.
int writeReport(DataEnvironment1& data, const QString& reportName, const QString& pdfFile,
                QTextStream& errors);

} // namespace ReportCommand
