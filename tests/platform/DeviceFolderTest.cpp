#include "platform/device/DeviceFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DeviceFolderTest, HandheldPathsIgnoreLetterCasePerComponent) {
    QTemporaryDir dir;
    const platform::DeviceFolder device(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("Windows")));
    QFile file(dir.filePath(QStringLiteral("Windows/MenuPop.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct {
        const char* handheld;
        const char* local;
    } cases[] = {
        {"\\WINDOWS\\MENUPOP.WAV", "/Windows/MenuPop.wav"},
        {"\\Windows\\menupop.wav", "/Windows/MenuPop.wav"},
        {"\\windows\\shoplistdata.cdb", "/Windows/shoplistdata.cdb"},
        {"\\Other\\New.txt", "/Other/New.txt"},
        {"\\Windows\\..\\..\\etc\\passwd", "/Windows/etc/passwd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device.localPath(QString::fromUtf8(c.handheld)),
                  dir.path() + QString::fromUtf8(c.local))
            << c.handheld;
    EXPECT_TRUE(device.isPresent());
    EXPECT_FALSE(platform::DeviceFolder(dir.filePath(QStringLiteral("none"))).isPresent());
}

TEST(DeviceFolderTest, RootComesFromTheEnvironment) {
    qputenv("BASKETEER_DEVICE_ROOT", "/tmp/some/device");
    EXPECT_EQ(platform::DeviceFolder::fromEnvironment().root(), QStringLiteral("/tmp/some/device"));
    qunsetenv("BASKETEER_DEVICE_ROOT");
    qputenv("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(platform::DeviceFolder::fromEnvironment().root(),
              QStringLiteral("/tmp/xdg/basketeer/device"));
}

} // namespace
