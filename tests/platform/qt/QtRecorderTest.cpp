// The real recorder window on the Qt backend: its size, its menu bars, keys and clicks that become
// commands, and what Qt shows against what the program drew.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "QtPrinting.h"
#include "app/RecorderApp.h"
#include "app/RecorderWindow.h"
#include "platform/user/Dialog.h"
#include "platform/gdi/Display.h"
#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/TextLabel.h"
#include "platform/qt/TopWindow.h"
#include "ports/PortIo.h"
#include "card/SimulatedCard.h"
#include "card/TestPicture.h"
#include "resources/ProgramResources.h"
#include "support/TestFiles.h"
#include "app/dialogs/MovieOptionsDialog.h"
#include "video/CaptureCard.h"

namespace zentavio {
namespace {

namespace p = platform;

// The simulated card, with a look at the program while it reads the card's pixels: inside a
// command that runs without returning to the event loop.
class WatchedCard : public PortIo {
public:
    std::uint8_t inByte(std::uint16_t port) override { return card.inByte(port); }
    std::uint16_t inWord(std::uint16_t port) override { return card.inWord(port); }
    void outByte(std::uint16_t port, std::uint8_t value) override { card.outByte(port, value); }
    void outWord(std::uint16_t port, std::uint16_t value) override { card.outWord(port, value); }
    void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) override
    {
        if (auto look = std::exchange(onPixels, nullptr))
            look();
        card.inWordString(port, destination, words);
    }
    std::function<void()> onPixels; // once
    SimulatedCard card{std::make_unique<TestPicture>()};
};

class QtRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        p::Message m;
        while (p::peekMessage(m)) {
        }
        p::setResourceProvider(&resources::programResources());
    }
    void TearDown() override
    {
        app.reset();
        p::host().setLanguage("en"); // Qt's own texts, for the tests after this one
        p::host().processEvents(0);
        qtHost().setSurfaceScale(0);
        unsetenv("WININI");
    }
    static p::QtHost& qtHost() { return static_cast<p::QtHost&>(p::host()); }
    test::TempDir scratch;

    void start(const char* language, const std::string& movieFile = {})
    {
        // A folder of this test's own: the tests run side by side in processes of their own.
        const std::string ini = scratch / "win.ini";
        std::ofstream(ini) << "[intl]\nsLanguage=" << language << "\n";
        setenv("WININI", ini.c_str(), 1);
        app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio"}, p::swShowNormal, &card, movieFile);
        app->start();
        settle();
    }
    // Lets Qt deliver its events and the program handle its messages.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            p::host().processEvents(0);
            app->processWaiting();
        }
    }
    // Looks at the modal window once it is shown (a box or a dialog); `look` closes it.
    void whenModal(std::function<void(QWidget&)> look)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, look = std::move(look)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll->stop();
            poll->deleteLater();
            look(*modal);
        });
        poll->start();
    }
    RecorderWindow& window() { return *app->recorder(); }
    p::TopWindow& top() { return *static_cast<p::TopWindow*>(static_cast<QWidget*>(window().native)); }
    p::SurfaceWidget& surface() { return *top().surface(); }

    // The popups' titles on the bar, from the left.
    QList<QAction*> titles()
    {
        QList<QAction*> all;
        for (QAction* a : top().menuBar().bar()->actions())
            if (!a->isSeparator())
                all.push_back(a);
        return all;
    }
    std::vector<QString> captions()
    {
        std::vector<QString> all;
        for (QAction* a : titles())
            all.push_back(a->text());
        return all;
    }
    QStringList popupTexts(int index)
    {
        QStringList texts;
        for (QAction* a : titles().at(index)->menu()->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    }
    // A movie of black frames, as if opened from a file under `name`.
    void giveMovie(std::uint16_t width = 160, std::uint16_t height = 120, std::uint16_t frames = 5,
                   const std::string& name = RecorderWindow::unnamedFile)
    {
        auto store = std::make_unique<FrameStore>(width, height, frames, static_cast<std::uint16_t>(window().displayDepth()), 0);
        MovieHeader header{};
        window().initHeader(header, store.get());
        window().adoptMovie(std::move(store), name, header);
    }

    WatchedCard ports;
    CaptureCard card{ports};
    std::unique_ptr<RecorderApp> app;
};

TEST_F(QtRecorder, ClientAreaIs426By386)
{
    start("deu");
    EXPECT_EQ(surface().size(), QSize(426, 386));
    EXPECT_EQ(window().clientRect(), (p::Rect{0, 0, 426, 386}));
    EXPECT_EQ(top().windowTitle(), QString("Zentavio v1.0"));
}

TEST_F(QtRecorder, BothMenuBarsCarryTheirTexts)
{
    start("deu");
    EXPECT_EQ(captions(), (std::vector<QString>{"&Datei", "&Bearbeiten", "&Recorder", "Spr&ache", "&Hilfe"}));
    EXPECT_TRUE(popupTexts(2).contains("&Record\tR"));
    EXPECT_TRUE(popupTexts(0).contains("Ö&ffnen...\tStrg+O"));
    p::Message message;
    window().dispatchCommand(cmEnglish, message);
    settle();
    EXPECT_EQ(captions(), (std::vector<QString>{"&File", "&Edit", "&Recorder", "L&anguage", "&Help"}));
    EXPECT_FALSE(popupTexts(2).contains("&Record\tR"));
    EXPECT_TRUE(popupTexts(2).contains("Re&wind\tW"));
    EXPECT_EQ(surface().size(), QSize(426, 386)) << "the switch keeps the client area";
}

