/*
 * Checks the movie info dialog, which turns the movie's header into texts, lets some of them be
 * edited and writes them back on OK, and the about box. A test puts values into the header through
 * the last argument of giveMovie(), queues a script with answerDialog() and then sends the
 * command; the script runs while the dialog is open, so it has to be queued first. What the dialog
 * stored is read from the window's header afterwards.
 */
#include "support/RecorderFixture.h"

#include <cstring>

#include "platform/user/Dialog.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using MovieInfo = RecorderFixture;

TEST_F(MovieInfo, ShowsTheMoviesFacts)
{
    start();
    giveMovie(160, 120, 25, RecorderWindow::unnamedFile, [](MovieHeader& h) {
        h.recordedDate = packDate(1993, 6, 9);
        h.recordedTime = packTime(14, 32, 10);
        h.changedDate = packDate(1993, 6, 10);
        // Packed times hold seconds in steps of two, so 59 comes back as 58 in the text expected
        // below.
        h.changedTime = packTime(8, 5, 59);
        // In hundredths of a second: 1234 is 12.34 s, shown with one decimal as 12.3.
        h.movieLength = 1234;
        std::strcpy(h.author, "M\xfcller"); // the file's character set: u with umlaut is 0xFC
        std::strcpy(h.company, "Velmaro");
        std::strcpy(h.information, "Zeile 1\r\nZeile 2");
    });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(movieInfo::fileNameText), "NONAME.FLM");
        EXPECT_EQ(d.itemText(movieInfo::recordedText), "09.06.1993, 14:32:10");
        EXPECT_EQ(d.itemText(movieInfo::changedText), "10.06.1993, 08:05:58");
        EXPECT_EQ(d.itemText(movieInfo::lengthText), "12.3");
        EXPECT_EQ(d.itemText(movieInfo::framesText), "25");
        EXPECT_EQ(d.itemText(movieInfo::formatText), "160 x 120");
        EXPECT_EQ(d.itemText(movieInfo::versionText), "1.0");
        // The header's single byte 0xFC arrives in the dialog as the umlaut; the texts are
        // converted on the way in and, as the next test shows, on the way out.
        EXPECT_EQ(d.itemText(movieInfo::authorField), "Müller");
        EXPECT_EQ(d.itemText(movieInfo::companyField), "Velmaro");
        EXPECT_EQ(d.itemText(movieInfo::informationField), "Zeile 1\r\nZeile 2");
        for (int id : {movieInfo::recordedText, movieInfo::changedText, movieInfo::informationField,
                       movieInfo::authorField, movieInfo::companyField})
            EXPECT_TRUE(d.item(id)->enabled()) << id;
        d.userCancel();
    });
    command(cmMovieInfo);
    // Also proves that a dialog was opened; without one the script and its checks would not have
    // run.
    EXPECT_EQ(host.dialogs.back(), "MOVIEINFO_D");
}

TEST_F(MovieInfo, OkStoresTheTextsCutToTheirFields)
{
    start();
    giveMovie(8, 8, 1);
    host.answerDialog([](p::Dialog& d) {
        // One character more than is kept: 31 become 30 here, and 511 become 510 in the
        // information field.
        d.item(movieInfo::authorField)->userEdit(std::string(31, 'a'));
        d.item(movieInfo::companyField)->userEdit("Größe & Söhne");
        d.item(movieInfo::informationField)->userEdit(std::string(511, 'i'));
        d.userAccept();
    });
    command(cmMovieInfo);
    const MovieHeader& h = window().movieHeader();
    EXPECT_EQ(headerText(h.author), std::string(30, 'a'));
    // The literal is split after \xdf because a hex escape takes in as many hex digits as follow,
    // and the e would be one of them.
    EXPECT_EQ(headerText(h.company), "Gr\xf6\xdf" "e & S\xf6hne") << "kept in the file's character set";
    EXPECT_EQ(headerText(h.information), std::string(510, 'i'));
}

TEST_F(MovieInfo, EscapeLeavesTheTexts)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) { std::strcpy(h.author, "before"); });
    host.answerDialog([](p::Dialog& d) {
        d.item(movieInfo::authorField)->userEdit("after");
        // Leaving with cancel after an edit is the point: the typed text must stay in the dialog
        // and not reach the header.
        d.userCancel();
    });
    command(cmMovieInfo);
    EXPECT_EQ(headerText(window().movieHeader().author), "before");
}

TEST_F(MovieInfo, OldFileVersionShowsUndefined)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) {
        h.fileVersion = 0;
        // Text is present in the header, yet the field is expected empty, so the version decides
        // what is shown and not the contents.
        std::strcpy(h.information, "left over");
    });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(movieInfo::versionText), "0.0");
        for (int id :
             {movieInfo::authorField, movieInfo::companyField, movieInfo::recordedText, movieInfo::changedText}) {
            EXPECT_EQ(d.itemText(id), "undefined") << id;
            EXPECT_FALSE(d.item(id)->enabled()) << id;
        }
        EXPECT_EQ(d.itemText(movieInfo::informationField), "");
        EXPECT_FALSE(d.item(movieInfo::informationField)->enabled());
        // OK writes back what the fields show, even though they are disabled: "undefined" goes
        // into author and company, and the leftover information is emptied.
        d.userAccept();
    });
    command(cmMovieInfo);
    EXPECT_EQ(headerText(window().movieHeader().author), "undefined");
    EXPECT_EQ(headerText(window().movieHeader().company), "undefined");
    EXPECT_EQ(headerText(window().movieHeader().information), "");
}

TEST_F(MovieInfo, LengthOfZero)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) { h.movieLength = 0; });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(movieInfo::lengthText), "0.0");
        d.userCancel();
    });
    command(cmMovieInfo);
}

TEST_F(MovieInfo, AboutBoxShowsTheVersionLineInBothLanguages)
{
    start();
    // The language is switched before the script is queued, and the next dialog then comes from
    // the other template, INFO_D or INFO_E. The version line is the same in both.
    for (unsigned language : {cmGerman, cmEnglish}) {
        command(language);
        host.answerDialog([](p::Dialog& d) {
            EXPECT_EQ(d.itemText(aboutBox::versionText), "Zentavio v1.0 Jun 09 1993");
            d.userAccept();
        });
        command(cmAbout);
    }
    // Must hold before the two names are read by index.
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0], "INFO_D");
    EXPECT_EQ(host.dialogs[1], "INFO_E");
}

} // namespace
} // namespace zentavio::testing
