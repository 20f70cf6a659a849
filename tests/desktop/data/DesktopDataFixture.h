#pragma once

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/EngineDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A started data environment over a PC database holding the sample catalog: a file in a
// temporary folder, or a database of its own on the test server.
class DesktopDataBase : public ::testing::Test {
  protected:
    explicit DesktopDataBase(DbEngine engine)
        : server(engine == DbEngine::Server ? std::make_unique<PgTestDatabase>() : nullptr),
          database(server ? server->address() : folder.path(QStringLiteral("slist40.mdb"))),
          settings(folder.settingsFile()), data(settings, folder.applicationFolder()) {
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
    std::unique_ptr<PgTestDatabase> server;
    QString database;
    DesktopSettings settings;
    DataEnvironment1 data;
};

// The PC database in a file.
class DesktopDataFixture : public DesktopDataBase {
  protected:
    DesktopDataFixture() : DesktopDataBase(DbEngine::File) {}
};

// The same cases on a file and on a server.
class DesktopDataOnBothEngines : public DesktopDataBase,
                                 public ::testing::WithParamInterface<DbEngine> {
  protected:
    DesktopDataOnBothEngines() : DesktopDataBase(GetParam()) {}
};
