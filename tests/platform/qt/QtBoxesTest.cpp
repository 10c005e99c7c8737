/*
 * Checks message boxes and file dialogs at two levels. The lower level builds a QMessageBox or
 * QFileDialog from flags or a request and inspects it without showing it. The upper level calls
 * the host, which blocks in a modal loop until the box or dialog is answered, so a test must queue
 * its zero timer first; the timer's lambda then runs inside that loop, finds the active modal
 * widget and answers it. Measurements come back through locals captured by reference, which
 * outlive the blocking call.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "QtPrinting.h"
#include "DemoWindow.h"
#include "TestResources.h"
#include "resources/Ids.h"
#include "platform/user/Dialog.h"
#include "platform/user/Host.h"
#include "platform/user/Messages.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"

namespace zentavio::platform {
namespace {

using B = QMessageBox;

// One combination of flags with what it must produce. escapeAnswer is the answer when the box is
// closed without a click: idOk where OK is the sole button, idNo for Yes/No, idAbort for
// Abort/Retry/Ignore, idCancel where there is a Cancel button.
struct BoxCase {
    unsigned flags;
    std::vector<B::StandardButton> buttons;
    B::Icon icon;
    int escapeAnswer;
};

const BoxCase boxCases[] = {
    {mbOk | mbIconExclamation, {B::Ok}, B::Warning, idOk},
    {mbOkCancel | mbIconExclamation | mbDefaultButton2, {B::Ok, B::Cancel}, B::Warning, idCancel},
    {mbYesNo | mbIconQuestion, {B::Yes, B::No}, B::Question, idNo},
    {mbYesNo | mbIconExclamation | mbDefaultButton2, {B::Yes, B::No}, B::Warning, idNo},
    {mbYesNoCancel | mbIconHand | mbDefaultButton3, {B::Yes, B::No, B::Cancel}, B::Critical, idCancel},
    {mbRetryCancel | mbIconAsterisk, {B::Retry, B::Cancel}, B::Information, idCancel},
    {mbAbortRetryIgnore | mbDefaultButton2, {B::Abort, B::Retry, B::Ignore}, B::NoIcon, idAbort},
    // A default beyond the buttons falls to the last one.
    {mbOkCancel | mbDefaultButton3, {B::Ok, B::Cancel}, B::NoIcon, idCancel},
};

TEST(QtMessageBoxTest, FlagsGiveButtonsIconDefaultAndAnswers)
{
    for (const BoxCase& c : boxCases) {
        // The box is made but not shown, so no button has been clicked when messageBoxAnswer is
        // asked below.
        const auto box = makeMessageBox(nullptr, "Datei existiert bereits. Überschreiben?", "Man beachte...", c.flags);
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(box->text(), "Datei existiert bereits. Überschreiben?");
        EXPECT_EQ(box->windowTitle(), "Man beachte...");
        EXPECT_EQ(box->icon(), c.icon);
        B::StandardButtons expected;
        for (B::StandardButton b : c.buttons)
            expected |= b;
        EXPECT_EQ(box->standardButtons(), expected);
        // The user who takes the default button answers as the platform says a default answers.
        const MessageBoxLayout layout = messageBoxLayout(c.flags);
        // defaultButton() returns a QPushButton pointer and button() a QAbstractButton pointer;
        // the cast lets the two be compared as one type.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(layout.buttons[layout.defaultButton].button));
        EXPECT_EQ(layout.buttons[layout.defaultButton].answer, defaultMessageBoxAnswer(c.flags));
        EXPECT_EQ(messageBoxAnswer(*box, c.flags), c.escapeAnswer); // closed without a button
        EXPECT_EQ(box->escapeButton(), box->button(layout.buttons[layout.escapeButton].button));
    }
}

TEST(QtMessageBoxTest, EachButtonGivesItsAnswer)
{
    const std::pair<B::StandardButton, int> answers[] = {{B::Ok, idOk},     {B::Cancel, idCancel}, {B::Abort, idAbort},
                                                         {B::Retry, idRetry}, {B::Ignore, idIgnore}, {B::Yes, idYes},
                                                         {B::No, idNo}};
    for (const BoxCase& c : boxCases) {
        for (B::StandardButton button : c.buttons) {
            // A fresh box for each button, because a box remembers the button clicked last. The
            // click works without showing the box.
            const auto box = makeMessageBox(nullptr, "text", "caption", c.flags);
            box->button(button)->click();
            int expected = 0;
            for (const auto& [b, answer] : answers)
                if (b == button)
                    expected = answer;
            EXPECT_EQ(messageBoxAnswer(*box, c.flags), expected) << c.flags << " button " << button;
        }
    }
}

TEST(QtMessageBoxTest, HostShowsTheBoxModallyAndReturnsTheAnswer)
{
    // Queued before the blocking call: a zero timer fires once the box's own event loop runs.
    // Without the click in it messageBox would not return.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Do you really want to quit Zentavio?");
        box->button(B::No)->click();
    });
    EXPECT_EQ(host().messageBox(nullptr, "Do you really want to quit Zentavio?", "Exit Zentavio...", mbYesNo | mbIconQuestion),
              idNo);
}

TEST(QtMessageBoxTest, ABoxStandsCentredOverItsOwner)
{
    // Comes before the window, whose constructor loads the DEMO menu, and so is also destroyed
    // after it.
    ScopedTestResources resources;
    DemoWindow owner;
    ASSERT_TRUE(owner.create());
    owner.moveWindow(300, 200, owner.windowRect().width(), owner.windowRect().height(), true);
    showAndPaint(owner);
    QWidget* ownerWidget = static_cast<QWidget*>(owner.native);
    QRect box;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        // The frame geometry is read while the box is still up; the click then ends the modal
        // loop.
        box = shown->frameGeometry();
        qobject_cast<QMessageBox*>(shown)->button(B::Ok)->click();
    });
    host().messageBox(&owner, "Datei existiert nicht!", "Es tut mir leid, ein Fehler ist aufgetreten",
                      mbOk | mbIconExclamation);
    // Manhattan length adds both distances: centres 2 pixels apart in x and 2 in y just pass, 3
    // and 2 fail.
    EXPECT_LE((box.center() - ownerWidget->frameGeometry().center()).manhattanLength(), 4)
        << box.x() << "," << box.y() << " over " << ownerWidget->x() << "," << ownerWidget->y();
    owner.destroy();
}

// A box is wide enough for its whole caption in the title bar, in both languages, whatever its
// text: the caption in the bold system font, with room for the window's icon and three title
// buttons beside it (a window manager's title font is seldom larger).
TEST(QtMessageBoxTest, ABoxIsWideEnoughForItsWholeCaption)
{
    const std::pair<const char*, const char*> boxes[] = {
        {"Es tut mir leid, ein Fehler ist aufgetreten", "Datei existiert nicht!"},
        {"I'm sorry there is an error", "Bad file format!"},
        {"Zentavio beenden...", "Zentavio wirklich beenden?"},
        {"Exit Zentavio...", "Do you really want to quit Zentavio?"},
        {"Man beachte...", "Alte Dateiversion (Film wird trotzdem geladen)"},
        {"Hint...", "Delete film in memory?"},
        {"Unbekannter Farbmodi", "Läuft Windows im 64K-Farbmodus?"},
        {"Unknown color mode", "Is Windows running in 64K color mode?"},
        {"Sound Play", "SetTime Error"},
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const auto& [caption, text] : boxes) {
        SCOPED_TRACE(caption);
        int width = 0, textWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            textWidth = box->fontMetrics().horizontalAdvance(QString::fromUtf8(text));
            box->button(B::Ok)->click();
        });
        host().messageBox(nullptr, text, caption, mbOk | mbIconExclamation);
        // The icon and each button a square of the title's height with a little room between,
        // and room at both ends of the bar.
        const int square = metrics.height() + 4;
        // One square for the icon and three for the buttons. With a bold font 16 pixels high a
        // square is 20, so the box must exceed the caption by at least 4 * 20 + 16 = 96 pixels.
        EXPECT_GE(width, metrics.horizontalAdvance(QString::fromUtf8(caption)) + 4 * square + 16);
        EXPECT_GT(width, textWidth) << "and for its text";
    }
}

// Keeps the test resources in place for the length of a test, so that findDialog can find the file
// dialog templates.
class QtFileDialogTest : public ::testing::Test {
protected:
    ScopedTestResources resources;
};

TEST_F(QtFileDialogTest, OpenDialogShowsTheTemplatesLabelsAndTheWildcard)
{
    QFileDialog dialog;
    // fileDialogSetup turns the request into plain values and configureFileDialog applies them, so
    // the result can be read from a dialog that is not shown. The request holds the template, the
    // file name buffer and whether it is for saving.
    configureFileDialog(dialog, fileDialogSetup({findDialog(openFileDialogEnglish), "*.flm", false}, "/tmp"));
    EXPECT_EQ(dialog.windowTitle(), "Open file...");
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), "File&name:");
    EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), "Directory:");
    EXPECT_EQ(dialog.labelText(QFileDialog::FileType), "Files:"); // Qt gives this label no buddy
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "&OK");
    EXPECT_EQ(dialog.labelText(QFileDialog::Reject), "&Cancel");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"*.flm", "*"}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.defaultSuffix(), "flm");
    EXPECT_EQ(dialog.directory().absolutePath(), "/tmp");
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST_F(QtFileDialogTest, BufferGivesDirectoryFiltersOrFileName)
{
    struct Case {
        std::string buffer;
        QString directory;
        // Qt separates the patterns of one filter by spaces, so "*.bmp;*.dib" becomes "*.bmp
        // *.dib". "*.*" becomes the single "*", which in Qt also matches names without a dot.
        QStringList filters;
        QString selected;
        // Empty unless the buffer holds exactly one pattern with a definite extension; a choice of
        // two gives no suffix to add.
        QString suffix;
    };
    const Case cases[] = {
        {"*.bmp", "/work", {"*.bmp", "*"}, "", "bmp"},
        {"/data/movies/*.dib", "/data/movies", {"*.dib", "*"}, "", "dib"},
        {"movies/*.flm", "/work/movies", {"*.flm", "*"}, "", "flm"},
        {"*.bmp;*.dib", "/work", {"*.bmp *.dib", "*"}, "", ""},
        {"*.*", "/work", {"*"}, "", ""},
        {"/data/TEST.FLM", "/data", {"*"}, "TEST.FLM", ""},
        {"", "/work", {"*"}, "", ""},
    };
    for (const Case& c : cases) {
        const FileDialogSetup setup = fileDialogSetup({findDialog(saveFileDialogEnglish), c.buffer, true}, "/work");
        EXPECT_EQ(setup.directory, c.directory) << c.buffer;
        EXPECT_EQ(setup.nameFilters, c.filters) << c.buffer;
        EXPECT_EQ(setup.selectedFile, c.selected) << c.buffer;
        EXPECT_EQ(setup.defaultSuffix, c.suffix) << c.buffer;
    }
}

TEST_F(QtFileDialogTest, SaveDialogLeavesTheOverwriteQuestionToTheProgram)
{
    QFileDialog dialog;
    configureFileDialog(dialog, fileDialogSetup({findDialog(saveFileDialogEnglish), "*.flm", true}, "/tmp"));
    EXPECT_EQ(dialog.windowTitle(), "Save file as...");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // With this option Qt accepts an existing file without a question of its own, which the rest
    // of the test relies on.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // The save template has no list of files: the file types keep Qt's label.
    EXPECT_EQ(dialog.labelText(QFileDialog::FileType), QFileDialog().labelText(QFileDialog::FileType));

    // Choosing an existing file returns its absolute path at once.
    QTemporaryDir dir;
    const QString existing = dir.filePath("OLD.FLM");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->selectFile(existing);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(shown)->accept(); // what the OK button does
    });
    // Whatever else would come up is dismissed, so that a failure cannot hang the run.
    QTimer::singleShot(2000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    const std::string path = dir.path().toStdString() + "/*.flm";
    const auto chosen = host().fileDialog(nullptr, {findDialog(saveFileDialogEnglish), path, true});
    // Stops here on a dismissed dialog, since reading *chosen from an empty optional is undefined.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, existing.toStdString());
}


// The program writes no settings, and neither does Qt for it: a file dialog chosen from and
// closed leaves the user's configuration folder as it was (Qt would keep its history there).
TEST_F(QtFileDialogTest, AFileDialogWritesNothingIntoTheConfiguration)
{
    QTemporaryDir config;
    QTemporaryDir files;
    // Set before the dialog exists, so that settings Qt would save go to the empty folder and not
    // to the user's own.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QFile chosen(files.filePath("MOVIE.FLM"));
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->selectFile(chosen.fileName());
        static_cast<QDialog*>(shown)->accept();
    });
    QTimer::singleShot(2000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    const auto answer = host().fileDialog(nullptr, {findDialog(openFileDialogEnglish), files.path().toStdString() + "/*.flm", false});
    EXPECT_TRUE(answer.has_value());
    // Lets work still queued by the closed dialog run before the folder is inspected.
    host().processEvents(0);
    // Hidden entries count too, because a default listing would pass over a dot file.
    EXPECT_TRUE(QDir(config.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

} // namespace
} // namespace zentavio::platform
