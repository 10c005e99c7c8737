// The peer of the recorder's playback: a Qt Widgets window of the recorder's client size that
// shows a new 384 x 288 picture every 55 ms, as the recorder shows a movie's frames one a timer
// tick. The pictures are made before the window opens, so that a frame costs only its repaint.
// On SIGUSR1 it writes the number of pictures it has painted to standard error.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <unistd.h>

#include <vector>

namespace {

volatile std::sig_atomic_t painted = 0;

void report(int)
{
    // A number in the digits a signal handler may make.
    char text[24];
    char* end = text + sizeof text;
    char* at = end;
    *--at = '\n';
    long n = painted;
    do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, at, static_cast<std::size_t>(end - at));
}

class PlayingWindow : public QWidget {
public:
    PlayingWindow()
    {
        for (int k = 0; k < 8; ++k) {
            QImage picture(384, 288, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    row[x] = qRgb((x + 30 * k) & 255, (y + 20 * k) & 255, (x ^ y) & 255);
            }
            pictures_.push_back(picture);
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++shown_;
            repaint(21, 19, 384, 288);
        });
        timer_.start(55);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(21, 19, pictures_[shown_ % pictures_.size()]);
        painted = painted + 1;
    }

private:
    std::vector<QImage> pictures_;
    QTimer timer_;
    std::size_t shown_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGUSR1, report);
    QApplication application(argc, argv);
    PlayingWindow window;
    window.setWindowTitle("Zentavio");
    window.resize(426, 386);
    window.show();
    return application.exec();
}
