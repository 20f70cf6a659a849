#pragma once

#include <QStringList>

#include <optional>

class QCommandLineParser;
class QTextStream;

// Moving the PC list between a file and a server from the command line:
//   deskbridge --copy-list FROM TO [--replace]
namespace CopyListCommand {

void addOptions(QCommandLineParser& parser);

// When the parsed options ask for a copy, makes it and returns the exit status; otherwise
// returns nothing.
std::optional<int> runIfRequested(const QCommandLineParser& parser);

// Copies and reports: what was copied and each row given another ID to out, a failure to
// errors on a line starting "deskbridge: ". Returns 0 when the list was copied, 1 when nothing
// was.
int run(const QString& from, const QString& to, bool replace, QTextStream& out,
        QTextStream& errors);

} // namespace CopyListCommand
