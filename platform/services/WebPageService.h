#pragma once

#include <QUrl>

namespace platform {

// Opens a web page in the user's browser without waiting for it; the result says whether a
// browser took the address.
class WebPageService {
public:
    virtual ~WebPageService() = default;
    virtual bool open(const QUrl& address) = 0;
};

} // namespace platform
