// The platform layer's own promises: the order of the message queue, the timers' granularity,
// the graphics' pixel rules, and the framework controls' behaviour.

#include <gtest/gtest.h>

#include "platform/user/Application.h"
#include "platform/user/Control.h"
#include "platform/user/Dialog.h"
#include "platform/user/DropFiles.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/MessageQueue.h"
#include "platform/script/ScriptHost.h"

namespace zentavio::platform {
namespace {

// A window that logs what reaches it.
class LogWindow : public Window {
public:
    // The handlers turn each message into a short text, such as "timer3" for timer 3 or "chara"
    // for the character a, so a test can compare the whole order of events with one list. The
    // handlers capture this, so the window must stay where it was made.
    LogWindow() : Window(nullptr, "log")
    {
        attributes.style = wsOverlappedWindow;
        clientWidth_ = 100;
        clientHeight_ = 80;
        bindMessage(wmTimer, [this](Message& m) { log.push_back("timer" + std::to_string(m.wParam)); });
        bindMessage(wmChar, [this](Message& m) { log.push_back("char" + std::string(1, static_cast<char>(m.wParam))); });
        // Two commands are enough for the accelerator test, where 7 is an enabled menu item and 8
        // a greyed one.
        bindCommand(7, [this](Message&) { log.push_back("command7"); });
        bindCommand(8, [this](Message&) { log.push_back("command8"); });
    }
    void paint(DeviceContext&, const PaintInfo&) override { log.push_back("paint"); }
    std::vector<std::string> log;
};

// The members' order matters: host is declared before window, so it exists when the window is made
// and is destroyed after it. The tests drive time through the host's virtual clock, so none of
// them really waits.
class Platform : public ::testing::Test {
protected:
    Platform()
    {
        // Messages still waiting from before are taken out without being dispatched, so none of
        // them reaches this test's window.
        Message m;
        while (peekMessage(m)) {
        }
        window.create();
        // Creating the window may itself cause messages such as a first paint. They are handled
        // here and the log is then cleared, so every test starts with an empty log.
        handleAll();
        window.log.clear();
    }
    // The timer limit is not part of the fixture and would outlast it. The test that lowers it to
    // 2 would otherwise starve later tests of timers.
    ~Platform() override { setTimerLimit(16); }
    // Runs until nothing is waiting, so messages that a handler posts on the way are handled too.
    void handleAll()
    {
        Message m;
        while (peekMessage(m))
            dispatchMessage(m);
    }
    // Counts the timer messages in `micros` of virtual time, handling everything on the way.
    int timerMessagesIn(std::uint64_t micros)
    {
        // The end is fixed once, in absolute virtual time, so the jumps below cannot add up to
        // more than the asked span.
        const std::uint64_t end = host.clock().microseconds() + micros;
        int count = 0;
        while (true) {
            const long long wait = microsecondsToNextTimer();
            // A negative wait ends the count, as does a next timer due after the end. The clock is
            // then left at the last timer handled, not moved on to the end.
            if (wait < 0 || host.clock().microseconds() + static_cast<std::uint64_t>(wait) > end)
                break;
            // Jumps straight to the moment the next timer is due, so ten virtual seconds take only
            // as many rounds as there are due times.
            host.clock().advance(static_cast<std::uint64_t>(wait));
            Message m;
            while (peekMessage(m)) {
                // Counts before dispatching and takes the other messages out as well, so paints
                // and posted messages do not hold up the timers.
                if (m.message == wmTimer)
                    ++count;
                dispatchMessage(m);
            }
        }
        return count;
    }
    ScriptHost host;
    LogWindow window;
};

TEST_F(Platform, PostedMessagesComeBeforePaintingAndPaintingBeforeTimers)
{
    // The three events are raised in the reverse of the expected order: the timer is long due
    // after 200 ms, then the area is made invalid, and the character is posted last. The log can
    // only match if the queue ranks them by kind.
    setTimer(&window, 3, 0);
    host.clock().advance(200'000);
    window.invalidateRect(nullptr, false);
    postMessage(&window, wmChar, 'a');
    handleAll();
    EXPECT_EQ(window.log, (std::vector<std::string>{"chara", "paint", "timer3"}));
}

// Start-up shows the main window with its content: it paints before the loop handles the first
// message, even one posted while it was being set up.
TEST_F(Platform, TheMainWindowPaintsBeforeTheLoopsFirstMessage)
{
    class LogApplication : public Application {
    public:
        LogApplication() : Application("log", {}, swShowNormal) {}
        void initMainWindow() override { mainWindow = std::make_unique<LogWindow>(); }
        void initInstance() override
        {
            // The base class's part comes first, because the next line needs the main window. The
            // quit message is posted after the character, so run() still handles the character and
            // then returns the 0 given here.
            Application::initInstance();
            postMessage(mainWindow.get(), wmChar, 'a');
            postQuitMessage(0);
        }
    };
    LogApplication app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(static_cast<LogWindow&>(*app.mainWindow).log, (std::vector<std::string>{"paint", "chara"}));
}

TEST_F(Platform, TimersFireAtMostOncePerTick)
{
    // 18.2 ticks a second: a period of 0 gives a timer message on each of them.
    setTimer(&window, 1, 0);
    // 10 s at 18.2 ticks a second are 182 messages. The tolerance of one allows for where the
    // first tick falls within the span.
    EXPECT_NEAR(timerMessagesIn(10'000'000), 182, 1);
    // 100 ms is two ticks (110 ms).
    setTimer(&window, 1, 100);
    // Setting timer 1 again changes its period and adds no second timer. 11 s divided by 110 ms
    // gives 100 messages, where an exact 100 ms period would give 110.
    EXPECT_NEAR(timerMessagesIn(11'000'000), 100, 1);
    killTimer(&window, 1);
    EXPECT_EQ(timerMessagesIn(1'000'000), 0);
}

TEST_F(Platform, LateTimersDoNotCatchUp)
{
    // About 91 ticks pass in the 5 s before any message is handled, yet just one timer message may
    // come of them.
    setTimer(&window, 1, 0);
    host.clock().advance(5'000'000);
    handleAll();
    EXPECT_EQ(window.log, (std::vector<std::string>{"timer1"}));
}

TEST_F(Platform, TheSystemHasFewTimers)
{
    // Timers 1 and 2 use up the limit. The third call succeeds only because its id is already
    // running, and the fourth needs a new place and fails.
    setTimerLimit(2);
    EXPECT_TRUE(setTimer(&window, 1, 0));
    EXPECT_TRUE(setTimer(&window, 2, 0));
    EXPECT_TRUE(setTimer(&window, 1, 55)) << "setting a running timer again takes no new one";
    EXPECT_FALSE(setTimer(&window, 3, 0));
}

TEST_F(Platform, AcceleratorOfAGreyedItemIsSwallowed)
{
    // The accelerator for 8 finds a greyed item. Its key must still count as consumed, or it would
    // go on to the window as ordinary input, but no command may follow.
    MenuTemplate t{"m", {{"&Menu", 0, mfPopup, {{"Seven", 7, 0, {}}, {"Eight", 8, mfGrayed, {}}}}}};
    window.setMenu(std::make_unique<Menu>(t));
    // Each entry is a key, whether it is a virtual key, and the command. Characters are tried with
    // wmChar and the arrow key with wmKeyDown.
    const AcceleratorTable table{"keys", {{'x', false, 7}, {'y', false, 8}, {vkLeft, true, 7}}};
    for (auto [message, key] : {std::pair{wmChar, unsigned{'x'}}, {wmChar, unsigned{'y'}}, {wmKeyDown, unsigned{vkLeft}},
                                {wmChar, unsigned{'z'}}}) {
        const Message m{&window, message, key, 0, 0};
        const bool consumed = translateAccelerator(window, table, m);
        EXPECT_EQ(consumed, key != 'z') << key;
    }
    // One command comes from x and one from the left arrow. The y adds nothing, and z is not in
    // the table.
    EXPECT_EQ(window.log, (std::vector<std::string>{"command7", "command7"}));
}

TEST_F(Platform, RectangleFillsOnePixelShortWithoutAPen)
{
    const BitmapHandle b = createBitmap(8, 8, 1, 16, nullptr);
    auto dc = DeviceContext::createCompatible(nullptr);
    dc->selectObject(b);
    const GdiHandle brush = createSolidBrush(rgb(255, 255, 255));
    dc->selectObject(brush);
    dc->selectObject(stockObject(StockObject::nullPen));
    // The right and bottom edges are exclusive, which leaves columns 1 to 4 and rows 1 to 3.
    // Without a pen one more column and row drop out, so columns 1 to 3 and rows 1 to 2 are
    // filled.
    dc->rectangle(1, 1, 5, 4);
    std::vector<std::string> rows;
    for (int y = 0; y < 6; ++y) {
        std::string row;
        for (int x = 0; x < 7; ++x)
            row += dc->getPixel(x, y) == rgb(255, 255, 255) ? '#' : '.';
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{".......", ".###...", ".###...", ".......", ".......", "......."}));
    // With the black pen: the outline on the rectangle's edge, the brush inside.
    dc->selectObject(stockObject(StockObject::blackPen));
    // This covers columns and rows 0 to 3. Pixel (3, 3) is on the outline and (2, 2) inside it,
    // while (4, 4) keeps the bitmap's background.
    dc->rectangle(0, 0, 4, 4);
    EXPECT_EQ(dc->getPixel(3, 3), rgb(0, 0, 0));
    EXPECT_EQ(dc->getPixel(0, 2), rgb(0, 0, 0));
    EXPECT_EQ(dc->getPixel(2, 2), rgb(255, 255, 255));
    EXPECT_EQ(dc->getPixel(4, 4), rgb(0, 0, 0)) << "right and bottom are exclusive";
    // The device context goes first, since the brush and the bitmap are still selected into it and
    // must not be deleted while in use.
    dc.reset();
    deleteObject(brush);
    deleteObject(b);
}

TEST_F(Platform, PaintingIsClippedToTheInvalidArea)
{
    class Filler : public Window {
    public:
        Filler() : Window(nullptr, "fill")
        {
            clientWidth_ = 20;
            clientHeight_ = 20;
        }
        void paint(DeviceContext& dc, const PaintInfo&) override
        {
            // Fills the whole client area whatever is invalid, so only the clipping can keep
            // pixels white.
            const GdiHandle black = stockObject(StockObject::blackBrush);
            dc.fillRect({0, 0, 20, 20}, black);
        }
    } w;
    w.create();
    handleAll();
    Surface& s = *w.surface();
    // White is written straight to the surface, past the window's painting, so every black pixel
    // found later comes from the one paint below.
    s.fill({0, 0, 20, 20}, s.format().encode(rgb(255, 255, 255)));
    const Rect a{2, 2, 5, 5}, b{10, 10, 12, 12};
    w.invalidateRect(&a, false);
    w.invalidateRect(&b, false);
    w.updateWindow();
    EXPECT_EQ(s.colorAt(3, 3), rgb(0, 0, 0));
    EXPECT_EQ(s.colorAt(11, 11), rgb(0, 0, 0));
    // Pixel (7, 7) is in neither area but within the rectangle around both, so it would turn black
    // if the two were merged into one. The expected white goes through encode and decode because
    // the surface's format may not hold it exactly.
    EXPECT_EQ(s.colorAt(7, 7), s.format().decode(s.format().encode(rgb(255, 255, 255)))) << "between the two areas";
    EXPECT_FALSE(w.needsPaint());
}

// Filling works on whole rows where pixels are whole bytes; in every depth it must touch exactly
// the pixels of the area that lie on the surface and give each the value.
TEST(Surface, FillSetsEveryPixelOfTheAreaAndNoOther)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        Surface s(13, 7, formatForDepth(bits));
        // Shifting a 32-bit one by 32 is undefined in C++, so the full depth gets its mask written
        // out.
        const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Masked, the two patterns differ at every depth: 0 and 1 at one bit, 0xA and 0x1 at four,
        // 0x5A and 0x81 at eight. The value's four bytes also differ from each other, so bytes in
        // the wrong order would show.
        const std::uint32_t background = 0x5A5A5A5Au & mask;
        const std::uint32_t value = 0xC3A59681u & mask;
        // A row of 13 pixels does not end on a byte boundary at 1 or 4 bits, and the next area
        // starts at column 3, within a byte at those depths.
        s.fill({0, 0, 13, 7}, background);
        // Beyond the right and the bottom edge, then an empty area.
        s.fill({3, 2, 40, 20}, value);
        // Left equals right here, so the area is empty although it is five rows high.
        s.fill({1, 1, 1, 6}, value);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(s.pixel(x, y), x >= 3 && y >= 2 ? value : background) << x << "," << y;
    }
}