// Every popup title of the bar stands inside the window, shows its text and opens its popup.
void expectTitlesShownAndClickable(p::TopWindow& top, const std::vector<QString>& expected)
{
    QApplication::processEvents();
    const QImage shot = top.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<QString> titles;
    QMenuBar* bar = top.menuBar().bar();
    ASSERT_TRUE(bar->isVisible());
    QRect last;
    {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            SCOPED_TRACE(action->text().toStdString());
            titles.push_back(action->text());
            const QRect at = bar->actionGeometry(action);
            ASSERT_FALSE(at.isEmpty());
            last = at;
            const QRect inTop(bar->mapTo(&top, at.topLeft()), at.size());
            EXPECT_TRUE(top.rect().contains(inTop));
            // The title's letters are darker than the bar behind them.
            const QRect visible = inTop & shot.rect();
            int dark = 0;
            for (int y = visible.top(); y <= visible.bottom(); ++y)
                for (int x = visible.left(); x <= visible.right(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 96;
            EXPECT_GE(dark, 10) << "no text drawn";
            QTest::mouseClick(bar, Qt::LeftButton, {}, at.center());
            QApplication::processEvents();
            ASSERT_NE(action->menu(), nullptr);
            EXPECT_TRUE(action->menu()->isVisible()) << "the popup opens";
            action->menu()->hide();
            QApplication::processEvents();
        }
    }
    EXPECT_EQ(titles, expected);
    // The language and help popups stand at the right end of the bar.
    EXPECT_GE(bar->mapTo(&top, last.topRight()).x(), top.width() - 12);
}

TEST_F(QtRecorder, MenuTitlesStayAfterALanguageSwitchBothWays)
{
    start("deu");
    const std::vector<QString> german{"&Datei", "&Bearbeiten", "&Recorder", "Spr&ache", "&Hilfe"};
    const std::vector<QString> english{"&File", "&Edit", "&Recorder", "L&anguage", "&Help"};
    expectTitlesShownAndClickable(top(), german);
    p::Message message;
    window().dispatchCommand(cmEnglish, message);
    settle();
    expectTitlesShownAndClickable(top(), english);
    window().dispatchCommand(cmGerman, message);
    settle();
    expectTitlesShownAndClickable(top(), german);
    window().dispatchCommand(cmGerman, message);
    settle();
    expectTitlesShownAndClickable(top(), german);
}

TEST_F(QtRecorder, LeftAndRightWalkAllFivePopupsAsOneRing)
{
    struct Case {
        bool english;     // switched to from the menu after a German start
        Qt::Key mnemonic; // with Alt, opens the first popup
        std::vector<Qt::Key> arrows;
        QString opened;
    };
    const Case cases[] = {
        {false, Qt::Key_R, {Qt::Key_Right}, "Spr&ache"},
        {false, Qt::Key_D, {Qt::Key_Left}, "&Hilfe"},
        {false, Qt::Key_H, {Qt::Key_Right}, "&Datei"},
        {false, Qt::Key_A, {Qt::Key_Left, Qt::Key_Left}, "&Bearbeiten"},
        {false, Qt::Key_D, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "&Datei"},
        {true, Qt::Key_R, {Qt::Key_Right}, "L&anguage"},
        {true, Qt::Key_F, {Qt::Key_Left}, "&Help"},
        {true, Qt::Key_A, {Qt::Key_Right, Qt::Key_Right}, "&File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened.toStdString());
        start("deu");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top()));
        if (c.english) {
            // The keys come straight after the switch, before the new bar is painted.
            p::Message message;
            window().dispatchCommand(cmEnglish, message);
        }
        QTest::keyClick(&top(), c.mnemonic, Qt::AltModifier);
        for (Qt::Key arrow : c.arrows) {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "a popup is open";
            QTest::keyClick(popup, arrow);
        }
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr);
        QAction* title = nullptr;
        for (QAction* a : titles())
            if (a->menu() == open)
                title = a;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.opened);
        // The highlight is on the title whose popup is open, and the popup hangs below it.
        QMenuBar* bar = top().menuBar().bar();
        EXPECT_EQ(bar->activeAction(), title);
        EXPECT_EQ(open->pos().x(), bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()).x());
        open->close();
        app.reset();
    }
}

TEST_F(QtRecorder, ARecordingShowsRecordOnTheScreenWhileItRuns)
{
    start("deu");
    giveMovie(64, 48, 1);
    window().updateCounter();
    settle();
    auto* counter = dynamic_cast<p::TextLabel*>(static_cast<QWidget*>(window().counterControl()->native));
    ASSERT_NE(counter, nullptr);
    const QRect at(counter->mapTo(&top(), QPoint(0, 0)), counter->size());
    const auto onScreen = [&] {
        // What the window system holds of the window, not a fresh rendering of it.
        return QGuiApplication::primaryScreen()->grabWindow(top().winId()).toImage().copy(at).convertToFormat(
            QImage::Format_RGB32);
    };
    const QImage before = onScreen();
    bool looked = false;
    ports.onPixels = [&] {
        looked = true;
        EXPECT_EQ(window().counterControl()->text(), "RECORD");
        const QImage shown = onScreen();
        EXPECT_EQ(shown, counter->grab().toImage().convertToFormat(QImage::Format_RGB32)) << "the counter reads RECORD";
        EXPECT_NE(shown, before);
        // And the pressed REC button, drawn by the program, is on the screen too.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top().winId()).toImage();
        const QPoint client = surface().mapTo(&top(), QPoint(0, 0));
        const p::Surface& drawn = *window().surface();
        int differing = 0;
        for (int y = 346; y < 378; ++y)
            for (int x = 345; x < 409; ++x) {
                const p::ColorRef c = drawn.colorAt(x, y);
                differing += screen.pixel(client + QPoint(x, y)) != qRgb(p::redOf(c), p::greenOf(c), p::blueOf(c));
            }
        EXPECT_EQ(differing, 0) << "REC shows pressed";
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    };
    p::Message message;
    window().dispatchCommand(cmRecord, message);
    EXPECT_TRUE(looked);
    EXPECT_EQ(onScreen(), before) << "the counter reads 001/001 again";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtRecorder, ABoxAtStartUpStandsCentredOverThePaintedWindow)
{
    const std::string bad = scratch / "bad.flm";
    std::ofstream(bad) << "FLX";
    bool looked = false;
    // The box comes once the window stands on the screen.
    whenModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        looked = true;
        EXPECT_EQ(box->text(), "Dateiformat unbekannt!");
        const QWidget* owner = box->parentWidget()->window();
        EXPECT_EQ(owner, &top());
        EXPECT_LE((box->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength(), 4);
        // Behind the box the window shows what the program drew: the start picture.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top().winId()).toImage();
        const QPoint client = surface().mapTo(&top(), QPoint(0, 0));
        const p::Surface& drawn = *window().surface();
        int differing = 0;
        for (int y = 30; y < 300; y += 7)
            for (int x = 40; x < 390; x += 7) {
                const p::ColorRef c = drawn.colorAt(x, y);
                differing += screen.pixel(client + QPoint(x, y)) != qRgb(p::redOf(c), p::greenOf(c), p::blueOf(c));
            }
        EXPECT_EQ(differing, 0);
        box->button(QMessageBox::Ok)->click();
    });
    ::testing::internal::CaptureStderr();
    start("deu", bad);
    // Qt's offscreen platform may add notes of its own.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("zentavio: " + bad + ": not an FLM movie\n"), std::string::npos);
    EXPECT_TRUE(looked);
}

