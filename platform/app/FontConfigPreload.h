#pragma once

#include <thread>

namespace platform {

// Reads the system's font configuration and font caches on a thread of its own while the
// program starts. Reading them is most of the cost of the first text a window measures or
// draws; made before the application object, the reading overlaps the loading of the window
// system, and the first window finds it done. Joins the thread when it goes.
class FontConfigPreload {
  public:
    FontConfigPreload();

  private:
    std::jthread reader_;
};

} // namespace platform