TEST_F(Platform, ScrollBarMovesItselfAndTellsOnlyTheEnd)
{
    Control bar(window, 5, ControlKind::horizontalScrollBar, "", {0, 0, 50, 10});
    std::vector<unsigned> told;
    window.bindNotification(5, [&](Message& m) { told.push_back(static_cast<unsigned>(m.lParam)); });
    bar.setRange(1, 48);
    bar.setPosition(20);
    struct Step {
        ScrollAction action;
        int thumb;
        int position;
    };
    // The steps build on each other from position 20. A line moves by 1 and a page by 10, and
    // results are held to the range: a page down from 41 stops at 48, and a thumb at 99 does too.
    const Step steps[] = {{sbLineDown, 0, 21}, {sbPageDown, 0, 31}, {sbPageDown, 0, 41}, {sbPageDown, 0, 48},
                          {sbLineUp, 0, 47},   {sbTop, 0, 1},       {sbThumbTrack, 30, 30}, {sbThumbPosition, 99, 48},
                          {sbBottom, 0, 48},   {sbPageUp, 0, 38}};
    for (const Step& s : steps) {
        bar.userScroll(s.action, s.thumb);
        EXPECT_EQ(bar.position(), s.position) << s.action;
    }
    // None of the ten moves has notified the window. Only the end of scrolling does, with its
    // action in lParam.
    EXPECT_TRUE(told.empty());
    bar.userScroll(sbEndScroll);
    EXPECT_EQ(told, (std::vector<unsigned>{sbEndScroll}));
    bar.enable(false);
    bar.userScroll(sbLineDown);
    EXPECT_EQ(bar.position(), 38) << "a disabled bar does not move";
}

