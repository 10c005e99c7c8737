/*
 * Drives Qt widgets through a DemoWindow and checks both directions: what the program sets on its
 * window, menu and controls must reach the widgets, and what Qt reports must come back as queued
 * messages or changed scroll positions. Tests make the window, have it shown and painted, then
 * reach the widgets behind it through its native handles. Input is sent to a widget and read back
 * with takeMessages, mostly without dispatching it. The message queue outlives a single test, so
 * the fixture empties it before each one and destroys the windows afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>
#include <QtTest/QTest>

#include "DemoWindow.h"
#include "QtPrinting.h"
#include "TestResources.h"
#include "resources/Ids.h"
#include "platform/user/Application.h"
#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/TextLabel.h"
#include "platform/qt/TopWindow.h"

namespace zentavio::platform {
namespace {

// Members are destroyed in reverse order of declaration, so the windows go before the resources
// their menus are loaded from.
class QtWindowTest : public ::testing::Test {
protected:
    // Messages left by an earlier test would otherwise be counted among those a test takes; the
    // loop runs until the queue reports nothing more.
    void SetUp() override
    {
        Message m;
        while (peekMessage(m)) {
        }
    }
    // The native windows go while their DemoWindow objects still exist. The last turn of the event
    // loop lets widgets whose deletion is deferred disappear before the next test begins.
    void TearDown() override
    {
        for (auto& w : windows)
            w->destroy();
        windows.clear();
        host().processEvents(0);
    }

    // The vector holds pointers, so a returned reference stays valid when a later call makes the
    // vector grow. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    DemoWindow& makeWindow(unsigned classStyle = classDoubleClicks)
    {
        windows.push_back(std::make_unique<DemoWindow>(classStyle));
        DemoWindow& w = *windows.back();
        EXPECT_TRUE(w.create());
        return w;
    }
    // Valid once create() has made the widget. The handle is read as a QWidget first and narrowed
    // afterwards, so the compiler can adjust the address if the base does not lie at the start of
    // the object.
    static TopWindow& topOf(Window& w) { return *static_cast<TopWindow*>(static_cast<QWidget*>(w.native)); }
    static SurfaceWidget& surfaceOf(Window& w) { return *topOf(w).surface(); }

    // Separators become "-", so one comparison of lists covers the texts, their order and the
    // places of the separators.
    static std::vector<QString> texts(const QList<QAction*>& actions)
    {
        std::vector<QString> t;
        for (QAction* a : actions)
            t.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
    // The index counts the separator of the bar too: in the demo menu 0 is File, 1 Recorder, 3
    // Language and 4 Help. Index 2 has no popup.
    static QMenu* popupOf(QMenuBar* bar, int index) { return bar->actions().at(index)->menu(); }

    ScopedTestResources resources;
    std::vector<std::unique_ptr<DemoWindow>> windows;
};

TEST_F(QtWindowTest, ClientAreaHasExactlyTheAskedSizeBelowTheMenuBar)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    TopWindow& top = topOf(w);
    EXPECT_EQ(w.clientRect(), (Rect{0, 0, 426, 386}));
    EXPECT_EQ(surfaceOf(w).size(), QSize(426, 386));
    // The outer rectangle is the menu bar and the client area, as adjustWindowRect said.
    const Rect outer = w.windowRect();
    // The frame adds nothing at the sides, and in height just the menu bar, so the surface starts
    // right where the bar ends.
    EXPECT_EQ(outer.width(), 426);
    EXPECT_EQ(outer.height() - 386, top.menuBar().bar()->height());
    EXPECT_EQ(surfaceOf(w).geometry().top(), top.menuBar().bar()->height());
    // Without a sizing border the window keeps its size.
    EXPECT_EQ(top.minimumSize(), top.maximumSize());
}

TEST_F(QtWindowTest, MenuBarShowsTheItemsWithTheRightPopupsAtItsRightEnd)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    const MenuBarView& menu = topOf(w).menuBar();
    QMenuBar* bar = menu.bar();
    // One bar: a separator sets the right group apart, and takes no room of its own.
    EXPECT_EQ(texts(bar->actions()), (std::vector<QString>{"&File", "&Recorder", "-", "L&anguage", "&Help"}));
    // isEmpty() holds when width or height is zero, so the separator may have a position but must
    // not cover anything.
    EXPECT_TRUE(bar->actionGeometry(bar->actions().at(2)).isEmpty());
    const QRect recorderTitle = bar->actionGeometry(bar->actions().at(1));
    const QRect languageTitle = bar->actionGeometry(bar->actions().at(3));
    const QRect helpTitle = bar->actionGeometry(bar->actions().at(4));
    // Titles set side by side would start right after one another; more than 40 pixels between
    // them shows that the right group was really pushed away.
    EXPECT_GT(languageTitle.left(), recorderTitle.right() + 40) << "a gap between the groups";
    EXPECT_GT(helpTitle.left(), languageTitle.right());
    // The 12 pixels leave room for the margins of the style: on a bar 426 wide, the title must
    // reach at least to x = 414.
    EXPECT_GE(helpTitle.right(), bar->width() - 12) << "the help title ends at the bar's right end";
    EXPECT_EQ(helpTitle.top(), recorderTitle.top()) << "on the same line";

    QMenu* file = popupOf(menu.bar(), 0);
    EXPECT_EQ(texts(file->actions()), (std::vector<QString>{"&New", "&Open...", "-", "E&xit"}));
    EXPECT_TRUE(file->actions().at(0)->isEnabled());
    // The template marks this item mfGrayed, while its neighbour "&New" has no flags and stays
    // enabled.
    EXPECT_FALSE(file->actions().at(1)->isEnabled());

    QMenu* recorder = popupOf(menu.bar(), 1);
    QAction* play = recorder->actions().at(0);
    QAction* stop = recorder->actions().at(1);
    EXPECT_EQ(play->text(), "&Play\tP"); // the key hint shows in the shortcut column
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(stop->isChecked());
    // English is the second item of the Language popup and the one its template marks as checked.
    EXPECT_TRUE(popupOf(menu.bar(), 3)->actions().at(1)->isChecked());
    // Keys reach the program as messages, so Qt makes no shortcut of any item.
    for (QMenu* popup : {file, recorder})
        for (QAction* a : popup->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
}

TEST_F(QtWindowTest, MenuStatesFollowTheModelWithoutRebuilding)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    const MenuBarView& menu = topOf(w).menuBar();
    // The actions are fetched before the change, so the checks below look at the same objects and
    // would not notice states set on replacements.
    QAction* newItem = popupOf(menu.bar(), 0)->actions().at(0);
    QAction* play = popupOf(menu.bar(), 1)->actions().at(0);
    QAction* stop = popupOf(menu.bar(), 1)->actions().at(1);

    // Each call reverses a starting state: New was enabled, Play unchecked and Stop checked. An
    // update that did nothing would therefore fail all three checks.
    w.menu()->enableItem(cmNew, mfGrayed);
    w.menu()->checkItem(cmPlay, mfChecked);
    w.menu()->checkItem(cmStop, mfUnchecked);
    w.drawMenuBar();
    // The same actions: an open menu stays open while the program updates the states.
    EXPECT_EQ(popupOf(menu.bar(), 0)->actions().at(0), newItem);
    EXPECT_FALSE(newItem->isEnabled());
    EXPECT_TRUE(play->isChecked());
    EXPECT_FALSE(stop->isChecked());
}

// Left to itself, Qt flips the check of a checkable action when it is triggered. Stop starts
// checked, so it would end unchecked if the view did not restore it.
TEST_F(QtWindowTest, TriggeringAnItemPostsItsCommandAndLeavesTheCheckToTheProgram)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    const MenuBarView& menu = topOf(w).menuBar();
    QAction* stop = popupOf(menu.bar(), 1)->actions().at(1);
    QAction* about = popupOf(menu.bar(), 4)->actions().at(0);

    stop->trigger();
    about->trigger();
    // Both items are triggered before the queue is read, so this also checks that the commands
    // arrive in the order of the clicks.
    const auto posted = takeMessages(w);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, wmCommand);
    EXPECT_EQ(posted[0].wParam, cmStop);
    EXPECT_EQ(posted[1].wParam, cmAbout);
    EXPECT_TRUE(stop->isChecked());
}

// Whether a second press counts as a double click depends on the window's class style, which is
// given at construction; hence a new window for each case.
TEST_F(QtWindowTest, MouseInputPostsButtonMessagesAtClientCoordinates)
{
    struct Case {
        unsigned classStyle;
        QEvent::Type type;
        Qt::MouseButton button;
        unsigned expected; // wmNull: no message
    };
    const Case cases[] = {
        {classDoubleClicks, QEvent::MouseButtonPress, Qt::LeftButton, wmLButtonDown},
        {classDoubleClicks, QEvent::MouseButtonRelease, Qt::LeftButton, wmLButtonUp},
        {classDoubleClicks, QEvent::MouseButtonDblClick, Qt::LeftButton, wmLButtonDoubleClick},
        {0, QEvent::MouseButtonDblClick, Qt::LeftButton, wmLButtonDown},
        {classDoubleClicks, QEvent::MouseMove, Qt::NoButton, wmMouseMove},
        {classDoubleClicks, QEvent::MouseButtonPress, Qt::RightButton, wmNull},
    };
    for (const Case& c : cases) {
        DemoWindow& w = makeWindow(c.classStyle);
        showAndPaint(w);
        SurfaceWidget& surface = surfaceOf(w);
        // The two coordinates differ, so swapping x and y on the way into lParam would show.
        const QPoint at(147, 360);
        // Qt's set of held buttons describes the state after the event: a press includes its own
        // button, a release no longer does. For a move, NoButton gives the empty set.
        const Qt::MouseButtons held = c.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(c.button);
        QMouseEvent event(c.type, at, surface.mapToGlobal(at), c.button, held, Qt::NoModifier);
        QApplication::sendEvent(&surface, &event);
        const auto posted = takeMessages(w);
        if (c.expected == wmNull) {
            EXPECT_TRUE(posted.empty());
            // With no message there is no posted[0] to look at.
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.type;
        EXPECT_EQ(posted[0].message, c.expected);
        EXPECT_EQ(pointParamX(posted[0].lParam), 147);
        EXPECT_EQ(pointParamY(posted[0].lParam), 360);
    }
}

// Key messages carry a code for the key, wmChar the character typed: P without Shift gives 'P',
// 'p', 'P' in the three messages. Delete posts no wmChar although Qt supplies a text for it, the
// umlaut posts nothing but its wmChar, and a letter with Alt posts nothing at all.
TEST_F(QtWindowTest, KeysPostKeyDownCharAndKeyUp)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        std::vector<std::pair<unsigned, std::uintptr_t>> expected;
    };
    // Takes the code point as a number. Written as a plain char, 0xE4 would be negative where char
    // is signed and would not compare equal to 228.
    const auto ch = [](char32_t c) { return static_cast<std::uintptr_t>(c); };
    const std::vector<Case> cases = {
        {Qt::Key_P, Qt::NoModifier, "p", false, {{wmKeyDown, 'P'}, {wmChar, 'p'}, {wmKeyUp, 'P'}}},
        {Qt::Key_P, Qt::ShiftModifier, "P", false, {{wmKeyDown, 'P'}, {wmChar, 'P'}, {wmKeyUp, 'P'}}},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", false, {{wmKeyDown, vkAdd}, {wmChar, '+'}, {wmKeyUp, vkAdd}}},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", false, {{wmKeyDown, vkSubtract}, {wmChar, '-'}, {wmKeyUp, vkSubtract}}},
        {Qt::Key_Left, Qt::NoModifier, "", false, {{wmKeyDown, vkLeft}, {wmKeyUp, vkLeft}}},
        {Qt::Key_Left, Qt::KeypadModifier, "", false, {{wmKeyDown, vkLeft}, {wmKeyUp, vkLeft}}},
        // Shift and 5 is the key '5', not vkLeft, whose number Qt gives the '%' it types.
        {Qt::Key_Percent, Qt::ShiftModifier, "%", false, {{wmKeyDown, '5'}, {wmChar, '%'}, {wmKeyUp, '5'}}},
        {Qt::Key_F1, Qt::NoModifier, "", false, {{wmKeyDown, vkF1}, {wmKeyUp, vkF1}}},
        {Qt::Key_Return, Qt::NoModifier, "\r", false, {{wmKeyDown, vkReturn}, {wmChar, '\r'}, {wmKeyUp, vkReturn}}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", false, {{wmKeyDown, vkTab}, {wmChar, '\t'}, {wmKeyUp, vkTab}}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", false, {{wmKeyDown, vkDelete}, {wmKeyUp, vkDelete}}},
        {Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)), false, {{wmChar, ch(0xE4)}}},
        {Qt::Key_P, Qt::AltModifier, "p", false, {}},
        // A held key repeats its press, and the repeat's release posts nothing.
        {Qt::Key_S, Qt::NoModifier, "s", true, {{wmKeyDown, 'S'}, {wmChar, 's'}}},
    };
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    SurfaceWidget& surface = surfaceOf(w);
    // One window serves all cases, because the messages of a case are taken from the queue before
    // the next one begins.
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text, c.autoRepeat);
        // The release carries the same repeat flag as the press, as Qt sends it for a held key;
        // the last case depends on that.
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text, c.autoRepeat);
        // Sent as Qt's own key handling would: Tab first goes through the focus chain.
        QApplication::sendEvent(&surface, &press);
        QApplication::sendEvent(&surface, &release);
        std::vector<std::pair<unsigned, std::uintptr_t>> posted;
        for (const Message& m : takeMessages(w))
            posted.emplace_back(m.message, m.wParam);
        // Comparing the whole list also catches a message too many and a wrong order.
        EXPECT_EQ(posted, c.expected) << c.text.toStdString() << " key " << c.key;
    }
}

TEST_F(QtWindowTest, KeysBecomeCommandsThroughTheAcceleratorTable)
{
    // The bool tells the two kinds of entry apart: false matches a typed character, so 'p' is
    // found in wmChar, and true matches a key code, found in wmKeyDown.
    const AcceleratorTable table{"MAINMENU",
                                 {{'p', false, cmPlay}, {vkAdd, true, cmMoreContrast}, {vkLeft, true, cmArrowLeft}}};
    DemoWindow& w = makeWindow();
    std::vector<unsigned> commands;
    // The id is copied because the loop variable ends with its round. The list is captured by
    // reference, so the handlers may run just while this test body does.
    for (unsigned id : {cmPlay, cmMoreContrast, cmArrowLeft})
        w.bindCommand(id, [&commands, id](Message&) { commands.push_back(id); });
    showAndPaint(w);
    SurfaceWidget& surface = surfaceOf(w);
    QTest::keyClick(&surface, Qt::Key_P);
    QTest::keyClick(&surface, Qt::Key_Plus, Qt::KeypadModifier);
    // The '%' typed here has the same number as vkLeft. Were the kind of entry ignored, its wmChar
    // would run cmArrowLeft and the list below would hold that command twice.
    QTest::keyClick(&surface, Qt::Key_Percent, Qt::ShiftModifier);
    QTest::keyClick(&surface, Qt::Key_Left);
    // A message that the table turns into a command must not be dispatched as well; the others go
    // their normal way. The commands have to run inside this loop, since nothing is taken from the
    // queue afterwards.
    for (Message& m : takeMessages(w))
        if (!translateAccelerator(w, table, m))
            dispatchMessage(m);
    EXPECT_EQ(commands, (std::vector<unsigned>{cmPlay, cmMoreContrast, cmArrowLeft}));
}

TEST_F(QtWindowTest, ShownClientAreaEqualsTheSurfacePixels)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    const QImage shown = surfaceOf(w).grab(QRect(0, 0, 426, 300)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(426, 300));
    // Counting gives one failure with a number instead of up to 127800 separate ones.
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 426; ++x) {
            // The channels are taken out one by one, so the comparison does not depend on how the
            // two colour types order their bytes.
            const ColorRef c = w.surface()->colorAt(x, y);
            if (shown.pixel(x, y) != qRgb(redOf(c), greenOf(c), blueOf(c)))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);

    // A later change of part of the surface is on the screen as soon as it is handed over,
    // before Qt handles any event.
    auto dc = w.getDC();
    dc->setPixel(10, 10, rgb(0, 0, 0));
    w.releaseDC(std::move(dc));
    const QPoint at = surfaceOf(w).mapTo(&topOf(w), QPoint(10, 10));
    // Reads what is already on the screen. Grabbing the widget instead would make it draw itself
    // again and hide a missing update.
    EXPECT_EQ(QGuiApplication::primaryScreen()->grabWindow(topOf(w).winId()).toImage().pixel(at), qRgb(0, 0, 0));
}

TEST_F(QtWindowTest, StaticTextAndScrollBarShowTheirModels)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    auto* counter = dynamic_cast<TextLabel*>(static_cast<QWidget*>(w.counter->native));
    auto* bar = qobject_cast<QScrollBar*>(static_cast<QWidget*>(w.bar->native));
    // Either cast gives null when the native widget is of another type; the test then stops before
    // using it.
    ASSERT_TRUE(counter && bar);
    EXPECT_EQ(counter->text(), "000/000");
    EXPECT_EQ(counter->geometry(), QRect(15, 322, 60, 20));
    EXPECT_TRUE(counter->alignment() & Qt::AlignLeft);
    // QRect takes a width, not a right edge: 339 pixels from x = 75 end at 414. The bar starts
    // where the counter ends, 15 + 60 = 75.
    EXPECT_EQ(bar->geometry(), QRect(75, 322, 339, systemMetric(SystemMetric::horizontalScrollBarHeight)));
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 10);

    // No events are processed between these changes and the checks, so the widgets have to follow
    // the models within the calls.
    w.counter->setText("001/100");
    w.bar->setRange(1, 50);
    w.bar->setPosition(20);
    w.bar->enable(false);
    EXPECT_EQ(counter->text(), "001/100");
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_FALSE(bar->isEnabled());
}

// The regions Qt paints of one widget, as a frame of playback leaves them.
class PaintedRegions : public QObject {
public:
    // Watches from the moment of construction; earlier paints are not recorded. Qt drops the
    // filter by itself when this object is destroyed.
    explicit PaintedRegions(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // False passes the event on, so the widget still paints as if nobody were watching.
        return false;
    }
};

// What a frame of playback changes is painted, and nothing else: a counter text that stays, a
// thumb that stays on its pixel and a repainted picture of the same pixels paint nothing; a new
// text, a moved thumb and changed pixels are on the screen at once, as the widgets painted whole
// would show them.
TEST_F(QtWindowTest, OnlyWhatLooksDifferentIsPainted)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    auto* counter = dynamic_cast<TextLabel*>(static_cast<QWidget*>(w.counter->native));
    auto* bar = qobject_cast<QScrollBar*>(static_cast<QWidget*>(w.bar->native));
    ASSERT_TRUE(counter && bar);
    w.counter->setText("001/999");
    w.bar->setRange(1, 999);
    w.bar->setPosition(500);
    // Lets the paints caused by showing the window and by the new values happen now, before the
    // filters are installed, so that they are not counted.
    host().processEvents(0);
    // Cuts the widget's rectangle out of a grab of the screen, so it sees what was painted into
    // the window by whatever route.
    const auto onScreen = [&](QWidget* widget) {
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(topOf(w).winId()).toImage();
        return window.copy(QRect(widget->mapTo(&topOf(w), QPoint(0, 0)), widget->size())).convertToFormat(QImage::Format_RGB32);
    };
    const QImage barBefore = onScreen(bar);
    PaintedRegions counterPaints(counter), barPaints(bar), surfacePaints(&surfaceOf(w));

    w.counter->setText("001/999");
    w.bar->setPosition(501); // 339 pixels for 999 values: the thumb stays on its pixel
    w.invalidateRect(nullptr, false);
    w.updateWindow();
    // A paint that was merely put off would be delivered here, so the empty lists below cover
    // later repaints too.
    host().processEvents(0);
    EXPECT_TRUE(counterPaints.regions.empty());
    EXPECT_TRUE(barPaints.regions.empty());
    EXPECT_TRUE(surfacePaints.regions.empty()) << "the same pixels painted again";

    w.counter->setText("002/999");
    // From 501 to 900 is 399 of the 998 steps, so the thumb moves by less than 136 of the 339
    // pixels: clearly visible, yet leaving part of the bar untouched.
    w.bar->setPosition(900);
    {
        auto dc = w.getDC();
        for (int x = 40; x < 50; ++x)
            dc->setPixel(x, 100, rgb(0, 0, 0));
        w.releaseDC(std::move(dc));
    }
    // On the screen at once, before Qt handles any event: the counter and the bar are painted
    // straight into the window, and Qt paints of the surface at most what lies under them.
    const QImage counterShown = onScreen(counter);
    // All three pictures are taken before events are processed; a later paint can no longer make
    // them right.
    const QImage barShown = onScreen(bar);
    const QImage surfaceShown = onScreen(&surfaceOf(w));
    host().processEvents(0);
    EXPECT_TRUE(counterPaints.regions.empty()) << "nothing left for Qt to paint";
    // The bar is drawn as its widget draws itself, once, where the thumb was and is now.
    ASSERT_EQ(barPaints.regions.size(), 1u);
    EXPECT_LT(barPaints.regions[0].boundingRect().width(), bar->width()) << "the thumb's old and new place";
    QRegion surfacePainted;
    for (const QRegion& r : surfacePaints.regions)
        surfacePainted += r;
    EXPECT_TRUE((surfacePainted - QRegion(counter->geometry()) - QRegion(bar->geometry())).isEmpty());
    for (int x = 40; x < 50; ++x)
        EXPECT_EQ(surfaceShown.pixel(x, 100), qRgb(0, 0, 0)) << x;
    // Here the drawing afresh is wanted: grab() renders the whole widget as the reference. It also
    // sends paint events, so it has to come after the recorded regions have been checked.
    EXPECT_EQ(counterShown, counter->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(barShown, bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(barShown, barBefore) << "the thumb moved";
}

TEST_F(QtWindowTest, ControlsMadeOrRemovedAfterCreationComeAndGo)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    auto late = std::make_unique<Control>(w, 153, ControlKind::text, "VIEWING", Rect{300, 350, 360, 366});
    w.invalidateRect(nullptr, false);
    takeMessages(w);
    // A QPointer turns null when its widget is deleted, so the end of the test can ask about it
    // without touching freed memory.
    QPointer<QWidget> shown = static_cast<QWidget*>(late->native);
    ASSERT_FALSE(shown.isNull());
    ASSERT_NE(dynamic_cast<TextLabel*>(shown.data()), nullptr);
    EXPECT_EQ(dynamic_cast<TextLabel*>(shown.data())->text(), "VIEWING");
    EXPECT_EQ(shown->parentWidget(), &surfaceOf(w));

    // A control that goes takes its widget along; the scroll bar's model goes too, and a
    // click on its widget before that is noticed reaches nothing.
    late.reset();
    // Fetched before the model goes, since the handle can be reached just through it.
    QPointer<QWidget> bar = static_cast<QWidget*>(w.bar->native);
    w.bar.reset();
    // Three pixels from the right end is the arrow, which would normally move the position of the
    // model that no longer exists.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    w.counter->setText("001/001");
    host().processEvents(0);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(bar.isNull());
}

TEST_F(QtWindowTest, ScrollBarActionsMoveTheModelAndEndWithEndScroll)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    auto* bar = qobject_cast<QScrollBar*>(static_cast<QWidget*>(w.bar->native));
    ASSERT_TRUE(bar);
    const int middle = bar->height() / 2;
    const auto press = [&](QPoint at) { QTest::mousePress(bar, Qt::LeftButton, {}, at); };
    const auto release = [&](QPoint at) { QTest::mouseRelease(bar, Qt::LeftButton, {}, at); };

    // The arrow at the right end: one line.
    const QPoint arrow(bar->width() - 3, middle);
    // The position goes from 1 to 2, one single step, already on the press.
    press(arrow);
    EXPECT_EQ(w.bar->position(), 2);
    EXPECT_EQ(w.endScrolls, 0); // the action lasts while the button is held
    release(arrow);
    EXPECT_EQ(w.endScrolls, 1);

    // The page area between the thumb and the arrow: one page.
    const QPoint page(bar->width() * 3 / 4, middle);
    // Three quarters along is x = 254 of 339, well to the right of a thumb standing at 2 of 100.
    // One page step of 10 leads to 12.
    press(page);
    release(page);
    EXPECT_EQ(w.bar->position(), 12);
    EXPECT_EQ(w.endScrolls, 2);
    EXPECT_EQ(bar->value(), 12);

    // Dragging the thumb tracks the model; the drop ends the action.
    w.bar->setPosition(1);
    // The arrow button at the left is taken to be about as wide as the bar is high; four pixels
    // further lies the thumb when the position is at its minimum.
    const QPoint thumb(bar->height() + 4, middle);
    press(thumb);
    // A move has no button of its own but lists the left one as held. Without that the scroll bar
    // would not take it for dragging.
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->width() / 2, middle), bar->mapToGlobal(QPointF(bar->width() / 2, middle)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    const int dragged = w.bar->position();
    // Half way along a range of 1 to 100 would be near 50; the lower limit leaves room for the
    // sizes of arrows and thumb in different styles.
    EXPECT_GT(dragged, 30);
    EXPECT_EQ(bar->value(), dragged);
    release(QPoint(bar->width() / 2, middle));
    EXPECT_EQ(w.bar->position(), dragged);
    // The whole drag counts as one action: the press, the tracking and the drop add a single end.
    EXPECT_EQ(w.endScrolls, 3);
}

TEST_F(QtWindowTest, MenuChangeAndMoveKeepTheClientHeight)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    w.setMenu(loadMenu("OTHER"));
    EXPECT_EQ(texts(topOf(w).menuBar().bar()->actions()),
              (std::vector<QString>{"&Datei", "&Bearbeiten", "&Recorder", "-", "Spr&ache", "&Hilfe"}));
    // The program re-fits the window so that its client area stays 386 high.
    const Rect outer = w.windowRect();
    // Outer minus client height is what the frame and menu take, whatever the client area has
    // become. If the bar grew from 19 to 38 and left 367 lines of an outer 405, this gives 405 -
    // 367 + 386 = 424.
    const int height = outer.height() - w.clientRect().height() + DemoWindow::clientHeight;
    w.moveWindow(outer.left, outer.top, outer.width(), height, true);
    EXPECT_EQ(w.clientRect(), (Rect{0, 0, 426, 386}));
    EXPECT_EQ(w.windowRect(), (Rect{outer.left, outer.top, outer.right, outer.top + height}));
    host().processEvents(0);
    // The window's own rectangles are right straight after the move; the size of the widget is
    // checked once Qt has handled its events.
    EXPECT_EQ(surfaceOf(w).size(), QSize(426, 386));

    // Moving elsewhere keeps the size; a smaller outer height takes from the client area.
    w.moveWindow(50, 60, outer.width(), height - 10, false);
    EXPECT_EQ(w.windowRect(), (Rect{50, 60, 50 + outer.width(), 60 + height - 10}));
    // The menu bar keeps its height, so all ten lines come off the client area: 386 - 10.
    EXPECT_EQ(w.clientRect().height(), 376);
}

TEST_F(QtWindowTest, CloseButtonAsksTheProgram)
{
    DemoWindow& w = makeWindow();
    showAndPaint(w);
    topOf(w).close();
    const auto posted = takeMessages(w);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, wmClose);
    // The wmClose was taken from the queue and not dispatched, so nobody has agreed to close and
    // the window must still be there.
    EXPECT_TRUE(topOf(w).isVisible());

    QPointer<QWidget> native = &topOf(w);
    w.destroy();
    host().processEvents(0);
    EXPECT_TRUE(native.isNull());
}

TEST_F(QtWindowTest, TitleIconAndCursorComeFromTheWindowAndItsClass)
{
    auto icon = std::make_shared<IconImage>();
    icon->width = icon->height = 4;
    // Four by four pixels of one opaque colour, alpha in the top byte.
    icon->argb.assign(16, 0xFF336699u);
    // A copy, so that the hotspot set below does not change the icon.
    auto cursorImage = std::make_shared<IconImage>(*icon);
    cursorImage->hotspotX = 3;
    cursorImage->hotspotY = 2;
    // makeWindow() would create the window at once, but the icon and cursor of its class have to
    // be set before that.
    windows.push_back(std::make_unique<DemoWindow>());
    DemoWindow& w = *windows.back();
    w.classIcon = icon;
    w.classCursor = {StandardCursor::custom, cursorImage, "POINTINGHAND"};
    ASSERT_TRUE(w.create());
    // Qt would take "[*]" for its placeholder of the modified mark.
    w.setTitle("Zentavio v1.0 - A[*].FLM");
    showAndPaint(w);
    // Asks the QWindow, which has the title as it was handed to the platform; the widget's own
    // windowTitle() would return the text unprocessed.
    EXPECT_EQ(topOf(w).windowHandle()->title(), "Zentavio v1.0 - A[*].FLM");
    // Asking for the size of the image avoids scaling, so the colour must come back unchanged.
    const QImage shownIcon = topOf(w).windowIcon().pixmap(4, 4).toImage();
    EXPECT_EQ(shownIcon.pixel(1, 1), 0xFF336699u);
    const QCursor cursor = surfaceOf(w).cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(3, 2));

    setCursor(standardCursor(StandardCursor::wait));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. Setting the wait cursor twice must not push two, or
    // the single arrow below would leave one in force, for later tests as well.
    setCursor(standardCursor(StandardCursor::wait));
    setCursor(standardCursor(StandardCursor::arrow));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace zentavio::platform
