/*
 * Runs a dialog built from a template in real Qt widgets, drives it with simulated keys and
 * clicks, and checks that widgets and model follow each other in both directions. The tests hand
 * DemoDialog a script and call execute, which blocks in the dialog's loop. setupWindow fills the
 * fields and queues the script on a zero timer, so it runs with the dialog on screen; if it leaves
 * the dialog open, the dialog is ended with -1. Scripts capture locals by reference, which works
 * because execute returns before those locals go.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include "QtPrinting.h"
#include "TestResources.h"
#include "platform/user/Dialog.h"
#include "platform/user/Host.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/DialogWindow.h"

namespace zentavio::platform {
namespace {

// The demo dialog with a set-up that fills its fields, and a script run once it is shown.
class DemoDialog : public Dialog {
public:
    explicit DemoDialog(std::function<void(DemoDialog&)> script, std::string name = {})
        : Dialog(nullptr, "DEMODIALOG"), script_(std::move(script)), name_(std::move(name))
    {
        bindNotification(demoBar, [this](Message& m) {
            if (m.lParam == sbEndScroll)
                ++endScrolls;
        });
    }

    void setupWindow() override
    {
        // The tests rely on these values: five characters at most in the name, CR LF between the
        // lines of the notes, and 120 within the bar's range of 8 to 288. The range comes before
        // the position, so that the position is valid when it is set.
        item(demoName)->setTextLimit(5);
        setItemText(demoName, name_);
        setItemText(demoNotes, "one\r\ntwo");
        item(demoBar)->setRange(8, 288);
        item(demoBar)->setPosition(120);
        // The script runs inside the dialog's own loop, as the user's actions would.
        QTimer::singleShot(0, [this] {
            script_(*this);
            // A script that pressed OK or Esc has already ended the dialog with its own result; -1
            // stands for a dialog the script left open.
            if (running())
                endDialog(-1);
        });
    }

    QWidget* widget() const { return static_cast<QWidget*>(native); }
    template <class W>
    W* widgetOf(int id) const
    {
        // qobject_cast gives null when the native widget is of another class, so a null check on
        // the result also tests the kind of widget made.
        return qobject_cast<W*>(static_cast<QWidget*>(item(id)->native));
    }

    int endScrolls = 0;

private:
    std::function<void(DemoDialog&)> script_;
    std::string name_;
};

class QtDialogTest : public ::testing::Test {
protected:
    ScopedTestResources resources;
};

TEST_F(QtDialogTest, ItemsStandWhereTheTemplatePlacesThem)
{
    DemoDialog dialog([&](DemoDialog& d) {
        ASSERT_NE(d.widget(), nullptr);
        EXPECT_EQ(d.widget()->windowTitle(), "Demo options");
        EXPECT_EQ(d.widget()->size(), QSize(320, 220));
        EXPECT_TRUE(d.widget()->isModal());
        const QWidget* owner = d.widget();
        std::size_t shown = 0;
        // For a control in the template there must be a visible child at exactly its place,
        // converted from dialog units to pixels. The break counts a control once, however many
        // children match.
        for (const ControlTemplate& t : resources.resources.demoDialog.controls) {
            for (const QObject* child : owner->children()) {
                const auto* w = qobject_cast<const QWidget*>(child);
                if (w && w->isVisible() && w->geometry() == toPixels(t.place, pixelsPerDialogUnit)) {
                    ++shown;
                    break;
                }
            }
        }
        EXPECT_EQ(shown, resources.resources.demoDialog.controls.size());
        EXPECT_EQ(d.widgetOf<QLineEdit>(demoName)->geometry(), QRect(88, 8, 192, 24));
        EXPECT_NE(d.widgetOf<QPlainTextEdit>(demoNotes), nullptr);
        EXPECT_NE(d.widgetOf<QRadioButton>(demoRate25), nullptr);
        EXPECT_NE(d.widgetOf<QCheckBox>(demoEqualValues), nullptr);
        EXPECT_EQ(d.widgetOf<QScrollBar>(demoBar)->orientation(), Qt::Horizontal);
        EXPECT_TRUE(d.widgetOf<QPushButton>(idOk)->isDefault());
        EXPECT_FALSE(d.widgetOf<QPushButton>(idCancel)->isDefault());
        // The group box lies behind its radio buttons, which take the clicks in it.
        const QRect radio = d.widgetOf<QRadioButton>(demoRate12_5)->geometry();
        // childAt returns the topmost child at a point, so a group box in front would be returned
        // here in place of the button.
        EXPECT_EQ(d.widget()->childAt(radio.center()), d.widgetOf<QRadioButton>(demoRate12_5));
        // The edit field that comes first has the focus.
        EXPECT_EQ(d.widget()->focusWidget(), d.widgetOf<QLineEdit>(demoName));
    });
    EXPECT_EQ(dialog.execute(), -1);
}

TEST_F(QtDialogTest, TextsShowMnemonicsAlignmentAndLiteralAmpersands)
{
    DemoDialog dialog([&](DemoDialog& d) {
        QLabel* name = nullptr;
        // The label is found by its text, which still holds the ampersand; its buddy is the field
        // that Alt+N moves the focus to.
        for (QLabel* label : d.widget()->findChildren<QLabel*>())
            if (label->text() == "&Name:")
                name = label;
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->buddy(), d.widgetOf<QLineEdit>(demoName));
        EXPECT_TRUE(name->alignment() & Qt::AlignRight);
        auto* noPrefix = d.widgetOf<QLabel>(demoVersionText);
        EXPECT_EQ(noPrefix->text(), "x&y");
        // QLabel treats an ampersand as a mnemonic only when it has a buddy, so without one "x&y"
        // appears as written.
        EXPECT_EQ(noPrefix->buddy(), nullptr);
        EXPECT_TRUE(noPrefix->alignment() & Qt::AlignHCenter);
        d.setItemText(demoVersionText, "Zentavio v1.0 Jun 09 1993");
        EXPECT_EQ(noPrefix->text(), "Zentavio v1.0 Jun 09 1993");
    });
    dialog.execute();
}

TEST_F(QtDialogTest, EditsReachTheModelWithinItsLimit)
{
    DemoDialog dialog([&](DemoDialog& d) {
        QLineEdit* name = d.widgetOf<QLineEdit>(demoName);
        EXPECT_EQ(name->maxLength(), 5);
        // The field starts empty, takes M, u, s, t and e, and refuses the sixth letter because of
        // the limit of 5.
        QTest::keyClicks(name, "Muster");
        EXPECT_EQ(d.itemText(demoName), "Muste");
        EXPECT_EQ(name->text(), "Muste");

        // Multi-line fields keep CR LF between lines in the model and show plain lines.
        QPlainTextEdit* info = d.widgetOf<QPlainTextEdit>(demoNotes);
        EXPECT_EQ(info->toPlainText(), "one\ntwo");
        // The cursor goes behind "two" first, so that Return and "three" are appended.
        info->moveCursor(QTextCursor::End);
        QTest::keyClick(info, Qt::Key_Return);
        QTest::keyClicks(info, "three");
        EXPECT_EQ(d.itemText(demoNotes), "one\r\ntwo\r\nthree");
        EXPECT_TRUE(d.running()); // Enter in a multi-line field is a new line

        d.setItemText(demoName, "Firma");
        EXPECT_EQ(name->text(), "Firma");
        d.enableItem(demoName, false);
        EXPECT_FALSE(name->isEnabled());
    });
    dialog.execute();
    EXPECT_EQ(dialog.itemText(demoName), "Firma");
}

// Typing over a field that got the focus from the keyboard or as the dialog opened replaces its
// text; after a click, typing goes in where the click put the cursor, and a text the program sets
// afterwards leaves the cursor there.
TEST_F(QtDialogTest, TypingReplacesTheTextOfAFieldTheKeyboardChose)
{
    // reach moves the focus, then typed goes into field. The name starts as "Abc", so a result of
    // just the typed letter means the old text was selected, and a longer result means the cursor
    // was only placed.
    struct Case {
        const char* name;
        std::function<void(DemoDialog&)> reach; // from the first focus, as the dialog opened
        int field;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"the first focus", [](DemoDialog&) {}, demoName, "Z", "Z"},
        {"Tab", [](DemoDialog& d) { QTest::keyClick(d.widget()->focusWidget(), Qt::Key_Tab); }, demoNotes, "x", "x"},
        {"Tab and back",
         [](DemoDialog& d) {
             QTest::keyClick(d.widget()->focusWidget(), Qt::Key_Tab);
             QTest::keyClick(d.widget()->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         demoName, "Q", "Q"},
        {"the label's mnemonic",
         [](DemoDialog& d) {
             QTest::keyClick(d.widget()->focusWidget(), Qt::Key_Tab);
             QTest::keyClick(d.widget(), Qt::Key_N, Qt::AltModifier);
         },
         demoName, "Q", "Q"},
        {"a click behind the text",
         [](DemoDialog& d) {
             auto* name = d.widgetOf<QLineEdit>(demoName);
             // Six pixels from the right edge lies behind the short text, so the cursor lands
             // after the last letter.
             QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 6, name->height() / 2));
         },
         demoName, "Z", "AbcZ"},
        {"a click, then the program sets the text",
         [](DemoDialog& d) {
             auto* name = d.widgetOf<QLineEdit>(demoName);
             QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 6, name->height() / 2));
             // The cursor stays at 3 when "Abc" becomes "Abcd", so Z goes in before d: "AbcZd",
             // just within the limit of 5.
             d.setItemText(demoName, "Abcd");
         },
         demoName, "Z", "AbcZd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDialog dialog(
            [&](DemoDialog& d) {
                // Focus and typing behave as they do for a user only in an active window, so the
                // script waits for that.
                ASSERT_TRUE(QTest::qWaitForWindowActive(d.widget()));
                c.reach(d);
                QWidget* field = static_cast<QWidget*>(d.item(c.field)->native);
                // Checked before typing, because keyClicks sends the keys to field whether or not
                // it has the focus.
                ASSERT_EQ(d.widget()->focusWidget(), field);
                QTest::keyClicks(field, c.typed);
                EXPECT_EQ(d.itemText(c.field), c.result);
            },
            "Abc");
        dialog.execute();
    }
}

// The text of a field keeps room from its edges: the cursor in front of the first letter stands
// clear of the field's edge, and the last letter of a full field ends clear of the other edge.
TEST_F(QtDialogTest, EditTextKeepsAMarginFromTheFieldsEdges)
{
    QApplication::setCursorFlashTime(0); // a steady text cursor
    for (int id : {int(demoName), int(demoCompany)}) {
        SCOPED_TRACE(id);
        DemoDialog dialog([&](DemoDialog& d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.widget()));
            auto* field = d.widgetOf<QLineEdit>(id);
            // Lifts the name field's limit of 5 so that the 40 letters below fit.
            field->setMaxLength(100);
            field->setText(QStringLiteral("Über"));
            // Focus given as by a mouse does not select the text; a selection's colours would
            // disturb the search for dark pixels.
            field->setFocus(Qt::MouseFocusReason);
            field->setCursorPosition(0);
            const QImage withCursor = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            d.widgetOf<QPushButton>(idOk)->setFocus();
            const QImage without = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The inside of the field, within its frame, and what is dark there in the middle rows.
            const int frame = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            // With a height of 24 this gives rows 6 to 17, away from the top and bottom frame.
            const int top = without.height() / 4, bottom = without.height() * 3 / 4;
            // Counts the dark pixels of column x in those rows. With unlike given, a pixel counts
            // only where it differs from that image, which leaves the cursor and drops the
            // letters.
            const auto darkRows = [&](const QImage& image, int x, const QImage* unlike) {
                int rows = 0;
                for (int y = top; y < bottom; ++y)
                    rows += qGray(image.pixel(x, y)) < 96 && (!unlike || unlike->pixel(x, y) != image.pixel(x, y));
                return rows;
            };
            int cursor = -1, firstInk = -1;
            for (int x = frame; x < without.width() - frame; ++x) {
                // The cursor is taken to be the first column dark over at least half of the rows,
                // 6 of 12 at a height of 24; a letter counts from its first dark pixel.
                if (cursor < 0 && darkRows(withCursor, x, &without) >= (bottom - top) / 2)
                    cursor = x;
                if (firstInk < 0 && darkRows(without, x, nullptr) > 0)
                    firstInk = x;
            }
            ASSERT_GE(cursor, 0);
            ASSERT_GE(firstInk, 0);
            EXPECT_GE(cursor - frame, 3) << "room between the field's edge and the cursor";
            EXPECT_GT(firstInk, cursor) << "the cursor stands in front of the first letter";
            // A full field: the text ends clear of the right edge.
            field->setText(QString(40, u'W'));
            // The cursor at 0 scrolls the line to its start, so the text runs on past the right
            // edge and is cut there.
            field->setCursorPosition(0);
            const QImage full = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int lastInk = -1;
            for (int x = full.width() - 1 - frame; x >= frame && lastInk < 0; --x)
                if (darkRows(full, x, nullptr) > 0)
                    lastInk = x;
            // In a field 192 wide with a frame of 2 the last inner column is 189, so ink may reach
            // column 186 at most.
            EXPECT_LE(lastInk, full.width() - 1 - frame - 3) << "room at the right edge";
        });
        dialog.execute();
    }
    QApplication::setCursorFlashTime(1000);
}

TEST_F(QtDialogTest, ButtonsFollowTheModelsChecks)
{
    DemoDialog dialog([&](DemoDialog& d) {
        auto* r25 = d.widgetOf<QRadioButton>(demoRate25);
        auto* r12 = d.widgetOf<QRadioButton>(demoRate12_5);
        auto* equal = d.widgetOf<QCheckBox>(demoEqualValues);
        // Qt's own exclusivity is off, so the first button is cleared only if the model clears it
        // and passes that on to the widget.
        EXPECT_FALSE(r25->autoExclusive());
        QTest::mouseClick(r25, Qt::LeftButton);
        EXPECT_TRUE(d.isButtonChecked(demoRate25));
        QTest::mouseClick(r12, Qt::LeftButton);
        EXPECT_FALSE(d.isButtonChecked(demoRate25));
        EXPECT_TRUE(d.isButtonChecked(demoRate12_5));
        EXPECT_FALSE(r25->isChecked());
        EXPECT_TRUE(r12->isChecked());
        // A click on the checked radio button leaves it checked.
        QTest::mouseClick(r12, Qt::LeftButton);
        EXPECT_TRUE(r12->isChecked());
        EXPECT_TRUE(d.isButtonChecked(demoRate12_5));

        QTest::mouseClick(equal, Qt::LeftButton);
        EXPECT_TRUE(d.isButtonChecked(demoEqualValues));
        EXPECT_TRUE(equal->isChecked());
        d.checkButton(demoEqualValues, false);
        EXPECT_FALSE(equal->isChecked());
        d.enableItem(demoEqualValues, false);
        QTest::mouseClick(equal, Qt::LeftButton);
        EXPECT_FALSE(d.isButtonChecked(demoEqualValues));
    });
    dialog.execute();
}

TEST_F(QtDialogTest, KeysOnAScrollBarEndTheirAction)
{
    DemoDialog dialog([&](DemoDialog& d) {
        auto* bar = d.widgetOf<QScrollBar>(demoBar);
        EXPECT_EQ(bar->value(), 120);
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
        EXPECT_EQ(d.item(demoBar)->position(), 121);
        EXPECT_EQ(d.endScrolls, 1);
        QTest::keyClick(bar, Qt::Key_PageDown);
        // A page is 10 here: 121 + 10 = 131. Home then goes to the lower end of the range, 8.
        EXPECT_EQ(d.item(demoBar)->position(), 131);
        QTest::keyClick(bar, Qt::Key_Home);
        EXPECT_EQ(d.item(demoBar)->position(), 8);
        EXPECT_EQ(bar->value(), 8);
        EXPECT_EQ(d.endScrolls, 3);
    });
    dialog.execute();
}

TEST_F(QtDialogTest, EnterAcceptsEscAndCloseBoxCancel)
{
    struct Case {
        const char* name;
        // Has to end the dialog itself; otherwise execute returns -1 and the case fails.
        std::function<void(DemoDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter in an edit field",
         [](DemoDialog& d) { QTest::keyClick(d.widgetOf<QLineEdit>(demoName), Qt::Key_Return); }, idOk},
        {"Enter on Cancel", [](DemoDialog& d) {
             d.widgetOf<QPushButton>(idCancel)->setFocus();
             QTest::keyClick(d.widgetOf<QPushButton>(idCancel), Qt::Key_Return);
         }, idCancel},
        {"click on OK", [](DemoDialog& d) { QTest::mouseClick(d.widgetOf<QPushButton>(idOk), Qt::LeftButton); }, idOk},
        {"Esc", [](DemoDialog& d) { QTest::keyClick(d.widget(), Qt::Key_Escape); }, idCancel},
        {"close box", [](DemoDialog& d) { d.widget()->close(); }, idCancel},
    };
    for (const Case& c : cases) {
        // QPointer turns null when the widget is deleted, so the checks below can ask about it
        // after the dialog has closed.
        QPointer<QWidget> shown;
        DemoDialog dialog([&](DemoDialog& d) {
            shown = d.widget();
            c.act(d);
        });
        EXPECT_EQ(dialog.execute(), c.result) << c.name;
        // Holds when the widget still exists but is hidden: its deletion is left to the event
        // loop, which carries it out in the next call.
        EXPECT_FALSE(shown.isNull() || shown->isVisible()) << c.name;
        host().processEvents(0);
        EXPECT_TRUE(shown.isNull()) << c.name;
    }
}

} // namespace
} // namespace zentavio::platform
