/*
 * Runs the built deskbridge program as a separate process with --report and --pdf, checking that a
 * report is written straight to a PDF file and that failures end with an error status. The
 * constructor creates a sample list and stores its path in the user's settings. run() points the
 * program at those settings through XDG_CONFIG_HOME and starts it in the temporary folder, so
 * relative file names land there. The PDFs are read back as text lines through pdfLines.
 */
#include "desktop/data/DesktopSettings.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// deskbridge run as a script would run it: no display, no Qt platform chosen, the user's
// settings pointing at a list in a temporary folder.
class ReportCommandTest : public ::testing::Test {
  protected:
    // The settings must name the list before any run, because the command takes the list from
    // them.
    ReportCommandTest() {
        folder.createDatabase(database, PcFolder::sampleCatalog());
        DesktopSettings(folder.settingsFile()).setFilePath(database);
    }

    int run(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", folder.path("config"));
        environment.insert("BASKETEER_APP_DIR", folder.applicationFolder());
        QProcess deskbridge;
        deskbridge.setProcessEnvironment(environment);
        // Relative --pdf names are resolved against this folder, which is also where pdfLines
        // reads from.
        deskbridge.setWorkingDirectory(folder.path(""));
        deskbridge.start(DESKBRIDGE_PROGRAM, arguments);
        EXPECT_TRUE(deskbridge.waitForFinished(120000));
        errors = QString::fromUtf8(deskbridge.readAllStandardError());
        return deskbridge.exitStatus() == QProcess::NormalExit ? deskbridge.exitCode() : -1;
    }

    // Extracts the PDF's text, drops blank lines and collapses each line's whitespace to single
    // spaces, so expected lines compare as plain strings.
    QStringList pdfLines(const QString& file) const {
        QStringList lines;
        for (const QString& line : pdfText(folder.path(file)).split('\n'))
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        return lines;
    }

    PcFolder folder;
    QString database = folder.path("slist40.mdb");
    QString errors;
};

TEST_F(ReportCommandTest, EachReportIsWrittenToThePdfFileWithoutAnyWindow) {
    const struct {
        QString report;
        QStringList expected;
    } cases[] = {
        {"ShoppingListNormal",
         {"Shopping List", "1 box Tea Drinks #1 $4.00 $4.00 0", "2% fat",
          "Estimated total: $15.00"}},
        {"shoppinglistcondensed",
         {"Shopping List", "Price Per Subtotal Cpn?", "3 lb Apricots produce 1",
          "Estimated total: $15.00"}},
        {"MasterCatalog", {"Master Catalog", "0 lb apples Produce $1.25", "Trader Joe's"}},
    };
    // The same out.pdf is written again for each case; the lowercase shoppinglistcondensed shows
    // that report names are matched whatever their case.
    for (const auto& c : cases) {
        // A file name relative to the folder the command is given in.
        EXPECT_EQ(run({"--report", c.report, "--pdf", "out.pdf"}), 0) << errors.toStdString();
        const QStringList lines = pdfLines("out.pdf");
        for (const QString& line : c.expected)
            EXPECT_TRUE(lines.contains(line))
                << c.report.toStdString() << ": " << line.toStdString() << "\n"
                << lines.join('\n').toStdString();
    }
}

TEST_F(ReportCommandTest, AnEmptyListIsWrittenWithANoteAndANoughtTotal) {
    // With every quantity at 0 nothing is on the list: the report still comes out with exit 0, a
    // note on standard error and a total of $0.00.
    folder.query(database, "update shoppinglists set qtytobuy = 0");
    EXPECT_EQ(run({"--report", "ShoppingListNormal", "--pdf", "empty.pdf"}), 0);
    EXPECT_TRUE(errors.contains("deskbridge: There are no items on the shopping list."));
    EXPECT_EQ(pdfLines("empty.pdf"),
              (QStringList{"Shopping List", "Estimated total: $0.00", "Page 1 of 1"}));
}

TEST_F(ReportCommandTest, AListThatCannotBeOpenedEndsWithAnErrorStatus) {
    const QString broken = folder.path("broken.mdb");
    folder.writeFile(broken, "not a list");
    DesktopSettings(folder.settingsFile()).setFilePath(broken);
    // An unreadable list gives exit 1, a message naming the file, and no PDF.
    EXPECT_EQ(run({"--report", "MasterCatalog", "--pdf", "catalog.pdf"}), 1);
    EXPECT_TRUE(errors.contains("deskbridge: the report cannot be made.")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(broken)) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path("catalog.pdf")));
}

TEST_F(ReportCommandTest, WrongUseIsExplained) {
    // Exit 2 marks wrong use: an unknown report name, which is answered with the names that exist,
    // or --report without --pdf.
    EXPECT_EQ(run({"--report", "Catalog", "--pdf", "x.pdf"}), 2);
    EXPECT_TRUE(errors.contains("there is no report \"Catalog\"")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("ShoppingListNormal, ShoppingListCondensed, MasterCatalog"));
    EXPECT_EQ(run({"--report", "MasterCatalog"}), 2);
    EXPECT_TRUE(errors.contains("--report and --pdf go together")) << errors.toStdString();
    // A PDF path inside a missing folder is a failure, exit 1, rather than wrong use, and no file
    // is left behind.
    EXPECT_EQ(run({"--report", "MasterCatalog", "--pdf", "no such folder/x.pdf"}), 1);
    EXPECT_TRUE(errors.contains("cannot be written")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path("x.pdf")));
}

} // namespace
