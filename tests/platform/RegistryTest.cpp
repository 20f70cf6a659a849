#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Apps\\Kelvane\\Basketeer");

QString readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class RegistryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("registry.reg"));
    platform::Registry registry{path};
};

TEST_F(RegistryTest, OpenOrCreateMakesAReadableFile) {
    const auto key = registry.openOrCreateKey(kKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readDword(QStringLiteral("dftFontSize")), std::nullopt);
    EXPECT_TRUE(key->writeDword(QStringLiteral("dftFontSize"), 11));
    EXPECT_TRUE(key->writeDword(QStringLiteral("VersionInstalled"), 4));
    EXPECT_TRUE(key->writeDword(QStringLiteral("dftFontSize"), 0xfffffff0u));
    EXPECT_EQ(key->readDword(QStringLiteral("DFTFONTSIZE")), 0xfffffff0u);
    EXPECT_EQ(key->readDword(QStringLiteral("VersionInstalled")), 4u);
    const QString text = readAll(path);
    EXPECT_TRUE(text.contains(u'[' + kKey + u']'));
    EXPECT_TRUE(text.contains(QStringLiteral("\"VersionInstalled\"=dword:00000004")));
    EXPECT_EQ(text.count(QStringLiteral("dftFontSize")), 1);
}

TEST_F(RegistryTest, ReadTakesTheFirstFourBytesOfAnyType) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[" + kKey.toUtf8() +
               "]\n\"Hex\"=hex:0e,00,00,00,ff,ff\n\"Short\"=hex:14\n\"Text\"=\"A\"\n"
               "\"Broken\"=dword:zz\nthis line is damaged\n");
    file.close();
    const auto key = registry.openOrCreateKey(kKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readDword(QStringLiteral("Hex")), 14u);
    EXPECT_EQ(key->readDword(QStringLiteral("Short")), 20u);
    EXPECT_EQ(key->readDword(QStringLiteral("Text")), 0x41u);
    EXPECT_EQ(key->readDword(QStringLiteral("Broken")), std::nullopt);
    ASSERT_TRUE(key->writeDword(QStringLiteral("New"), 1));
    // What the program does not understand is kept.
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("this line is damaged")));
    EXPECT_EQ(key->readDword(QStringLiteral("Hex")), 14u);
}

TEST_F(RegistryTest, FailuresAreReported) {
    ASSERT_TRUE(registry.openOrCreateKey(kKey));
    ASSERT_TRUE(registry.openOrCreateKey(kKey)->writeDword(QStringLiteral("A"), 1));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto key = registry.openOrCreateKey(kKey);
    ASSERT_TRUE(key) << "an existing key opens on a read-only file";
    EXPECT_EQ(key->readDword(QStringLiteral("A")), 1u);
    EXPECT_FALSE(key->writeDword(QStringLiteral("A"), 2));
    EXPECT_EQ(key->readDword(QStringLiteral("A")), 1u);
    EXPECT_FALSE(registry.openOrCreateKey(kKey + QStringLiteral("\\Other")))
        << "a missing key cannot be created in a read-only file";

    const QString folder = dir.filePath(QStringLiteral("folder.reg"));
    QDir().mkpath(folder);
    EXPECT_FALSE(platform::Registry(folder).openOrCreateKey(kKey));
}

} // namespace