TEST_F(Platform, AutomaticRadioButtonsKeepOneCheckedPerGroup)
{
    // A group starts at a control with csGroup and runs, in order of creation, up to the next such
    // control. Here a, b and c form one group, d and e the other.
    Control a(window, 1, ControlKind::radioButton, "a", {}, csGroup);
    Control b(window, 2, ControlKind::radioButton, "b", {});
    Control c(window, 3, ControlKind::radioButton, "c", {});
    Control d(window, 4, ControlKind::radioButton, "d", {}, csGroup);
    Control e(window, 5, ControlKind::radioButton, "e", {});
    a.setCheck(true);
    d.setCheck(true);
    c.userClick();
    EXPECT_FALSE(a.checked());
    EXPECT_TRUE(c.checked());
    EXPECT_TRUE(d.checked()) << "another group";
    e.userClick();
    EXPECT_FALSE(d.checked());
    EXPECT_TRUE(c.checked());
    Control box(window, 6, ControlKind::checkBox, "box", {});
    box.userClick();
    EXPECT_TRUE(box.checked());
    box.userClick();
    EXPECT_FALSE(box.checked());
}

TEST_F(Platform, EditFieldsKeepTheirLimit)
{
    Control edit(window, 9, ControlKind::edit, "", {});
    edit.setTextLimit(5);
    // The kept text has five characters but seven bytes in UTF-8. A limit counted in bytes would
    // cut through the ß.
    edit.userEdit("Größenwahn");
    EXPECT_EQ(edit.text(), "Größe") << "counted in characters";
}