// The rows of `image` that hold dark pixels, as runs: one run for one line of text.
int linesOfText(const QImage& image)
{
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 96;
        runs += dark && !inRun;
        inRun = dark;
    }
    return runs;
}

// The movie's file name gives way in its middle and keeps its beginning and the file's own name;
// the other value texts stay one line cut at their right edge. Cut texts show whole on the pointer.
TEST_F(QtRecorder, AFileNameGivesWayInItsMiddleOtherValuesAtTheRight)
{
    const QString ellipsis(QChar(0x2026));
    struct Case {
        std::string path;
        QString begins, ends; // of what is shown
        bool cut;
    };
    const Case cases[] = {
        {"/home/someone/Videos/Urlaub am Meer 1993/zweite Woche/Strand und Hafen.flm", "/home/",
         ellipsis + "/Strand und Hafen.flm", true},
        {"/tmp/Tom & Jerry.flm", "/tmp/Tom & Jerry.flm", "/tmp/Tom & Jerry.flm", false},
        // A name too long by itself keeps its two ends.
        {"/Ein sehr langer Name eines Films vom Urlaub am Meer und am Strand im Sommer.flm", "/Ein sehr", "Sommer.flm",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        start("enu");
        giveMovie(160, 120, 5, c.path);
        bool looked = false;
        whenModal([&](QWidget& modal) {
            looked = true;
            auto* dialog = dynamic_cast<p::DialogWindow*>(&modal);
            ASSERT_NE(dialog, nullptr);
            const auto label = [&](int id) {
                return qobject_cast<QLabel*>(static_cast<QWidget*>(dialog->dialog()->item(id)->native));
            };
            QLabel* name = label(movieInfo::fileNameText);
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->text().startsWith(c.begins)) << name->text().toStdString();
            EXPECT_TRUE(name->text().endsWith(c.ends)) << name->text().toStdString();
            EXPECT_EQ(name->text().contains(ellipsis), c.cut);
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
            EXPECT_EQ(linesOfText(name->grab().toImage().convertToFormat(QImage::Format_RGB32)), 1);
            EXPECT_EQ(name->toolTip(), c.cut ? QString::fromStdString(c.path) : QString()) << "the whole path on the pointer";

            // Another value text that does not fit: one line, cut where its field ends.
            const std::string longDate = "09.06.1993, 14:32:10 and a good deal more than fits here";
            dialog->dialog()->setItemText(movieInfo::recordedText, longDate);
            QLabel* recorded = label(movieInfo::recordedText);
            EXPECT_EQ(recorded->text(), QString::fromStdString(longDate));
            const QImage shown = recorded->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(linesOfText(shown), 1) << "no second line under the first";
            int dark = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = shown.width() - 6; x < shown.width(); ++x)
                    dark += qGray(shown.pixel(x, y)) < 96;
            EXPECT_GT(dark, 0) << "the text goes on to the right edge";
            EXPECT_EQ(recorded->toolTip(), QString::fromStdString(longDate));
            EXPECT_TRUE(label(movieInfo::framesText)->toolTip().isEmpty());
            dialog->dialog()->userCancel();
        });
        p::Message message;
        window().dispatchCommand(cmMovieInfo, message);
        EXPECT_TRUE(looked);
        app.reset();
    }
}

// The id of the control that has the keyboard.
int focusedId(const p::DialogWindow& dialog)
{
    for (const p::Control* c : dialog.dialog()->controls())
        if (c->native && static_cast<QWidget*>(c->native) == dialog.focusWidget())
            return c->id();
    return 0;
}

