#include "platform/filewatch/FileWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDebounceMs = platform::FileWatch::kDefaultDebounceMs;
constexpr int kWaitMs = 3000;

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

TEST(FileWatch, ABurstOfWritesIsToldOnceWhenTheFileIsQuiet) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.db"));
    write(path, "a");
    platform::FileWatch watch(path, kDebounceMs);
    QSignalSpy told(&watch, &platform::FileWatch::changed);

    for (int i = 0; i < 5; ++i)
        write(path, "b");
    ASSERT_TRUE(told.wait(kWaitMs));
    // Nothing more is told while the file stays as it is.
    EXPECT_FALSE(told.wait(4 * kDebounceMs));
    EXPECT_EQ(told.count(), 1);

    write(path, "c");
    EXPECT_TRUE(told.wait(kWaitMs));
    EXPECT_EQ(told.count(), 2);
}

TEST(FileWatch, AFileReplacedOrMadeAgainIsFollowed) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.db"));
    write(path, "old");
    platform::FileWatch watch(path, kDebounceMs);
    QSignalSpy told(&watch, &platform::FileWatch::changed);

    // Renamed over, as a program that writes a new copy does.
    const QString copy = folder.filePath(QStringLiteral("list.new"));
    write(copy, "new list");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
    ASSERT_TRUE(told.wait(kWaitMs));
    // The new file is watched in turn.
    write(path, "more");
    ASSERT_TRUE(told.wait(kWaitMs));

    // Removed, then made again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(told.wait(kWaitMs));
    write(path, "again");
    ASSERT_TRUE(told.wait(kWaitMs));
}

TEST(FileWatch, AFileThatIsNotThereYetIsToldWhenItAppears) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.db"));
    platform::FileWatch watch(path, kDebounceMs);
    QSignalSpy told(&watch, &platform::FileWatch::changed);
    // Another file of the folder is not the watched one.
    write(folder.filePath(QStringLiteral("other.txt")), "x");
    EXPECT_FALSE(told.wait(4 * kDebounceMs));
    write(path, "first");
    EXPECT_TRUE(told.wait(kWaitMs));
}

TEST(FileWatch, RetryLaterTellsAgainWithoutAChange) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.db"));
    write(path, "a");
    platform::FileWatch watch(path, kDebounceMs);
    QSignalSpy told(&watch, &platform::FileWatch::changed);
    watch.retryLater();
    EXPECT_TRUE(told.wait(kWaitMs));
}

} // namespace