TEST_F(Platform, DialogReadsUnsignedNumbersAsTheOldEditFieldsDid)
{
    constexpr int field = 1; // the template's one item
    static const DialogTemplate numbers{"NUMBERS", 0, "n", {0, 0, 50, 20}, {{field, ControlKind::edit, "", {}, 0}}};
    struct Provider : ResourceProvider {
        const MenuTemplate* menu(std::string_view) const override { return nullptr; }
        const AcceleratorTable* accelerators(std::string_view) const override { return nullptr; }
        std::optional<std::string> string(unsigned) const override { return std::nullopt; }
        const DialogTemplate* dialog(std::string_view name) const override { return name == "NUMBERS" ? &numbers : nullptr; }
        const DialogTemplate* dialog(int) const override { return nullptr; }
        std::span<const std::uint8_t> picture(std::string_view) const override { return {}; }
    } provider;
    // The provider is a local object, so the previous one must be put back before the test
    // returns.
    const ResourceProvider* previous = resourceProvider();
    setResourceProvider(&provider);
    {
        // The dialog lives in a block of its own, so it is gone before the provider it was loaded
        // from is replaced.
        Dialog d(&window, "NUMBERS");
        struct Case {
            const char* text;
            std::optional<unsigned> value;
        };
        // 65535 is the largest value of 16 bits, and 65536 must give no value instead of wrapping
        // to 0. Blanks around a number are accepted, but empty text, trailing letters and a minus
        // sign are not.
        for (const Case& c : {Case{"20", 20u}, Case{" 7 ", 7u}, Case{"65535", 65535u}, Case{"65536", std::nullopt},
                              Case{"", std::nullopt}, Case{"12a", std::nullopt}, Case{"-1", std::nullopt}}) {
            d.setItemText(field, c.text);
            EXPECT_EQ(d.itemUnsigned16(field), c.value) << c.text;
        }
    }
    setResourceProvider(previous);
}

