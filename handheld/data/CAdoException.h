/*
 * Carries a negative code, an optional engine message, and the source file and line captured where
 * it was thrown, which defaults to the caller's location. userText joins these for the user.
 * what() gives only a fixed text, so anything showing details must use userText.
 */
#pragma once

#include "platform/app/FrameworkException.h"

#include <QString>

#include <source_location>

// A fault of the handheld's database access: a negative code and the place that raised it.
class CAdoException : public platform::FrameworkException {
public:
    enum Code : long {
        ValueConversionFailed = -11,
        ObjectCreationFailed = -12,
        ConnectionOpenFailed = -13,
        ValueWriteFailed = -15,
        ValueReadFailed = -16,
        RowWriteBackFailed = -18,
    };

    explicit CAdoException(long code, QString detail = {},
                           std::source_location where = std::source_location::current());

    long GetErrorCode() const { return code_; }
    const QString& GetSourceFile() const { return file_; }
    int GetSourceLine() const { return line_; }
    const QString& GetDetail() const { return detail_; }

    QString userText() const override;
    const char* what() const noexcept override { return "database access failed"; }

private:
    long code_;
    QString detail_;
    QString file_;
    int line_;
};