TEST_F(QtRecorder, DialogsGoByKeyboardAndShowTheFocus)
{
    struct Case {
        const char* name;
        unsigned command;
        std::vector<int> stops; // from the first focus on, as Tab goes
    };
    const Case cases[] = {
        {"MovieInfo", cmMovieInfo,
         {movieInfo::authorField, movieInfo::companyField, movieInfo::informationField, p::idOk}},
        // The rate buttons are one stop, at the chosen rate (12.5).
        {"MovieOptions", cmMovieOptions,
         {movieOptions::frameCountField, movieOptions::rate12_5Button, movieOptions::equalValuesBox, p::idOk,
          p::idCancel, movieOptions::recordWidthBarId, movieOptions::recordHeightBarId, movieOptions::viewWidthBarId,
          movieOptions::viewHeightBarId}},
        {"SaveFrames", cmExport, {saveFrames::allFramesButton, saveFrames::dibButton, p::idOk, p::idCancel}},
        {"About", cmAbout, {p::idOk}},
    };
    QApplication::setCursorFlashTime(0); // a steady text cursor, so that pictures compare
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("enu");
        giveMovie();
        bool looked = false;
        whenModal([&](QWidget& modal) {
            looked = true;
            auto* dialog = dynamic_cast<p::DialogWindow*>(&modal);
            ASSERT_NE(dialog, nullptr);
            // A control shows its focus only in the active window, which a busy machine makes
            // the dialog a moment after it appears. (Qt counts a dialog as active while its
            // owner is, so the focus of each control is waited for below as well.)
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            EXPECT_EQ(focusedId(*dialog), c.stops.front()) << "the first focus";
            // A control draws its focus once it has the focus of the application, which reaches
            // it as the window system hands it over: the pictures are taken after that.
            const auto widgetOf = [&](int id) { return static_cast<QWidget*>(dialog->dialog()->item(id)->native); };
            const auto hasFocus = [](QWidget* w) { return QTest::qWaitFor([w] { return w->hasFocus(); }); };
            std::vector<int> forward, backward;
            std::vector<QImage> focused;
            for (std::size_t i = 0; i < c.stops.size(); ++i) {
                QWidget* stop = dialog->focusWidget();
                ASSERT_TRUE(hasFocus(stop)) << focusedId(*dialog) << " takes the focus";
                focused.push_back(stop->grab().toImage());
                QTest::keyClick(stop, Qt::Key_Tab);
                forward.push_back(focusedId(*dialog));
            }
            std::rotate(forward.rbegin(), forward.rbegin() + 1, forward.rend());
            EXPECT_EQ(forward, c.stops) << "Tab goes round the stops";
            for (std::size_t i = 0; i < c.stops.size(); ++i) {
                if (c.stops.size() < 2)
                    break;
                // The focus is elsewhere now: the control looks other than with it.
                QWidget* stop = widgetOf(c.stops[i]);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                backward.push_back(focusedId(*dialog));
                if (c.stops[i] != focusedId(*dialog)) {
                    ASSERT_TRUE(hasFocus(dialog->focusWidget()));
                    EXPECT_NE(stop->grab().toImage(), focused[i]) << c.stops[i] << " shows its focus";
                }
            }
            if (c.stops.size() > 1) {
                std::vector<int> reversed(c.stops.rbegin(), c.stops.rend());
                EXPECT_EQ(backward, reversed) << "Shift+Tab goes back";
            }
            dialog->dialog()->userCancel();
        });
        // The dialog opens from an active window, as it does in a person's hands: the window's
        // own activation, late on a busy machine, would otherwise come after the dialog's and
        // leave no control of the dialog with the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top()));
        p::Message message;
        window().dispatchCommand(c.command, message);
        EXPECT_TRUE(looked);
        app.reset();
    }
    QApplication::setCursorFlashTime(1000);
}

