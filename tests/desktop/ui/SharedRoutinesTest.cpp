/*
 * Checks the desktop companion's shared helpers against FakeServices, which records message boxes
 * and sound requests instead of showing or playing them, and against files in a PcFolder. The wave
 * tests make the application folder the working folder so relative names resolve there. The sound
 * tests write into that folder and read back what was left.
 */
#include "desktop/data/SharedRoutines.h"
#include "desktop/data/ApplicationFolder.h"
#include "desktop/ui/CompanionSounds.h"
#include "desktop/ui/MakerSite.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/FakeServices.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// ShowInfo passes the text through unchanged and fixes the caption, a single OK button and the
// information icon.
TEST(ShowInfo, ShowsAnInformationBoxTitledBasketeer) {
    FakeServices fake;
    ShowInfo(fake.services().messageBox, QStringLiteral("Data sent."));
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text, QStringLiteral("Data sent."));
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(fake.messages()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(fake.messages()[0].icon, platform::MessageIcon::Information);
}

class PlayWaveTest : public ::testing::Test {
  protected:
    PlayWaveTest() { QDir::setCurrent(folder.applicationFolder()); }
    ~PlayWaveTest() override { QDir::setCurrent(workingFolder); }

    // Members are initialised before the constructor body runs, so this holds the working folder
    // from before the switch, and the destructor puts it back for later tests in the same process.
    const QString workingFolder = QDir::currentPath();
    PcFolder folder;
    FakeServices fake;
};

TEST_F(PlayWaveTest, ARelativeNamePlaysTheFileOfTheWorkingFolder) {
    folder.writeFile(folder.applicationFolder() + QStringLiteral("/buttonding.wav"), "RIFF");
    // The fake records the absolute path, which shows the relative name was resolved against the
    // working folder; a short file starting with RIFF is enough to count as present.
    EXPECT_TRUE(PlayWave(fake.services().sound, QStringLiteral("buttonding.wav")));
    EXPECT_EQ(fake.sounds(),
              QStringList{folder.applicationFolder() + QStringLiteral("/buttonding.wav")});
}

TEST_F(PlayWaveTest, AMissingFileOrAFolderPlaysNothing) {
    // A directory under a sound's name is not playable: it, a missing name and an empty name each
    // return false, and none of them sends a request to the fake.
    QDir().mkpath(folder.applicationFolder() + QStringLiteral("/syncconfirm.wav"));
    EXPECT_FALSE(PlayWave(fake.services().sound, QStringLiteral("shoplaunch1.wav")));
    EXPECT_FALSE(PlayWave(fake.services().sound, QStringLiteral("syncconfirm.wav")));
    EXPECT_FALSE(PlayWave(fake.services().sound, QString()));
    EXPECT_TRUE(fake.sounds().isEmpty());
}

TEST(CompanionSounds, MissingSoundsAreWrittenAndTheUsersOwnAreKept) {
    PcFolder folder;
    const ApplicationFolder app(folder.applicationFolder());
    folder.writeFile(app.filePath(QStringLiteral("buttonding.wav")), "my own ding");

    // Only the sounds that were absent are written and returned, compared here in order; the
    // user's own file keeps its contents even though it is not a wave.
    EXPECT_EQ(CompanionSounds::putMissing(app),
              (QStringList{QStringLiteral("shoplaunch1.wav"), QStringLiteral("syncconfirm.wav")}));
    EXPECT_EQ(folder.readFile(app.filePath(QStringLiteral("buttonding.wav"))), "my own ding");
    for (const CompanionSounds::Sound& sound : CompanionSounds::sounds()) {
        EXPECT_TRUE(sound.wave().startsWith("RIFF")) << sound.fileName.toStdString();
        if (sound.fileName != QStringLiteral("buttonding.wav")) {
            EXPECT_EQ(folder.readFile(app.filePath(sound.fileName)), sound.wave());
        }
    }
    // The next start finds them all.
    EXPECT_TRUE(CompanionSounds::putMissing(app).isEmpty());
}

TEST(CompanionSounds, AFolderThatCannotBeWrittenLosesOnlyTheSounds) {
    PcFolder folder;
    const QString file = folder.path(QStringLiteral("plain-file"));
    folder.writeFile(file, "x");
    // The "folder" is a file: nothing can go into it, and nothing is reported.
    EXPECT_TRUE(CompanionSounds::putMissing(ApplicationFolder(file)).isEmpty());
    EXPECT_EQ(folder.readFile(file), "x");
}

// An empty or unparsable address falls back to the default site; a given address keeps its path as
// a folder, loses its query and fragment, and gets the page names appended.
TEST(MakerSite, PagesResolveInsideTheSiteFolder) {
    struct Case {
        const char* address;
        const char* update;
        const char* feature;
    };
    const Case cases[] = {
        {"", "https://www.example.com/basketeer/case.asp?choice=4.11",
         "https://www.example.com/basketeer/faq_form.htm"},
        {"not an address", "https://www.example.com/basketeer/case.asp?choice=4.11",
         "https://www.example.com/basketeer/faq_form.htm"},
        {"http://shop.example.org", "http://shop.example.org/case.asp?choice=4.11",
         "http://shop.example.org/faq_form.htm"},
        {"http://shop.example.org/support?x=1#top",
         "http://shop.example.org/support/case.asp?choice=4.11",
         "http://shop.example.org/support/faq_form.htm"},
    };
    for (const Case& c : cases) {
        const MakerSite site(QString::fromLatin1(c.address));
        EXPECT_EQ(site.updatePage(QStringLiteral("4.11")).toString().toStdString(), c.update)
            << c.address;
        EXPECT_EQ(site.featurePage().toString().toStdString(), c.feature) << c.address;
    }
}

} // namespace
