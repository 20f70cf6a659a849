#include "platform/db/ServerEngineModule.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>

#include <sqlite3.h>

namespace {

const QString kModuleFile = QStringLiteral("libbasketeer-pg-engine.so");

// The file of a library that is surely there but is not the engine.
QString anotherLibrary() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &info);
    return QString::fromLocal8Bit(info.dli_fname);
}

struct Failure {
    const char* what;
    // Puts (or leaves out) what stands in the module's place in the folder.
    std::function<void(const QString& modulePath)> prepare;
    // What the message must say, beside the module's name.
    std::function<QString(const QString& folder)> reason;
};

// A module missing, not a library at all, or a library without the engine's entry: each call
// fails as a server that cannot be reached does, naming the module and the reason; the same
// module loads once it is there.
TEST(ServerEngineModuleTest, AModuleThatCannotBeUsedIsNamedWithTheReason) {
    const Failure failures[] = {
        {"missing", [](const QString&) {},
         [](const QString& folder) { return QStringLiteral("none of the folders ") + folder; }},
        {"not a library",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a library\n");
         },
         [](const QString& folder) { return folder + QLatin1Char('/') + kModuleFile; }},
        {"no entry", [](const QString& path) { ASSERT_TRUE(QFile::copy(anotherLibrary(), path)); },
         [](const QString&) { return QStringLiteral("basketeer_server_engine"); }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        QTemporaryDir folder;
        const QString modulePath = QDir(folder.path()).filePath(kModuleFile);
        failure.prepare(modulePath);
        db::ServerEngineModule module({folder.path()});
        const std::function<void()> uses[] = {
            [&] { module.open(QStringLiteral("postgresql://kitchen/shopping")); },
            [&] { module.holdsPassword(QStringLiteral("postgresql://kitchen/shopping")); },
        };
        for (const auto& use : uses) {
            try {
                use();
                ADD_FAILURE() << "the module was used";
            } catch (const db::DbError& error) {
                EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
                EXPECT_TRUE(error.message().contains(kModuleFile)) << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(failure.reason(folder.path())))
                    << error.message().toStdString();
            }
        }

        QFile::remove(modulePath);
        ASSERT_TRUE(QFile::copy(QStringLiteral(PG_ENGINE_MODULE), modulePath));
        EXPECT_TRUE(module.holdsPassword(QStringLiteral("postgresql://anna:secret@kitchen/shop")));
        EXPECT_FALSE(module.holdsPassword(QStringLiteral("postgresql://anna@kitchen/shop")));
    }
}

} // namespace