// What the keys type goes over the value the dialog opened with, in the first field of both
// dialogs that have one, and Enter takes it at once, before any poll of the field.
TEST_F(QtRecorder, KeysTypedAsADialogOpensReplaceTheFirstFieldsValue)
{
    struct Case {
        const char* name;
        unsigned command;
        const char* typed;
        bool asks; // whether the movie in memory may go
        std::function<void(RecorderWindow&)> expect;
    };
    const Case cases[] = {
        {"MovieOptions", cmMovieOptions, "5", true,
         [](RecorderWindow& w) {
             ASSERT_NE(w.currentMovie(), nullptr);
             EXPECT_EQ(w.currentMovie()->frameCount(), 5);
         }},
        {"MovieInfo", cmMovieInfo, "Z", false, [](RecorderWindow& w) { EXPECT_STREQ(w.movieHeader().author, "Z"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("enu");
        auto store = std::make_unique<FrameStore>(160, 120, 3, static_cast<std::uint16_t>(window().displayDepth()), 0);
        MovieHeader header{};
        window().initHeader(header, store.get());
        std::strcpy(header.author, "Abc");
        window().adoptMovie(std::move(store), RecorderWindow::unnamedFile, header);
        whenModal([&](QWidget& modal) {
            QTest::keyClicks(modal.focusWidget() ? modal.focusWidget() : &modal, c.typed);
            QTest::keyClick(modal.focusWidget() ? modal.focusWidget() : &modal, Qt::Key_Return);
            if (c.asks)
                whenModal([](QWidget& box) { qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Yes)->click(); });
        });
        p::Message message;
        window().dispatchCommand(c.command, message);
        settle();
        c.expect(window());
        app.reset();
    }
}

TEST_F(QtRecorder, ArrowsChooseTheRateAndMoveTheSizeBars)
{
    start("enu");
    giveMovie();
    bool looked = false;
    whenModal([&](QWidget& modal) {
        looked = true;
        auto* dialog = dynamic_cast<p::DialogWindow*>(&modal);
        ASSERT_NE(dialog, nullptr);
        auto& options = static_cast<MovieOptionsDialog&>(*dialog->dialog());
        auto key = [&](int id, Qt::Key k) {
            static_cast<QWidget*>(options.item(id)->native)->setFocus();
            QTest::keyClick(dialog->focusWidget(), k);
        };
        using namespace movieOptions;
        // Arrows move the choice round the group of rates, and the focus with it.
        const std::pair<Qt::Key, int> rates[] = {{Qt::Key_Down, rate8_33Button}, {Qt::Key_Right, rate6_25Button},
                                                  {Qt::Key_Up, rate8_33Button},   {Qt::Key_Left, rate12_5Button},
                                                  {Qt::Key_Up, rate25Button},     {Qt::Key_Up, rate1Button}};
        static_cast<QWidget*>(options.item(rate12_5Button)->native)->setFocus();
        for (const auto& [k, chosen] : rates) {
            QTest::keyClick(dialog->focusWidget(), k);
            EXPECT_EQ(focusedId(*dialog), chosen);
            for (int id = rate25Button; id <= rate1Button; ++id)
                EXPECT_EQ(options.isButtonChecked(id), id == chosen) << id;
        }
        // Each key on a size bar ends its scroll: the number beside it follows at once.
        const struct {
            int bar;
            Qt::Key key;
            int text;
            const char* shown;
        } bars[] = {{recordWidthBarId, Qt::Key_Right, recordWidthText, "168"},
                    {recordWidthBarId, Qt::Key_PageDown, recordWidthText, "248"},
                    {recordWidthBarId, Qt::Key_End, recordWidthText, "384"},
                    {recordWidthBarId, Qt::Key_Home, recordWidthText, "8"},
                    {recordHeightBarId, Qt::Key_Down, recordHeightText, "121"},
                    {recordHeightBarId, Qt::Key_PageUp, recordHeightText, "111"},
                    {viewWidthBarId, Qt::Key_Left, viewWidthText, "152"},
                    {viewHeightBarId, Qt::Key_Up, viewHeightText, "119"}};
        for (const auto& b : bars) {
            key(b.bar, b.key);
            EXPECT_EQ(options.itemText(b.text), b.shown) << b.bar << " " << b.key;
        }
        EXPECT_EQ(options.recordWidth, 8);
        EXPECT_EQ(options.recordHeight, 111);
        options.userCancel();
    });
    p::Message message;
    window().dispatchCommand(cmMovieOptions, message);
    EXPECT_TRUE(looked);
}

TEST_F(QtRecorder, BoxButtonsAndFileDialogsSpeakTheWindowsLanguage)
{
    // Qt's translation of a text, read from its translations folder apart from the program.
    QTranslator german;
    ASSERT_TRUE(german.load(QLocale(QStringLiteral("de")), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's German translations are installed";
    const QString size = german.translate("QFileSystemModel", "Size");
    ASSERT_FALSE(size.isEmpty());

    struct Case {
        unsigned switchTo; // 0: as started
        QStringList buttons;
        QString sizeColumn;
    };
    start("deu");
    for (const Case& c : {Case{0, {"&Ja", "&Nein"}, size}, Case{cmEnglish, {"&Yes", "&No"}, "Size"},
                          Case{cmGerman, {"&Ja", "&Nein"}, size}}) {
        SCOPED_TRACE(c.switchTo);
        p::Message message;
        if (c.switchTo)
            window().dispatchCommand(c.switchTo, message);
        settle();
        QStringList buttons;
        whenModal([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                buttons << box->button(b)->text();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(window().canClose()) << "the quit question, answered No";
        EXPECT_EQ(buttons, c.buttons);

        QString column;
        whenModal([&](QWidget& modal) {
            auto* files = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(files, nullptr);
            if (auto* list = files->findChild<QTreeView*>())
                column = list->model()->headerData(1, Qt::Horizontal).toString();
            files->reject();
        });
        std::string path = "*.flm";
        window().askOpenName(path);
        EXPECT_EQ(column, c.sizeColumn);
    }
}

// Keys typed while a dialog or box closes go to the window that owned it, and that window is the
// active one afterwards: V straight after the closing key starts the live picture.
TEST_F(QtRecorder, KeysTypedAsADialogOrBoxClosesReachItsOwner)
{
    struct Case {
        const char* name;
        unsigned command;
        std::function<void(QWidget&)> close; // the dialog or box, by a key or a click
    };
    const auto key = [](Qt::Key k) {
        return [k](QWidget& modal) { QTest::keyClick(modal.focusWidget() ? modal.focusWidget() : &modal, k); };
    };
    const Case cases[] = {
        {"About, Enter", cmAbout, key(Qt::Key_Return)},
        {"New, Enter", cmNew, key(Qt::Key_Return)},
        {"Movie information, Esc", cmMovieInfo, key(Qt::Key_Escape)},
        {"the quit question, No", p::cmExit,
         [](QWidget& box) { qobject_cast<QMessageBox*>(&box)->button(QMessageBox::No)->click(); }},
        {"the quit question, N", p::cmExit, key(Qt::Key_N)},
        {"Open, Esc", cmOpen, key(Qt::Key_Escape)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("enu");
        giveMovie();
        whenModal([&](QWidget& modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
            QWindow* closing = modal.windowHandle();
            c.close(modal);
            QTest::keyClick(closing, Qt::Key_V);
        });
        p::Message message;
        window().dispatchCommand(c.command, message);
        settle();
        EXPECT_EQ(window().isViewing(), 1) << "V reached the recorder";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == top().windowHandle(); }))
            << "the window is active again";
        app.reset();
    }
}

TEST_F(QtRecorder, AnAcceleratorKeyReachesItsCommand)
{
    start("deu");
    giveMovie();
    QTest::keyClick(&surface(), Qt::Key_P);
    settle();
    EXPECT_EQ(window().isPlaying(), 1);
    QTest::keyClick(&surface(), Qt::Key_S, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(window().isPlaying(), 0);
    QTest::keyClick(&surface(), Qt::Key_Plus, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(window().cardContrast(), 16);
}

// The keys every desktop player answers, as Qt delivers them: Ctrl with a letter is the letter's
// control character whatever text the platform gives the press, never the letter itself.
TEST_F(QtRecorder, PlayerKeysReachTheirCommands)
{
    start("deu");
    giveMovie(160, 120, 5);
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool playing;
        int position;
    };
    const Press presses[] = {
        {Qt::Key_Period, Qt::NoModifier, false, 2}, {Qt::Key_End, Qt::NoModifier, false, 5},
        {Qt::Key_Comma, Qt::NoModifier, false, 4},  {Qt::Key_Home, Qt::NoModifier, false, 1},
        {Qt::Key_Space, Qt::NoModifier, true, 1},
        // Save is greyed for a movie without a name of its own: the key is swallowed, and is no "s"
        // (Stop) either.
        {Qt::Key_S, Qt::ControlModifier, true, -1}, {Qt::Key_Space, Qt::NoModifier, false, -1},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(QKeySequence(press.key | press.modifiers).toString().toStdString());
        QTest::keyClick(&surface(), press.key, press.modifiers);
        settle();
        EXPECT_EQ(window().isPlaying(), press.playing);
        if (press.position > 0) {
            EXPECT_EQ(window().currentMovie()->position(), press.position);
        }
    }
    // The playback winds down on the next timer messages; then Exit is offered again.
    QElapsedTimer waited;
    waited.start();
    while (window().menu()->find(p::cmExit)->grayed() && waited.elapsed() < 10000) {
        p::host().processEvents(20);
        app->processWaiting();
    }
    // Ctrl+Q asks the quit question as Exit does.
    QString asked;
    whenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        }
    });
    QTest::keyClick(&surface(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    EXPECT_EQ(asked, QString("Zentavio wirklich beenden?"));
    EXPECT_TRUE(window().created());
}

TEST_F(QtRecorder, AClickOnAButtonBecomesItsCommand)
{
    start("deu");
    giveMovie();
    window().currentMovie()->setPosition(2);
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(15 + 66 + 30, 360)); // FF
    settle();
    EXPECT_EQ(window().currentMovie()->position(), 5);
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(411, 360)); // between buttons and the edge
    settle();
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(40, 360)); // REW
    settle();
    EXPECT_EQ(window().currentMovie()->position(), 1);
}

TEST_F(QtRecorder, WhatQtShowsIsWhatTheProgramDrew)
{
    start("enu");
    settle();
    const QImage shown = surface().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(426, 386));
    const p::Surface& drawn = *window().surface();
    // The counter and the position bar are Qt's own widgets over the surface; everywhere else
    // every pixel is the program's.
    auto underControl = [&](int x, int y) {
        for (const p::Control* c : window().controls())
            if (c->place().contains(x, y))
                return true;
        return false;
    };
    int differing = 0;
    for (int y = 0; y < 386; ++y)
        for (int x = 0; x < 426; ++x) {
            const p::ColorRef c = drawn.colorAt(x, y);
            if (!underControl(x, y) && shown.pixel(x, y) != qRgb(p::redOf(c), p::greenOf(c), p::blueOf(c)))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

// Every client pixel is a square of scale x scale screen pixels; the program keeps its 426 x 386.
TEST_F(QtRecorder, TheWholeClientAreaScalesByWholePixelsAndClicksMapBack)
{
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        qtHost().setSurfaceScale(scale);
        start("enu");
        giveMovie();
        window().currentMovie()->setPosition(2);
        window().invalidateRect(nullptr, true);
        settle();
        EXPECT_EQ(window().clientRect(), (p::Rect{0, 0, 426, 386}));
        EXPECT_EQ(surface().size(), QSize(426 * scale, 386 * scale));
        EXPECT_EQ(top().size(), QSize(426 * scale, top().menuBar().bar()->height() + 386 * scale));
        EXPECT_EQ(static_cast<QWidget*>(window().counterControl()->native)->geometry(), QRect(15 * scale, 322 * scale, 60 * scale, 20 * scale))
            << "the counter grows with the picture";

        // Each screen pixel shows the program's pixel it belongs to, unblended.
        const QImage shown = surface().grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(426 * scale, 386 * scale));
        const p::Surface& drawn = *window().surface();
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (y / scale >= 318 && y / scale < 345)
                    continue; // the counter and the position bar are Qt's own widgets
                const p::ColorRef c = drawn.colorAt(x / scale, y / scale);
                if (shown.pixel(x, y) != qRgb(p::redOf(c), p::greenOf(c), p::blueOf(c)))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);

        // FF's button at client (111, 360): at the point that shows it, the last corner pixel of
        // REW's (78, 376) just before it.
        QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(78 * scale + scale - 1, 376 * scale + scale - 1));
        settle();
        EXPECT_EQ(window().currentMovie()->position(), 1) << "REW";
        QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(111 * scale, 360 * scale));
        settle();
        EXPECT_EQ(window().currentMovie()->position(), 5) << "FF";

        // The other language's menu bar keeps the client area as it is.
        p::Message message;
        window().dispatchCommand(cmGerman, message);
        settle();
        EXPECT_EQ(window().clientRect(), (p::Rect{0, 0, 426, 386}));
        EXPECT_EQ(surface().size(), QSize(426 * scale, 386 * scale));
        app.reset();
        p::host().processEvents(0);
    }
}

