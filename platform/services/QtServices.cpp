#include "platform/services/QtServices.h"

#include "platform/services/QtProgramLauncher.h"
#include "platform/services/WavePlayer.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

class QtMessageBox final : public MessageBoxService {
  public:
    MessageAnswer show(const QString& text, const QString& caption, MessageButtons buttons,
                       MessageIcon icon) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case MessageIcon::None:
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            return MessageAnswer::Cancel;
        }
    }
};

// The wave player, made from its module on the sound thread at the first sound. Without the
// module the programs stay silent: sounds are never essential.
class SoundPlayer final : public QObject {
  public:
    void play(const QString& localPath) {
        if (!player_ && !triedModule_)
            player_.reset(loadPlayer());
        if (player_)
            player_->play(localPath);
    }
    // The last call on the sound thread, while its events still run.
    void finish() {
        if (player_)
            player_->finishLoading();
        player_.reset();
    }

  private:
    WavePlayer* loadPlayer() {
        triedModule_ = true;
        const QString fileName =
            QStringLiteral("lib%1.so").arg(QLatin1String(wave_player::kModuleName));
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QStringList folders{
            programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../lib/basketeer")),
            QStringLiteral(BASKETEER_SOUND_BUILD_DIR)};
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(fileName);
            if (!QFileInfo(candidate).isFile())
                continue;
            // Never unloaded: the audio system keeps threads and data of its own to the end.
            library_.setFileName(candidate);
            const auto make =
                reinterpret_cast<wave_player::Factory>(library_.resolve(wave_player::kFactoryName));
            if (make)
                return make();
            qWarning("Sounds are off: %s", qPrintable(library_.errorString()));
            return nullptr;
        }
        qWarning("Sounds are off: %s was not found", qPrintable(fileName));
        return nullptr;
    }

    QLibrary library_;
    bool triedModule_ = false;
    std::unique_ptr<WavePlayer> player_;
};

// Plays each sound on a thread of its own, which also loads the audio module at the first
// sound: neither holds up the window that asked for the sound.
class QtSound final : public SoundService {
  public:
    QtSound() {
        thread_.setObjectName(QStringLiteral("sound"));
        player_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, player_, &QObject::deleteLater);
    }
    ~QtSound() override {
        if (!thread_.isRunning()) {
            delete player_;
            return;
        }
        SoundPlayer* player = player_;
        QMetaObject::invokeMethod(
            player, [player] { player->finish(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    void play(const QString& localPath) override {
        if (!QFileInfo(localPath).isFile())
            return;
        if (!thread_.isRunning())
            thread_.start(QThread::LowPriority);
        SoundPlayer* player = player_;
        QMetaObject::invokeMethod(
            player, [player, localPath] { player->play(localPath); }, Qt::QueuedConnection);
    }

  private:
    QThread thread_;
    SoundPlayer* player_ = new SoundPlayer;
};

// A desktop has a real keyboard; raising the pen computer's keyboard changes nothing here.
class QtKeyboard final : public KeyboardService {
  public:
    void setRaised(bool) override {}
};

class QtWaitCursor final : public WaitCursorService {
  public:
    void begin() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void end() override { QApplication::restoreOverrideCursor(); }
};

// The clipboard has no open or close of its own; its steps fail only when the program has no
// clipboard to reach or the text does not arrive on it.
class QtClipboard final : public ClipboardService {
  public:
    bool open() override {
        clipboard_ = qGuiApp ? QGuiApplication::clipboard() : nullptr;
        return clipboard_ != nullptr;
    }
    bool empty() override {
        if (!clipboard_)
            return false;
        clipboard_->clear();
        return true;
    }
    bool setText(const QString& text) override {
        if (!clipboard_)
            return false;
        clipboard_->setText(text);
        return clipboard_->text() == text;
    }
    void close() override { clipboard_ = nullptr; }

  private:
    QClipboard* clipboard_ = nullptr;
};

class QtFileDialog final : public FileDialogService {
  public:
    std::optional<QString> openFile(const QString& caption, const QString& initialName) override {
        QFileDialog dialog(QApplication::activeWindow(), caption);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectFile(initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

class QtWebPages final : public WebPageService {
  public:
    bool open(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};

} // namespace

struct QtServices::Parts {
    explicit Parts(DeviceFolder device) : launcher(std::move(device)) {}
    QtMessageBox messageBox;
    QtSound sound;
    QtProgramLauncher launcher;
    QtKeyboard keyboard;
    QtWaitCursor waitCursor;
    QtClipboard clipboard;
    QtFileDialog fileDialog;
    QtWebPages webPages;
};

QtServices::QtServices(DeviceFolder device)
    : parts_(std::make_unique<Parts>(std::move(device))),
      services_(std::make_unique<Services>(
          Services{parts_->messageBox, parts_->sound, parts_->launcher, parts_->keyboard,
                   parts_->waitCursor, parts_->clipboard, parts_->fileDialog, parts_->webPages})) {}

QtServices::~QtServices() = default;

} // namespace platform
