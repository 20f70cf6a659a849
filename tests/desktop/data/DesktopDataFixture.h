#pragma once

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "tests/desktop/data/PcFolder.h"

#include <gtest/gtest.h>

// A started data environment over a PC database in a temporary folder holding the sample
// catalog.
class DesktopDataFixture : public ::testing::Test {
  protected:
    DesktopDataFixture()
        : database(folder.path(QStringLiteral("slist40.mdb"))), settings(folder.settingsFile()),
          data(settings, folder.applicationFolder()) {
        folder.createDatabase(database, PcFolder::sampleCatalog());
        settings.setFilePath(database);
        data.resolveDatabasePath();
    }

    // A column of every row of a result set, as text.
    static QStringList column(ResultSet& rows, const QString& name) {
        QStringList values;
        for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
            values.append(rows.value(name).toText());
        return values;
    }

    PcFolder folder;
    QString database;
    DesktopSettings settings;
    DataEnvironment1 data;
};