// A movie dragged from a file manager: Qt's drop becomes the program's message, which opens it.
TEST_F(QtRecorder, AMovieDroppedOnTheWindowOpens)
{
    start("enu");
    const test::TempDir folder;
    const std::string movie = folder / "dropped.flm";
    const std::string notes = folder / "notes.txt";
    test::writeBytes(movie, test::flmFile(test::flmFields(32, 8, 1), test::patternData(256)));
    test::writeBytes(notes, {'n', 'o'});
    auto drop = [&](const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        const QPoint at(200, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&top(), &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the window takes local files";
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&top(), &dropped);
        settle();
    };
    EXPECT_TRUE(top().acceptDrops());
    drop({notes});
    EXPECT_EQ(window().currentMovie(), nullptr) << "not a movie: ignored";
    drop({notes, movie});
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().movieFileName(), movie);
    EXPECT_EQ(top().windowTitle(), QString("Zentavio v1.0 - dropped.flm (32x8x1)"));
}

// What a screen reader finds, through Qt's accessibility: each row is role, name and, where it
// tells something, the description or the states that matter.
QString describe(QAccessibleInterface* iface)
{
    if (!iface)
        return "(none)";
    QString row = QString::fromLatin1(qAccessibleRoleString(iface->role())) + " \"" + iface->text(QAccessible::Name) + "\"";
    if (const QString d = iface->text(QAccessible::Description); !d.isEmpty())
        row += " (" + d + ")";
    const QAccessible::State s = iface->state();
    if (s.pressed)
        row += " pressed";
    if (s.checked)
        row += " checked";
    if (s.disabled)
        row += " disabled";
    return row;
}

