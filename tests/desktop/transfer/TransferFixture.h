#pragma once

#include "desktop/transfer/ProgressWindow.h"
#include "desktop/transfer/TransferContext.h"
#include "desktop/transfer/TransferFilter.h"
#include "desktop/transfer/TransferFilterLibrary.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <QStringList>

#include <functional>
#include <memory>

// The progress window as the routines drive it, every step written to a log. The log also
// notes how many sounds had been played when a label changed.
class RecordingProgress final : public ProgressWindow {
  public:
    explicit RecordingProgress(const FakeServices& services) : services_(services) {}

    void setOneMomentVisible(bool visible) override {
        oneMoment = visible;
        log.append(QStringLiteral("oneMoment=%1").arg(visible));
    }
    void setSuccessVisible(bool visible) override {
        success = visible;
        log.append(QStringLiteral("success=%1 after %2 sounds")
                       .arg(visible)
                       .arg(services_.sounds().size()));
    }
    void setStatusText(const QString& text) override {
        status = text;
        log.append(QStringLiteral("status=") + text);
    }
    QString statusText() const override { return status; }
    void showNonModal() override {
        shown = true;
        log.append(QStringLiteral("show"));
    }
    void hideWindow() override {
        shown = false;
        log.append(QStringLiteral("hide"));
    }
    void repaintNow() override { log.append(QStringLiteral("repaint")); }

    QStringList log;
    bool oneMoment = false;
    bool success = false;
    bool shown = false;
    QString status;

  private:
    const FakeServices& services_;
};

// A filter that answers with a fixed status and records its calls.
class ScriptedFilter final : public TransferFilter {
  public:
    explicit ScriptedFilter(std::int32_t status) : status_(status) {}
    std::int32_t DESKTOPTODEVICE(const QString& desktopPath, const QString& tableList, bool sync,
                                 bool overwrite, const QString& devicePath) override {
        calls.append(QStringList{QStringLiteral("DESKTOPTODEVICE"), desktopPath, tableList,
                                 QString::number(sync), QString::number(overwrite), devicePath});
        return status_;
    }
    std::int32_t DEVICETODESKTOP(const QString& desktopPath, const QString& tableList, bool sync,
                                 bool overwrite, const QString& devicePath) override {
        calls.append(QStringList{QStringLiteral("DEVICETODESKTOP"), desktopPath, tableList,
                                 QString::number(sync), QString::number(overwrite), devicePath});
        return status_;
    }
    QList<QStringList> calls;

  private:
    std::int32_t status_;
};

// Which filter a test talks to.
enum class FilterKind {
    Library,        // the real filter library, loaded by name
    MissingLibrary, // a program folder without the library
    SmallStatus,    // a filter that answers status 3
};

// The data environment over the sample catalog (in a file or on the test server), a device
// folder (present or taken away), the
// services, the progress window and a filter. The filter library reads the device folder and
// the sync folder from the environment, which the fixture sets.
class TransferFixture : public DesktopDataBase {
  protected:
    explicit TransferFixture(DbEngine engine = DbEngine::File);
    ~TransferFixture() override;

    // Uses the given filter from now on.
    void useFilter(FilterKind kind);
    // Takes the handheld out of its cradle (the device root goes away).
    void removeDevice();
    void writeConfirmSound();

    TransferContext& context() { return *context_; }
    QString deviceFile() const {
        return device.path(QStringLiteral("\\Windows\\shoplistdata.cdb"));
    }
    QString partnershipFile() const { return folder.path(QStringLiteral("sync/partnership.db")); }

    TempDevice device;
    FakeServices fake;
    RecordingProgress progress{fake};
    std::unique_ptr<TransferFilter> filter;
    std::unique_ptr<TransferContext> context_;

  private:
    QByteArray savedDeviceRoot_;
    QByteArray savedSyncDir_;
    QByteArray savedTimeout_;
};
