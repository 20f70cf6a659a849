#include "desktop/program/DeskbridgeProgram.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/FakeServices.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DeskbridgeProgramTest : public ::testing::Test {
  protected:
    ~DeskbridgeProgramTest() override { QDir::setCurrent(workingFolder); }

    const QString workingFolder = QDir::currentPath();
    PcFolder folder;
    FakeServices fake;
};

TEST_F(DeskbridgeProgramTest, AFirstStartMakesTheListAndOpensIt) {
    DeskbridgeProgram program(fake.services(), ApplicationFolder(folder.applicationFolder()),
                              folder.settingsFile());
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(fake.messages().isEmpty());
    const QString list = folder.applicationFolder() + QStringLiteral("/slist40.mdb");
    EXPECT_EQ(QDir::currentPath(), folder.applicationFolder());
    EXPECT_TRUE(QFileInfo(list).isFile());
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + list});
    EXPECT_TRUE(program.data().Connection1().isOpen());
    EXPECT_EQ(folder.query(list, QStringLiteral("select count(*) from shoppinglists")),
              QList<QStringList>{{"0"}});
}

TEST_F(DeskbridgeProgramTest, AListThatCannotBeOpenedIsReported) {
    const QString notes = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(notes, "not a list");
    DesktopSettings(folder.settingsFile()).setFilePath(notes);
    DeskbridgeProgram program(fake.services(), ApplicationFolder(folder.applicationFolder()),
                              folder.settingsFile());
    EXPECT_FALSE(program.start());
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages().front().caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(fake.messages().front().icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(fake.messages().front().text.contains(notes));
    EXPECT_FALSE(QFileInfo::exists(folder.applicationFolder() + QStringLiteral("/slist40.mdb")));
}

} // namespace