std::vector<QString> childRows(QAccessibleInterface* iface)
{
    std::vector<QString> rows;
    for (int i = 0; iface && i < iface->childCount(); ++i)
        rows.push_back(describe(iface->child(i)));
    return rows;
}

// The rows of every descendant of `iface` shown whose role is one of `roles`, depth first.
void collectRows(QAccessibleInterface* iface, const std::set<QAccessible::Role>& roles, std::vector<QString>& rows)
{
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (!c)
            continue;
        if (roles.count(c->role()) && !c->state().invisible)
            rows.push_back(describe(c));
        collectRows(c, roles, rows);
    }
}

QAccessibleInterface* childNamed(QAccessibleInterface* iface, const QString& name)
{
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* c = iface->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

TEST_F(QtRecorder, TheWindowsFaceIsInTheAccessibleTree)
{
    struct Case {
        const char* language;
        int scale; // device pixels of a client pixel
        std::vector<QString> rows;
    };
    const std::vector<QString> buttons = {"Button \"REW\"",  "Button \"FF\"",   "Button \"PLAY\"",
                                          "Button \"STOP\"", "Button \"VIEW\"", "Button \"REC\""};
    const Case cases[] = {
        {"deu", 1, {"Graphic \"Bild\" (Die PC-Zentavio Hardware von Velmaro)", "StaticText \"000/000\"", "ScrollBar \"Position\""}},
        {"enu", 2, {"Graphic \"Picture\" (The PC-Zentavio Hardware from Velmaro)", "StaticText \"000/000\"", "ScrollBar \"Position\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        qtHost().setSurfaceScale(c.scale);
        start(c.language);
        QAccessibleInterface* client = QAccessible::queryAccessibleInterface(&surface());
        ASSERT_NE(client, nullptr);
        std::vector<QString> expected = c.rows;
        expected.insert(expected.end(), buttons.begin(), buttons.end());
        EXPECT_EQ(childRows(client), expected) << "in reading order";
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&this->top());
        EXPECT_GE(top->indexOfChild(client), 0) << "the client area is the window's child";
        EXPECT_EQ(client->child(0)->parent(), client);

        // Each button stands where it is drawn, and a hit test finds it there.
        for (int k = 0; k < buttonCount; ++k) {
            QAccessibleInterface* button = client->child(3 + k);
            const QRect drawn(surface().mapToGlobal(QPoint(15 + 66 * k, 346) * c.scale), QSize(64, 32) * c.scale);
            EXPECT_EQ(button->rect(), drawn) << k;
            EXPECT_EQ(client->childAt(drawn.center().x(), drawn.center().y()), button) << k;
            ASSERT_NE(button->actionInterface(), nullptr);
            EXPECT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        }
        QAccessibleInterface* bar = client->child(2);
        ASSERT_NE(bar->valueInterface(), nullptr);
        EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 1);
        EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 1);
        app.reset();
    }
}

TEST_F(QtRecorder, TheButtonsReadAsPressedAndPressLikeAClick)
{
    start("deu");
    giveMovie(160, 120, 5);
    settle();
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(&surface());
    EXPECT_EQ(describe(client->child(0)), "Graphic \"Bild\" (Bild des Films, 160 x 120)");
    EXPECT_EQ(describe(client->child(1)), "StaticText \"001/005\"");
    QAccessibleInterface* bar = client->child(2);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 5);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 1);

    QAccessibleInterface* play = childNamed(client, "PLAY");
    ASSERT_NE(play, nullptr);
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_TRUE(window().isPlaying());
    EXPECT_EQ(describe(play), "Button \"PLAY\" pressed checked");
    EXPECT_EQ(describe(childNamed(client, "STOP")), "Button \"STOP\"");
    childNamed(client, "STOP")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_FALSE(window().isPlaying());
    EXPECT_EQ(describe(play), "Button \"PLAY\"");

    // The live picture is another picture, from the first timer message on.
    childNamed(client, "VIEW")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(describe(childNamed(client, "VIEW")), "Button \"VIEW\" pressed checked");
    QElapsedTimer waited;
    waited.start();
    while (window().counterControl()->text() != "VIEWING" && waited.elapsed() < 10000) {
        p::host().processEvents(20);
        app->processWaiting();
    }
    EXPECT_EQ(describe(client->child(0)), "Graphic \"Bild\" (Live-Bild der Karte, 160 x 120)");
}

