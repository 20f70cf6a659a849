#include "platform/services/QtServices.h"

#include "platform/services/QtProgramLauncher.h"
#include "platform/modules/ModuleFolders.h"
#include "platform/services/WavePlayer.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace platform {

namespace {

// The window a message box covers: the open dialog, else the active window, else the
// program's visible window. A box with no owner would sit in the middle of the screen, away
// from a window that the user has moved.
QWidget* messageOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && !widget->inherits("QMenu"))
            return widget;
    return nullptr;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Enter takes the first button, as on the standard box, or No where that is the safe answer.
QDialogButtonBox::StandardButton enterButton(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return QDialogButtonBox::Ok;
    case MessageButtons::YesNoDefaultNo:
        return QDialogButtonBox::No;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        break;
    }
    return QDialogButtonBox::Yes;
}

std::optional<QStyle::StandardPixmap> stylePicture(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    }
    return std::nullopt;
}

MessageAnswer answerOf(int button) {
    switch (button) {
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

// Keeps the box over its owner and on the owner's screen.
void placeOver(QWidget& box, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : box.screen();
    const QRect available = screen->availableGeometry();
    QRect area = box.frameGeometry();
    area.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    area.moveLeft(std::clamp(area.left(), available.left(),
                             std::max(available.left(), available.right() - area.width() + 1)));
    area.moveTop(std::clamp(area.top(), available.top(),
                            std::max(available.top(), available.bottom() - area.height() + 1)));
    box.move(area.topLeft() + (box.geometry().topLeft() - box.frameGeometry().topLeft()));
}

// The standard box, over its owner.
MessageAnswer showStandardBox(const QString& text, const QString& caption, MessageButtons buttons,
                              MessageIcon icon) {
    QWidget* owner = messageOwner();
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    box.setStandardButtons(boxButtons(buttons));
    if (buttons == MessageButtons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    return answerOf(box.exec());
}

// A box no wider than the window it covers, for a program whose window is a pocket computer's
// whole screen: the words wrap within that width, and the box sits over the window.
MessageAnswer showNarrowBox(const QString& text, const QString& caption, MessageButtons buttons,
                            MessageIcon icon) {
    QWidget* owner = messageOwner();
    QDialog box(owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    if (const std::optional<QStyle::StandardPixmap> picture = stylePicture(icon)) {
        auto* label = new QLabel(&box);
        label->setPixmap(box.style()->standardIcon(*picture, nullptr, &box).pixmap(24, 24));
        row->addWidget(label, 0, Qt::AlignTop);
    }
    // A long path has no blanks to wrap at: it may wrap after each of its slashes.
    auto* label =
        new QLabel(QString(text).replace(QLatin1Char('/'), QStringLiteral("/\u200B")), &box);
    label->setObjectName(QStringLiteral("MessageText"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    auto* buttonBox =
        new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(boxButtons(buttons))), &box);
    buttonBox->setCenterButtons(true);
    layout->addWidget(buttonBox);
    QPushButton* byEnter = buttonBox->button(enterButton(buttons));
    byEnter->setDefault(true);
    byEnter->setFocus();
    int answer = QMessageBox::Cancel;
    QObject::connect(buttonBox, &QDialogButtonBox::clicked, &box,
                     [&answer, &box, buttonBox](QAbstractButton* button) {
                         answer = int(buttonBox->standardButton(button));
                         box.accept();
                     });
    const QRect screen = (owner ? owner->screen() : box.screen())->availableGeometry();
    // Before the program's window shows (a first-run tip, a list that cannot be opened), the
    // box keeps a pocket screen's width rather than stretching across a desktop screen.
    const int ownWidth = owner ? owner->width() : box.fontMetrics().averageCharWidth() * 45;
    const int width = std::min(ownWidth, screen.width());
    // The wrapped words decide the height at that width.
    layout->activate();
    box.setFixedSize(width, std::min(layout->totalHeightForWidth(width), screen.height()));
    placeOver(box, owner);
    box.exec();
    return answerOf(answer);
}

class QtMessageBox final : public MessageBoxService {
  public:
    explicit QtMessageBox(MessageBoxWidth width) : width_(width) {}

    MessageAnswer show(const QString& text, const QString& caption, MessageButtons buttons,
                       MessageIcon icon) override {
        return width_ == MessageBoxWidth::WithinOwner
                   ? showNarrowBox(text, caption, buttons, icon)
                   : showStandardBox(text, caption, buttons, icon);
    }

  private:
    MessageBoxWidth width_;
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
        const QString fileName = moduleFileName(wave_player::kModuleName);
        const QString found =
            findInFolders(moduleFolders(QStringLiteral(BASKETEER_SOUND_BUILD_DIR)), fileName);
        if (found.isEmpty()) {
            qWarning("Sounds are off: %s was not found", qPrintable(fileName));
            return nullptr;
        }
        // Never unloaded: the audio system keeps threads and data of its own to the end.
        library_.setFileName(found);
        const auto make =
            reinterpret_cast<wave_player::Factory>(library_.resolve(wave_player::kFactoryName));
        if (make)
            return make();
        qWarning("Sounds are off: %s", qPrintable(library_.errorString()));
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
    Parts(DeviceFolder device, MessageBoxWidth width)
        : messageBox(width), launcher(std::move(device)) {}
    QtMessageBox messageBox;
    QtSound sound;
    QtProgramLauncher launcher;
    QtKeyboard keyboard;
    QtWaitCursor waitCursor;
    QtClipboard clipboard;
    QtFileDialog fileDialog;
    QtWebPages webPages;
};

QtServices::QtServices(DeviceFolder device, MessageBoxWidth messageBoxWidth)
    : parts_(std::make_unique<Parts>(std::move(device), messageBoxWidth)),
      services_(std::make_unique<Services>(
          Services{parts_->messageBox, parts_->sound, parts_->launcher, parts_->keyboard,
                   parts_->waitCursor, parts_->clipboard, parts_->fileDialog, parts_->webPages})) {}

QtServices::~QtServices() = default;

} // namespace platform
