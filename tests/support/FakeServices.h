#pragma once

#include "platform/services/Services.h"
#include "tests/support/QtPrinters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

// The services as a test sees them: every call recorded, message boxes answered from a
// script instead of shown.
class FakeServices {
  public:
    struct Message {
        QString text;
        QString caption;
        platform::MessageButtons buttons;
        platform::MessageIcon icon;
    };
    struct Launch {
        QString program;
        QString commandLine;
    };
    // The steps of putting text on the clipboard, each of which a test can make fail.
    enum class ClipboardStep { Open, Empty, SetText };

    FakeServices();
    ~FakeServices();

    platform::Services& services() { return *services_; }

    // Answers the next message boxes in order; once the script is used up, boxes get the
    // first button (Ok or Yes), or No where that is the default.
    void answer(platform::MessageAnswer answer) { answers_.push_back(answer); }
    // Runs before a message box returns, as the user would act while it is open.
    void onMessage(std::function<void(const Message&)> action) { onMessage_ = std::move(action); }

    const QList<Message>& messages() const { return messages_; }
    QStringList messageTexts() const;
    const QStringList& sounds() const { return sounds_; }
    // The programs started, in order; starting fails while failLaunches(true) is in force.
    const QList<Launch>& launches() const { return launches_; }
    void failLaunches(bool fail) { failLaunches_ = fail; }
    // Programs started to report back end with this result, soon after they were started;
    // without it they never end.
    void programEnds(const platform::ProgramResult& result) { programResult_ = result; }
    const QList<bool>& keyboard() const { return keyboard_; }
    // Answers the next file dialogs in order: a file name, or Cancel. Once the script is used
    // up, dialogs are cancelled.
    void chooseFile(const QString& fileName) { fileAnswers_.append(fileName); }
    void cancelFileDialog() { fileAnswers_.append(QString()); }
    // The initial file names of the file dialogs shown, in order.
    const QStringList& fileDialogs() const { return fileDialogs_; }
    // The web pages opened, in order; opening fails while failWebPages(true) is in force.
    const QList<QUrl>& webPages() const { return webPages_; }
    void failWebPages(bool fail) { failWebPages_ = fail; }
    int waitCursorDepth() const { return waitDepth_; }
    int waitCursorShown() const { return waitShown_; }
    // Makes that clipboard step fail from now on.
    void failClipboard(ClipboardStep step) { clipboardFailures_.insert(step); }
    // The clipboard calls in order: "open", "empty", "setText", "close".
    const QStringList& clipboardCalls() const { return clipboardCalls_; }
    // The text on the clipboard: empty once emptied, none before the first emptying.
    const std::optional<QString>& clipboardText() const { return clipboardText_; }
    // Forgets what was recorded and the answers not yet given.
    void clear();

  private:
    struct Parts;
    friend struct Parts;
    std::deque<platform::MessageAnswer> answers_;
    std::function<void(const Message&)> onMessage_;
    QList<Message> messages_;
    QStringList sounds_;
    QList<Launch> launches_;
    QList<bool> keyboard_;
    int waitDepth_ = 0;
    int waitShown_ = 0;
    std::set<ClipboardStep> clipboardFailures_;
    QStringList clipboardCalls_;
    std::optional<QString> clipboardText_;
    QStringList fileAnswers_; // a null text stands for Cancel
    QStringList fileDialogs_;
    QList<QUrl> webPages_;
    bool failWebPages_ = false;
    bool failLaunches_ = false;
    std::optional<platform::ProgramResult> programResult_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<platform::Services> services_;
};
