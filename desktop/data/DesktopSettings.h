#pragma once

#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

enum class DatabaseRole { Main, Remote };

// The desktop program's per-user settings: text values of the section "Startup" of the
// application "Basketeer", kept in an INI file. Every change is written at once.
class DesktopSettings {
  public:
    // The settings in the given INI file.
    explicit DesktopSettings(const QString& iniFile);
    ~DesktopSettings();
    DesktopSettings(const DesktopSettings&) = delete;
    DesktopSettings& operator=(const DesktopSettings&) = delete;

    // The user's own file: "Basketeer/Basketeer.ini" in the user's configuration folder
    // ($XDG_CONFIG_HOME, by default ~/.config).
    static QString userFile();

    QString fileName() const;

    // The full path of the PC database; empty when never set.
    QString filePath() const;
    void setFilePath(const QString& path);

    // "Main" or "Remote"; missing or empty counts as main.
    QString mainOrRemote() const;
    DatabaseRole role() const;
    void setRole(DatabaseRole role);

    // Empty: synchronization was never set up or declined; "Cancelled": the user declined it;
    // otherwise the database path with which it was last established.
    QString sync() const;
    void setSync(const QString& value);

    // The maker's web site, from the key "Web/MakerSite"; empty when not set.
    QString makerSite() const;

    // Where a window was last seen, under its name in the section "Windows": the top left
    // corner of its frame and the size of its inside. Nothing when never kept or unreadable.
    std::optional<QRect> windowPlace(const QString& window) const;
    void setWindowPlace(const QString& window, const QRect& place);

  private:
    QString text(const QString& key) const;
    void setText(const QString& key, const QString& value);

    std::unique_ptr<QSettings> store_;
};
