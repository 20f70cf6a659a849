#pragma once

#include <QString>

#include <stdexcept>

// A run-time error of the desktop routines: its number and description, as the critical box
// of a routine's error handling shows them ("6 Overflow").
class RunTimeError : public std::runtime_error {
  public:
    RunTimeError(int number, const QString& description);

    int number() const { return number_; }
    const QString& description() const { return description_; }

    static constexpr int kOverflow = 6;
    static constexpr int kFileNotFound = 53;
    static constexpr int kDllLoadFailed = 48;
    static constexpr int kDllEntryPointMissing = 453;

  private:
    int number_;
    QString description_;
};
