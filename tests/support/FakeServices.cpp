/*
 * Implements each platform service as a small struct that writes every call into the owning
 * FakeServices' records and takes its scripted answers and failure switches from there. The
 * structs live together in Parts, each built with a reference to the owner, and the Services
 * object is put together from references to them; parts_ is declared before services_, so it is
 * made first and outlives it. clear empties the records and the pending scripts, but keeps the
 * failure switches, the program result, the clipboard text and the wait cursor counts.
 */
#include "tests/support/FakeServices.h"

#include <QTimer>

struct FakeServices::Parts {
    explicit Parts(FakeServices& owner)
        : messageBox(owner), sound(owner), launcher(owner), keyboard(owner), waitCursor(owner),
          clipboard(owner), fileDialog(owner), webPages(owner) {}

    struct MessageBox final : platform::MessageBoxService {
        explicit MessageBox(FakeServices& o) : owner(o) {}
        platform::MessageAnswer show(const QString& text, const QString& caption,
                                     platform::MessageButtons buttons,
                                     platform::MessageIcon icon) override {
            // The message is recorded and the onMessage action runs before an answer is chosen, so
            // the action acts while the box is still open.
            const Message message{text, caption, buttons, icon};
            owner.messages_.append(message);
            if (owner.onMessage_)
                owner.onMessage_(message);
            // Scripted answers are used first, in order; after that YesNoDefaultNo gives No, YesNo
            // and YesNoCancel give Yes, and any other buttons give Ok.
            if (!owner.answers_.empty()) {
                const platform::MessageAnswer answer = owner.answers_.front();
                owner.answers_.pop_front();
                return answer;
            }
            if (buttons == platform::MessageButtons::YesNoDefaultNo)
                return platform::MessageAnswer::No;
            return buttons == platform::MessageButtons::YesNo ||
                           buttons == platform::MessageButtons::YesNoCancel
                       ? platform::MessageAnswer::Yes
                       : platform::MessageAnswer::Ok;
        }
        FakeServices& owner;
    } messageBox;

    struct Sound final : platform::SoundService {
        explicit Sound(FakeServices& o) : owner(o) {}
        void play(const QString& path) override { owner.sounds_.append(path); }
        FakeServices& owner;
    } sound;

    struct Launcher final : platform::ProgramLauncher {
        explicit Launcher(FakeServices& o) : owner(o) {}
        bool start(const QString& program, const QString& commandLine) override {
            // Every start is recorded, including one that failLaunches makes fail.
            owner.launches_.append({program, commandLine});
            return !owner.failLaunches_;
        }
        bool run(const QString& program, const QString& commandLine,
                 std::function<void(const platform::ProgramResult&)> finished) override {
            // run records through start, so a failed start is recorded once and finished is never
            // called.
            if (!start(program, commandLine))
                return false;
            // The program ends after the caller has gone back to the event loop, as a real
            // one does.
            if (owner.programResult_ && finished)
                QTimer::singleShot(
                    0, [result = *owner.programResult_, finished] { finished(result); });
            return true;
        }
        FakeServices& owner;
    } launcher;

    struct Keyboard final : platform::KeyboardService {
        explicit Keyboard(FakeServices& o) : owner(o) {}
        void setRaised(bool raised) override { owner.keyboard_.append(raised); }
        FakeServices& owner;
    } keyboard;

    struct WaitCursor final : platform::WaitCursorService {
        explicit WaitCursor(FakeServices& o) : owner(o) {}
        void begin() override {
            // waitDepth counts begins not yet ended and waitShown every begin made; end only
            // lowers the depth, which goes below zero on an unmatched end.
            ++owner.waitDepth_;
            ++owner.waitShown_;
        }
        void end() override { --owner.waitDepth_; }
        FakeServices& owner;
    } waitCursor;

    struct Clipboard final : platform::ClipboardService {
        explicit Clipboard(FakeServices& o) : owner(o) {}
        bool open() override { return step(QStringLiteral("open"), ClipboardStep::Open); }
        bool empty() override {
            if (!step(QStringLiteral("empty"), ClipboardStep::Empty))
                return false;
            // Emptying turns clipboardText from none into an empty text.
            owner.clipboardText_ = QString();
            return true;
        }
        bool setText(const QString& text) override {
            if (!step(QStringLiteral("setText"), ClipboardStep::SetText))
                return false;
            owner.clipboardText_ = text;
            return true;
        }
        // close never fails and is recorded without going through step.
        void close() override { owner.clipboardCalls_.append(QStringLiteral("close")); }

        bool step(const QString& name, ClipboardStep which) {
            // The call is recorded before its failure is checked, so a failing step still shows in
            // clipboardCalls while the text stays as it was.
            owner.clipboardCalls_.append(name);
            return !owner.clipboardFailures_.contains(which);
        }
        FakeServices& owner;
    } clipboard;

    struct FileDialog final : platform::FileDialogService {
        explicit FileDialog(FakeServices& o) : owner(o) {}
        std::optional<QString> openFile(const QString&, const QString& initialName) override {
            // The initial name is recorded even once the script is used up; only a null entry, as
            // cancelFileDialog adds, gives Cancel, while an empty but non-null name is returned as
            // a file name.
            owner.fileDialogs_.append(initialName);
            if (owner.fileAnswers_.empty())
                return std::nullopt;
            const QString answer = owner.fileAnswers_.takeFirst();
            if (answer.isNull())
                return std::nullopt;
            return answer;
        }
        FakeServices& owner;
    } fileDialog;

    struct WebPages final : platform::WebPageService {
        explicit WebPages(FakeServices& o) : owner(o) {}
        bool open(const QUrl& address) override {
            owner.webPages_.append(address);
            return !owner.failWebPages_;
        }
        FakeServices& owner;
    } webPages;
};

// Services holds references into parts_, so parts_ must be complete before services_ is built from
// it.
FakeServices::FakeServices()
    : parts_(std::make_unique<Parts>(*this)),
      services_(std::make_unique<platform::Services>(platform::Services{
          parts_->messageBox, parts_->sound, parts_->launcher, parts_->keyboard, parts_->waitCursor,
          parts_->clipboard, parts_->fileDialog, parts_->webPages})) {}

// Defined here, where Parts is a complete type, as the unique_ptr<Parts> member needs for its
// destruction.
FakeServices::~FakeServices() = default;

QStringList FakeServices::messageTexts() const {
    QStringList texts;
    for (const Message& message : messages_)
        texts.append(message.text);
    return texts;
}

void FakeServices::clear() {
    messages_.clear();
    sounds_.clear();
    launches_.clear();
    keyboard_.clear();
    answers_.clear();
    clipboardCalls_.clear();
    fileAnswers_.clear();
    fileDialogs_.clear();
    webPages_.clear();
}
