#pragma once

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/CompanionWindows.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/FakeServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// The companion's windows over a PC database holding the sample catalog, with the services
// faked and the splash's timer at once. The program's end is counted instead of carried out.
class CompanionFixture : public ::testing::Test {
  protected:
    CompanionFixture()
        : database(folder.path(QStringLiteral("slist40.mdb"))), settings(folder.settingsFile()),
          data(settings, folder.applicationFolder()) {
        folder.createDatabase(database, PcFolder::sampleCatalog());
        settings.setFilePath(database);
        data.resolveDatabasePath();
    }
    ~CompanionFixture() override { QDir::setCurrent(workingFolder); }

    // The main window, shown, active and painted, with what follows its first picture (the
    // set-up offer) done.
    UploadDownloadDialog& shownMainWindow() {
        windows.showMainWindow();
        UploadDownloadDialog& main = windows.mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        return main;
    }
    template <typename Child = QWidget> static Child* child(QWidget& window, const char* name) {
        auto* found = window.findChild<Child*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QAction* action(QWidget& window, const char* name) {
        return child<QAction>(window, name);
    }
    static void click(QWidget& window, const char* name) {
        QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
    }

    const QString workingFolder = QDir::currentPath();
    PcFolder folder;
    QString database;
    DesktopSettings settings;
    DataEnvironment1 data;
    FakeServices fake;
    int ended = 0;
    CompanionWindows windows{data, fake.services(), [this] { ++ended; }, 0};
};
