// The peer of the recorder's start-up: the smallest Qt Widgets program that opens a window of
// the recorder's client size and paints it. With ZENTAVIO_EXIT_AFTER_FIRST_PAINT set it ends as
// soon as its first picture has gone to the screen, as the recorder then does.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class PaintedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        painter.fillRect(8, 8, 410, 310, Qt::black);
        if (std::getenv("ZENTAVIO_EXIT_AFTER_FIRST_PAINT"))
            QTimer::singleShot(0, [] { std::_Exit(0); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PaintedWindow window;
    window.setWindowTitle("Zentavio");
    window.resize(426, 386);
    window.show();
    return application.exec();
}
