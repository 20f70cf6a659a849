#pragma once

#include <QString>

namespace platform {

// The system clipboard, reached in the steps the programs take to put text on it: open it,
// empty it, hand over the text, close it. Each step can fail, and the caller tells the user
// which one did.
class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    virtual bool open() = 0;
    // Only while open.
    virtual bool empty() = 0;
    // Puts the text on the clipboard as plain Unicode text; only while open.
    virtual bool setText(const QString& text) = 0;
    virtual void close() = 0;
};

} // namespace platform
