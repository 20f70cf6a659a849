#pragma once

#include <QString>

// The desktop program's own folder: where its database lives by default, the handheld copy
// is made, and its sounds are found. It is $BASKETEER_APP_DIR, by default a folder in the
// user's data folder.
class ApplicationFolder {
  public:
    explicit ApplicationFolder(const QString& path);
    static ApplicationFolder fromEnvironment();
    // $XDG_DATA_HOME/basketeer/desktop (by default ~/.local/share/basketeer/desktop).
    static QString defaultPath();

    const QString& path() const { return path_; }
    // A file in the folder.
    QString filePath(const QString& fileName) const;

    // Makes the folder (when missing) and the program's working folder, so that relative file
    // names resolve there. False when either fails.
    bool makeWorkingFolder() const;

  private:
    QString path_;
};
