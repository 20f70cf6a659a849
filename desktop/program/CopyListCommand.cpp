/*
 * Adds the --copy-list and --replace options and the TO argument to the command line, and runs the
 * copy when they are given. FROM comes from the option's value and TO from the only positional
 * argument. Exit status 2 means the command was misused, 1 that the copy failed, and 0 that it
 * succeeded.
 */
#include "desktop/program/CopyListCommand.h"

#include "desktop/data/PcListCopy.h"
#include "platform/db/DbError.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace CopyListCommand {

namespace {

const QString kCopyList = QStringLiteral("copy-list");
const QString kReplace = QStringLiteral("replace");

} // namespace

void addOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        kCopyList,
        QStringLiteral("Copies the whole PC list from the database FROM (a file, or a server "
                       "address postgresql://[user@]host[:port]/dbname) to the database given "
                       "after it, in one transaction, and ends."),
        QStringLiteral("FROM")));
    parser.addOption(QCommandLineOption(
        kReplace, QStringLiteral("With --copy-list: replace the items the target already holds.")));
    parser.addPositionalArgument(QStringLiteral("TO"),
                                 QStringLiteral("With --copy-list: the database to copy to."),
                                 QStringLiteral("[TO]"));
}

std::optional<int> runIfRequested(const QCommandLineParser& parser) {
    if (!parser.isSet(kCopyList))
        return std::nullopt;
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const QStringList targets = parser.positionalArguments();
    // Exactly one positional argument is accepted; none or two or more give the usage line and
    // status 2.
    if (targets.size() != 1) {
        errors << "deskbridge: --copy-list takes the database to copy from and the one to copy "
                  "to: deskbridge --copy-list FROM TO [--replace]\n";
        return 2;
    }
    return run(parser.value(kCopyList), targets.front(), parser.isSet(kReplace), out, errors);
}

int run(const QString& from, const QString& to, bool replace, QTextStream& out,
        QTextStream& errors) {
    try {
        const PcListCopy::Outcome outcome = PcListCopy::copy(from, to, replace);
        // The lines for rows that got another ID come before the summary line.
        for (const QString& line : outcome.renumbered)
            out << line << '\n';
        // The item count decides the number of the noun: "Copied 1 item", "Copied 3 items".
        out << "Copied " << outcome.copied << (outcome.copied == 1 ? " item" : " items") << " from "
            << from << " to " << to << ".\n";
        out.flush();
        return 0;
    } catch (const db::DbError& error) {
        errors << "deskbridge: the list was not copied: " << error.message() << '\n';
        errors.flush();
        return 1;
    }
}

} // namespace CopyListCommand