TEST_F(Platform, DroppedFilesReachOnlyAWindowThatTakesThemAndAreLetGoOf)
{
    EXPECT_FALSE(host.dropFiles(window, {"/films/a.flm"})) << "the window does not accept files";
    window.attributes.exStyle |= wsExAcceptFiles;
    EXPECT_FALSE(host.dropFiles(window, {})) << "nothing dropped";
    {
        // The window counts as disabled while this object lives, and the end of the block lifts
        // that.
        ModalLoop dialog;
        EXPECT_FALSE(host.dropFiles(window, {"/films/a.flm"})) << "disabled beneath a modal dialog";
    }
    ASSERT_TRUE(host.dropFiles(window, {"/films/a.flm", "/films/b c.txt"}, 12, 34));
    Message m;
    ASSERT_TRUE(peekMessage(m));
    ASSERT_EQ(m.message, wmDropFiles);
    const auto drop = static_cast<DropHandle>(m.wParam);
    // The message's wParam carries the handle to the names. A count of two also shows that this is
    // the accepted drop, since each refused one had one name or none.
    ASSERT_EQ(dragQueryFileCount(drop), 2u);
    EXPECT_EQ(dragQueryFile(drop, 0), "/films/a.flm");
    EXPECT_EQ(dragQueryFile(drop, 1), "/films/b c.txt");
    // An index past the last name gives empty text.
    EXPECT_EQ(dragQueryFile(drop, 2), "");
    EXPECT_EQ(dragQueryPoint(drop), (Point{12, 34}));
    // The window has no handler: its default processing lets go of the names.
    dispatchMessage(m);
    // After the default processing the same handle value no longer finds anything, so a handler
    // must read the names before it lets go of them.
    EXPECT_EQ(dragQueryFileCount(drop), 0u);
    EXPECT_EQ(dragQueryFile(drop, 0), "");
}

} // namespace
} // namespace zentavio::platform
