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
        h.changedTime = packTime(8, 5, 59);
        h.movieLength = 1234;
        std::strcpy(h.author, "M\xfcller"); // the file's character set: u with umlaut is 0xFC
        std::strcpy(h.company, "Velmaro");
        std::strcpy(h.information, "Zeile 1\r\nZeile 2");
    });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(101), "NONAME.FLM");
        EXPECT_EQ(d.itemText(102), "09.06.1993, 14:32:10");
        EXPECT_EQ(d.itemText(103), "10.06.1993, 08:05:58");
        EXPECT_EQ(d.itemText(104), "12.3");
        EXPECT_EQ(d.itemText(105), "25");
        EXPECT_EQ(d.itemText(106), "160 x 120");
        EXPECT_EQ(d.itemText(107), "1.0");
        EXPECT_EQ(d.itemText(109), "Müller");
        EXPECT_EQ(d.itemText(110), "Velmaro");
        EXPECT_EQ(d.itemText(108), "Zeile 1\r\nZeile 2");
        for (int id : {102, 103, 108, 109, 110})
            EXPECT_TRUE(d.item(id)->enabled()) << id;
        d.userCancel();
    });
    command(109);
    EXPECT_EQ(host.dialogs.back(), "MOVIEINFO_D");
}

TEST_F(MovieInfo, OkStoresTheTextsCutToTheirFields)
{
    start();
    giveMovie(8, 8, 1);
    host.answerDialog([](p::Dialog& d) {
        d.item(109)->userEdit(std::string(31, 'a'));
        d.item(110)->userEdit("Größe & Söhne");
        d.item(108)->userEdit(std::string(511, 'i'));
        d.userAccept();
    });
    command(109);
    const MovieHeader& h = window().movieHeader();
    EXPECT_EQ(headerText(h.author), std::string(30, 'a'));
    EXPECT_EQ(headerText(h.company), "Gr\xf6\xdf" "e & S\xf6hne") << "kept in the file's character set";
    EXPECT_EQ(headerText(h.information), std::string(510, 'i'));
}

TEST_F(MovieInfo, EscapeLeavesTheTexts)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) { std::strcpy(h.author, "before"); });
    host.answerDialog([](p::Dialog& d) {
        d.item(109)->userEdit("after");
        d.userCancel();
    });
    command(109);
    EXPECT_EQ(headerText(window().movieHeader().author), "before");
}

TEST_F(MovieInfo, OldFileVersionShowsUndefined)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) {
        h.fileVersion = 0;
        std::strcpy(h.information, "left over");
    });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(107), "0.0");
        for (int id : {109, 110, 102, 103}) {
            EXPECT_EQ(d.itemText(id), "undefined") << id;
            EXPECT_FALSE(d.item(id)->enabled()) << id;
        }
        EXPECT_EQ(d.itemText(108), "");
        EXPECT_FALSE(d.item(108)->enabled());
        d.userAccept();
    });
    command(109);
    EXPECT_EQ(headerText(window().movieHeader().author), "undefined");
    EXPECT_EQ(headerText(window().movieHeader().company), "undefined");
    EXPECT_EQ(headerText(window().movieHeader().information), "");
}

TEST_F(MovieInfo, LengthOfZero)
{
    start();
    giveMovie(8, 8, 1, RecorderWindow::unnamedFile, [](MovieHeader& h) { h.movieLength = 0; });
    host.answerDialog([](p::Dialog& d) {
        EXPECT_EQ(d.itemText(104), "0.0");
        d.userCancel();
    });
    command(109);
}

TEST_F(MovieInfo, AboutBoxShowsTheVersionLineInBothLanguages)
{
    start();
    for (unsigned language : {401u, 402u}) {
        command(language);
        host.answerDialog([](p::Dialog& d) {
            EXPECT_EQ(d.itemText(101), "Zentavio v1.0 Jun 09 1993");
            d.userAccept();
        });
        command(999);
    }
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0], "INFO_D");
    EXPECT_EQ(host.dialogs[1], "INFO_E");
}

} // namespace
} // namespace zentavio::testing