TEST_F(QtRecorder, DialogControlsAreNamedByTheirOwnLabels)
{
    const std::set<QAccessible::Role> roles = {QAccessible::EditableText, QAccessible::ScrollBar, QAccessible::RadioButton,
                                               QAccessible::CheckBox, QAccessible::Button};
    struct Case {
        const char* language;
        unsigned command;
        std::vector<QString> rows; // in the dialog's order of items
    };
    const Case cases[] = {
        {"deu", cmMovieOptions,
         {"Button \"Ok\"", "Button \"Abbruch\"", "ScrollBar \"Aufnahme\"", "ScrollBar \"Aufnahme\"", "ScrollBar \"View\"",
          "ScrollBar \"View\"", "EditableText \"Frames:\"", "RadioButton \"25\"", "RadioButton \"12.5\" checked",
          "RadioButton \"8.33\"", "RadioButton \"6.25\"", "RadioButton \"3\"", "RadioButton \"1\"",
          "CheckBox \"gleiche Werte\""}},
        {"enu", cmMovieOptions,
         {"Button \"Ok\"", "Button \"Cancel\"", "ScrollBar \"recording\"", "ScrollBar \"recording\"", "ScrollBar \"viewing\"",
          "ScrollBar \"viewing\"", "EditableText \"frames:\"", "RadioButton \"25\"", "RadioButton \"12.5\" checked",
          "RadioButton \"8.33\"", "RadioButton \"6.25\"", "RadioButton \"3\"", "RadioButton \"1\"",
          "CheckBox \"equal values\""}},
        {"deu", cmMovieInfo,
         {"Button \"Ok\"", "EditableText \"Autor:\"", "EditableText \"Firma:\"", "EditableText \"Information:\""}},
        {"enu", cmMovieInfo,
         {"Button \"Ok\"", "EditableText \"author:\"", "EditableText \"company\"", "EditableText \"Information:\""}},
        {"deu", cmExport,
         {"RadioButton \"Alle Bilder Speichern\" checked", "RadioButton \"Aktuelles Bild speichern\"", "RadioButton \".BMP\"",
          "RadioButton \".DIB\" checked", "Button \"Speichern\"", "Button \"Abbruch\""}},
        {"enu", cmAbout, {"Button \"OKay\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.command));
        start(c.language);
        giveMovie();
        std::vector<QString> rows;
        whenModal([&](QWidget& modal) {
            collectRows(QAccessible::queryAccessibleInterface(&modal), roles, rows);
            static_cast<p::DialogWindow&>(modal).dialog()->userCancel();
        });
        p::Message message;
        window().dispatchCommand(c.command, message);
        EXPECT_EQ(rows, c.rows);
        app.reset();
    }
}

// A radio button or check box pressed through a screen reader is clicked: the dialog's own state
// follows, as after a click.
TEST_F(QtRecorder, ARateChosenThroughTheScreenReaderIsTheDialogsChoice)
{
    start("enu");
    bool looked = false;
    whenModal([&](QWidget& modal) {
        looked = true;
        auto& dialog = static_cast<p::DialogWindow&>(modal);
        std::vector<QAccessibleInterface*> found;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&modal);
        QAccessibleInterface* three = childNamed(root, "3");
        QAccessibleInterface* equal = childNamed(root, "equal values");
        ASSERT_NE(three, nullptr);
        ASSERT_NE(equal, nullptr);
        three->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(dialog.dialog()->isButtonChecked(movieOptions::rate3Button));
        EXPECT_FALSE(dialog.dialog()->isButtonChecked(movieOptions::rate12_5Button));
        EXPECT_TRUE(three->state().checked);
        EXPECT_FALSE(childNamed(root, "12.5")->state().checked);
        equal->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(dialog.dialog()->isButtonChecked(movieOptions::equalValuesBox), equal->state().checked != 0);
        dialog.dialog()->userAccept();
    });
    p::Message message;
    window().dispatchCommand(cmMovieOptions, message);
    EXPECT_TRUE(looked);
    EXPECT_EQ(window().recordingRate(), 3.0f);
}

TEST_F(QtRecorder, MenuItemsAreNamedWithoutTheirKeys)
{
    struct Item {
        QString popup;
        QString name;
        QString key;
    };
    struct Case {
        const char* language;
        std::vector<QString> menus; // the bar's items, the two at its right end after a separator
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"deu",
         {"MenuItem \"Datei\"", "MenuItem \"Bearbeiten\"", "MenuItem \"Recorder\"", "Separator \"\" disabled",
          "MenuItem \"Sprache\"", "MenuItem \"Hilfe\""},
         {{"Datei", "Öffnen...", "Strg+O"}, {"Datei", "Beenden", "Strg+Q"}, {"Bearbeiten", "Ausschneiden", "Shift+Entf"},
          {"Recorder", "Rewind", "W"}, {"Recorder", "Record", "R"}, {"Recorder", "Filmoptionen...", ""},
          {"Recorder", "mehr Kontrast", "+"}, {"Sprache", "English", ""}, {"Hilfe", "Info über...", ""}}},
        {"enu",
         {"MenuItem \"File\"", "MenuItem \"Edit\"", "MenuItem \"Recorder\"", "Separator \"\" disabled",
          "MenuItem \"Language\"", "MenuItem \"Help\""},
         {{"File", "Save", "Ctrl+S"}, {"Recorder", "Foreward", "F"}, {"Recorder", "Synchronous Play", ""},
          {"Help", "Index", "F1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        start(c.language);
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(top().menuBar().bar());
        EXPECT_EQ(childRows(bar), c.menus);
        for (int i = 0; i < bar->childCount(); ++i)
            EXPECT_EQ(bar->child(i)->parent(), bar) << i;
        for (const Item& item : c.items) {
            SCOPED_TRACE(item.name.toStdString());
            QAccessibleInterface* popupItem = childNamed(bar, item.popup);
            ASSERT_NE(popupItem, nullptr);
            EXPECT_EQ(popupItem->role(), QAccessible::MenuItem);
            QAccessibleInterface* popup = popupItem->child(0);
            ASSERT_NE(popup, nullptr);
            QAccessibleInterface* entry = childNamed(popup, item.name);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->parent(), popup);
            EXPECT_EQ(entry->text(QAccessible::Accelerator), item.key);
            const QStringList bindings = entry->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(bindings, item.key.isEmpty() ? QStringList() : QStringList{item.key});
        }
        app.reset();
    }
}

} // namespace
} // namespace zentavio
