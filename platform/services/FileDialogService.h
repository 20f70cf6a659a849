#pragma once

#include <QString>

#include <optional>

namespace platform {

// Asks the user for an existing file to open. Nothing comes back when the user cancels.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // initialName is the file name shown in the dialog when it opens; caption is the title.
    virtual std::optional<QString> openFile(const QString& caption, const QString& initialName) = 0;
};

} // namespace platform
