// bare-window-probe: a Qt program that shows an empty window and ends when it has painted.
#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

// The measurement ends here, at the first paint; what follows is the program's ending.
void reportShown() {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QObject* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == window_)
            reportShown();
        return false;
    }

  private:
    QObject* window_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    FirstPaint painted(&window);
    application.installEventFilter(&painted);
    window.show();
    return application.exec();
}
