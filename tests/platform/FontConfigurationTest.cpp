#include "platform/app/FontConfiguration.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

std::set<std::string> listed(FcStrList* list) {
    std::set<std::string> names;
    if (!list)
        return names;
    while (const FcChar8* name = FcStrListNext(list))
        names.insert(reinterpret_cast<const char*>(name));
    FcStrListDone(list);
    return names;
}

// The file of the font the configuration picks for a family name.
std::string chosenFile(FcConfig* config, const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    return file;
}

// What the program reads is what fontconfig's own start reads: the same files and folders,
// the same fonts, the same choice for the names the windows ask for (aliases included).
void expectSameAsFontconfigsOwnStart() {
    const Config ours(platform::readUserFontConfiguration());
    ASSERT_TRUE(ours);
    const Config own(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(own);
    EXPECT_EQ(listed(FcConfigGetConfigFiles(ours.get())),
              listed(FcConfigGetConfigFiles(own.get())));
    EXPECT_EQ(listed(FcConfigGetFontDirs(ours.get())), listed(FcConfigGetFontDirs(own.get())));
    EXPECT_EQ(listed(FcConfigGetCacheDirs(ours.get())), listed(FcConfigGetCacheDirs(own.get())));
    const FcFontSet* ourFonts = FcConfigGetFonts(ours.get(), FcSetSystem);
    const FcFontSet* ownFonts = FcConfigGetFonts(own.get(), FcSetSystem);
    ASSERT_TRUE(ourFonts && ownFonts);
    EXPECT_EQ(ourFonts->nfont, ownFonts->nfont);
    for (const char* family : {"Liberation Sans", "Arial", "sans-serif", "serif", "monospace",
                               "DejaVu Sans Condensed", "No Such Family"})
        EXPECT_EQ(chosenFile(ours.get(), family), chosenFile(own.get(), family)) << family;
}

// Points fontconfig at a configuration file of the test's own while it lives.
class OwnConfigurationFile {
  public:
    explicit OwnConfigurationFile(const QByteArray& path)
        : had_(qEnvironmentVariableIsSet("FONTCONFIG_FILE")),
          previous_(qgetenv("FONTCONFIG_FILE")) {
        qputenv("FONTCONFIG_FILE", path);
    }
    ~OwnConfigurationFile() {
        if (had_)
            qputenv("FONTCONFIG_FILE", previous_);
        else
            qunsetenv("FONTCONFIG_FILE");
    }
    OwnConfigurationFile(const OwnConfigurationFile&) = delete;
    OwnConfigurationFile& operator=(const OwnConfigurationFile&) = delete;

  private:
    bool had_;
    QByteArray previous_;
};

TEST(FontConfiguration, TheSystemConfigurationReadsAsFontconfigsOwnStartReadsIt) {
    expectSameAsFontconfigsOwnStart();
}

TEST(FontConfiguration, AUsersOwnFileIsReadWithWhatItIncludesAndItsAliases) {
    QTemporaryDir folder;
    const QString fonts = folder.filePath(QStringLiteral("fonts"));
    ASSERT_TRUE(QDir().mkpath(fonts));
    QFile aliases(folder.filePath(QStringLiteral("aliases.conf")));
    ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
    aliases.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                  "<fontconfig><alias><family>Shop Face</family>"
                  "<prefer><family>DejaVu Sans Mono</family></prefer></alias></fontconfig>");
    aliases.close();
    QFile main(folder.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
               "<fontconfig><dir>/usr/share/fonts</dir><dir>" +
               fonts.toUtf8() + "</dir><include>" + aliases.fileName().toUtf8() +
               "</include><cachedir>" + folder.filePath(QStringLiteral("cache")).toUtf8() +
               "</cachedir></fontconfig>");
    main.close();
    const OwnConfigurationFile own(main.fileName().toUtf8());

    expectSameAsFontconfigsOwnStart();
    const Config ours(platform::readUserFontConfiguration());
    ASSERT_TRUE(ours);
    EXPECT_EQ(chosenFile(ours.get(), "Shop Face"), chosenFile(ours.get(), "DejaVu Sans Mono"));
}

// fontconfig's own start adds a cache folder, with a warning, to a configuration naming none;
// such a configuration is left to it.
TEST(FontConfiguration, AConfigurationNamingNoCacheFolderIsLeftToFontconfig) {
    QTemporaryDir folder;
    QFile main(folder.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
               "<fontconfig><dir>/usr/share/fonts</dir></fontconfig>");
    main.close();
    const OwnConfigurationFile own(main.fileName().toUtf8());

    EXPECT_EQ(platform::readUserFontConfiguration(), nullptr);
}

} // namespace
