#pragma once

#include <QDialog>

class DataEnvironment1;
class QLineEdit;
class QRadioButton;

namespace platform {
struct Services;
}

// "Basketeer Options": where the PC database is and whether this PC is the main one or a
// remote one. Made once and hidden afterwards, so a second opening shows what was left there.
class frmOptions : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kDefaultFileName = QStringLiteral("slist40.mdb");

    // Loading puts the stored database path into the path box and chooses the stored role.
    frmOptions(DataEnvironment1& data, platform::Services& services, QWidget* parent = nullptr);

  signals:
    // OK changed the database: the new settings are stored and the program is to end.
    void restartRequired();

  private:
    void chooseFile();
    void applySettings();

    DataEnvironment1& data_;
    platform::Services& services_;
    QRadioButton* optMain_ = nullptr;
    QRadioButton* optRemote_ = nullptr;
    QLineEdit* txtFilePath_ = nullptr;
};
