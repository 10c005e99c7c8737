// The recorder in a person's hands, on a desktop with a window manager: journeys through its
// commands by the keyboard, and the faults once met there, each in German and in English.
//
// A new case is a row: a name, the recorder's command line and its steps (Journey.h). The
// folder the recorder starts in holds win.ini, m.flm (160 x 120, 10 frames, by "Anna" of
// "Velmaro") and r.flm (64 x 48, 100 frames).

#include <gtest/gtest.h>

#include "e2e/Journey.h"

namespace zentavio::e2e {
namespace {

using A = Act;

// The steps, `times` over.
std::vector<Step> repeated(int times, const std::vector<Step>& steps)
{
    std::vector<Step> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

// The position bar's right arrow, in the client area: one frame on.
const Step nextFrame{A::click, "406 329"};

const Journey journeys[] = {
    {"NewTypedAndConfirmedAtOnceThenRecordPlayStopAndStep",
     {"m.flm"},
     {{A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      {A::counter, "001/010"},
      {A::menu, "@new"},
      {A::dialog, "@optionsDialog"},
      // Twelve frames, the rate 3 (three down from 12.5), and OK before the dialog's next look
      // at the count.
      {A::keys, "ctrl+a 1 2 Tab Down Down Down Return"},
      {A::dialog, "@hint"},
      {A::keys, "@yes"},
      {A::title, "Zentavio v1.0 - NONAME.FLM (160x120x12)"},
      {A::back, ""},
      {A::keys, "r"},
      {A::counter, "RECORD"},
      {A::counter, "001/012"},
      {A::keys, "p"},
      {A::counter, "004/012"},
      {A::keys, "s"},
      {A::running, ""},
      {A::keys, "w"},
      {A::counter, "001/012"},
      nextFrame,
      {A::counter, "002/012"},
      {A::keys, "f"},
      {A::counter, "012/012"}}},
    {"CutSaveOpenAgainAndExport",
     {"m.flm"},
     {{A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      nextFrame,
      nextFrame,
      nextFrame,
      nextFrame,
      nextFrame,
      nextFrame,
      {A::counter, "007/010"},
      {A::menu, "@deleteAfter"},
      {A::title, "Zentavio v1.0 - m.flm (160x120x7)"},
      {A::counter, "007/007"},
      {A::menu, "@deleteBefore"},
      {A::title, "Zentavio v1.0 - m.flm (160x120x1)"},
      {A::counter, "001/001"},
      {A::menu, "@saveAs"},
      {A::dialog, "@saveDialog"},
      {A::type, "kurz.flm\n"},
      {A::title, "Zentavio v1.0 - kurz.flm (160x120x1)"},
      {A::file, "kurz.flm 19808"},
      {A::menu, "@open"},
      {A::dialog, "@openDialog"},
      {A::type, "m.flm\n"},
      {A::dialog, "@hint"},
      {A::keys, "@yes"},
      {A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      {A::menu, "@export"},
      {A::dialog, "@framesDialog"},
      {A::keys, "Return"},
      {A::dialog, "@saveDialog"},
      {A::type, "bild\n"},
      {A::file, "bild001.dib 57654"},
      {A::file, "bild010.dib 57654"},
      {A::menu, "@open"},
      {A::dialog, "@openDialog"},
      {A::type, "kurz.flm\n"},
      {A::dialog, "@hint"},
      {A::keys, "@yes"},
      {A::title, "Zentavio v1.0 - kurz.flm (160x120x1)"},
      {A::counter, "001/001"}}},
    {"MovieInformationTypedIntoTheFile",
     {"m.flm"},
     {{A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      {A::menu, "@info"},
      {A::dialog, "@infoDialog"},
      {A::keys, "ctrl+a"},
      {A::type, "Berta"},
      {A::keys, "Tab ctrl+a"},
      {A::type, "Werk"},
      {A::keys, "Tab"},
      {A::type, "Notiz"},
      {A::keys, "Tab space"},
      {A::back, ""},
      {A::menu, "@saveAs"},
      {A::dialog, "@saveDialog"},
      {A::type, "info.flm\n"},
      {A::file, "info.flm 192608"},
      {A::fileText, "info.flm 24 Berta"},
      {A::fileText, "info.flm 56 Werk"},
      {A::fileText, "info.flm 88 Notiz"}}},
    // To the other language and back twice, then to the language in use once more, which changes
    // nothing the window shows, and at once to the other language and back, as a person types.
    {"LanguageSwitchedBothWaysAndBack",
     {},
     {{A::splash, "@card"},
      {A::menu, "@toOther"},
      {A::splash, "@otherCard"},
      {A::menu, "@toOwn"},
      {A::splash, "@card"},
      {A::menu, "@toOther"},
      {A::splash, "@otherCard"},
      {A::menu, "@toOwn"},
      {A::splash, "@card"},
      {A::menu, "@toOwn @toOther @toOwn"},
      {A::splash, "@card"},
      {A::running, ""}}},
    // The recorder window has a fixed size; so have its dialogs and boxes.
    {"WindowsAsTheWindowManagerShowsThem",
     {"m.flm"},
     {{A::back, ""},
      {A::actions, "CLOSE MOVE MINIMIZE -RESIZE"},
      {A::framed, ""},
      {A::menu, "@about"},
      {A::dialog, "Zentavio"},
      {A::actions, "CLOSE MOVE -RESIZE"},
      {A::framed, ""},
      {A::keys, "Escape"},
      {A::menu, "@options"},
      {A::dialog, "@optionsDialog"},
      {A::actions, "CLOSE MOVE -RESIZE"},
      {A::framed, ""},
      {A::keys, "Escape"},
      {A::menu, "@info"},
      {A::dialog, "@infoDialog"},
      {A::actions, "CLOSE MOVE -RESIZE"},
      {A::keys, "Escape"},
      {A::menu, "@exit"},
      {A::dialog, "@quit"},
      {A::actions, "CLOSE MOVE -RESIZE"},
      {A::framed, ""},
      {A::keys, "@no"},
      {A::running, ""}}},
    {"QuitAnsweredNoThenYes",
     {},
     {{A::title, "Zentavio v1.0"},
      {A::menu, "@exit"},
      {A::dialog, "@quit"},
      {A::keys, "@no"},
      {A::back, ""},
      {A::running, ""},
      {A::keys, "alt+F4"},
      {A::dialog, "@quit"},
      {A::keys, "@yes"},
      {A::exits, "0"}}},
};

// Faults a person met, each a journey that went wrong before it was mended.
const Journey mended[] = {
    // Language and Help stood at their old place and width after a switch, or vanished.
    {"RightHandMenusAfterALanguageSwitch",
     {},
     {{A::menu, "@english"},
      {A::splash, "The PC-Zentavio Hardware from Velmaro"},
      {A::clickTitle, "1"},
      {A::popup, ""},
      {A::keys, "Up Return"},
      {A::dialog, "Zentavio"},
      {A::keys, "Escape"},
      {A::back, ""},
      {A::clickTitle, "2"},
      {A::popup, ""},
      {A::keys, "Down Return"},
      {A::splash, "Die PC-Zentavio Hardware von Velmaro"},
      {A::clickTitle, "1"},
      {A::popup, ""},
      {A::keys, "Up Return"},
      {A::dialog, "Zentavio"}}},
    // A key typed straight after a menu choice could reach the closed popup and choose its item
    // again, about once in a hundred choices under load: the language in use, which changes
    // nothing on the screen, and the other one at once, three hundred times.
    {"KeysStraightAfterAChoiceOfTheLanguageInUse",
     {},
     repeated(150, {{A::menu, "@toOwn @toOther"}, {A::splash, "@otherCard"}, {A::menu, "@toOther @toOwn"}, {A::splash, "@card"}})},
    // A popup opened once before came up as a normal window, which the window manager may frame
    // and place as one: every popup reopened, before a language switch and after it.
    {"PopupsOpenAsMenusEachTime",
     {},
     {{A::menu, "alt+a"},
      {A::popup, ""},
      {A::keys, "Escape Escape"},
      {A::menu, "alt+h"},
      {A::popup, ""},
      {A::keys, "Escape Escape"},
      {A::menu, "alt+a"},
      {A::popup, ""},
      {A::keys, "Escape Escape"},
      {A::menu, "@toOther"},
      {A::splash, "@otherCard"},
      {A::menu, "alt+a"},
      {A::popup, ""},
      {A::keys, "Escape Escape"},
      {A::clickTitle, "2"},
      {A::popup, ""},
      {A::keys, "Escape"},
      {A::clickTitle, "1"},
      {A::popup, ""},
      {A::keys, "Down Return"},
      {A::dialog, "Zentavio"}}},
    // The counter kept its old text on the screen while the recording ran.
    {"RecordShownDuringARecording",
     {"r.flm"},
     {{A::title, "Zentavio v1.0 - r.flm (64x48x100)"},
      {A::keys, "r"},
      {A::counter, "RECORD"},
      {A::counter, "001/100"}}},
    // Typed digits went in front of the value the options opened with: 5 over 10 frames gave 510.
    {"TypedOverTheFirstFieldAndTakenAtOnce",
     {"m.flm"},
     {{A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      {A::menu, "@options"},
      {A::dialog, "@optionsDialog"},
      {A::keys, "5 Return"},
      {A::dialog, "@hint"},
      {A::keys, "@yes"},
      {A::title, "Zentavio v1.0 - NONAME.FLM (160x120x5)"},
      {A::menu, "@info"},
      {A::dialog, "@infoDialog"},
      {A::type, "Berta"},
      {A::keys, "Return"},
      {A::back, ""},
      {A::menu, "@saveAs"},
      {A::dialog, "@saveDialog"},
      {A::type, "berta.flm\n"},
      {A::fileText, "berta.flm 24 Berta"}}},
    // The window manager cut captions of boxes that were only as wide as their text.
    {"WholeCaptionsOfBoxes",
     {"m.flm"},
     {{A::menu, "@open"},
      {A::dialog, "@openDialog"},
      {A::type, "win.ini\n"}, // no movie
      {A::dialog, "@error"},
      {A::wholeCaption, ""},
      {A::keys, "Return"},
      {A::menu, "@exit"},
      {A::dialog, "@quit"},
      {A::wholeCaption, ""},
      {A::keys, "@no"},
      {A::menu, "@options"},
      {A::dialog, "@optionsDialog"},
      {A::keys, "5 Return"},
      {A::dialog, "@hint"},
      {A::wholeCaption, ""},
      {A::keys, "@no"},
      {A::back, ""}}},
    // Dialogs and boxes had minimise and maximise buttons and a sizing border.
    {"DialogsAndBoxesFramedAsDialogs",
     {"m.flm"},
     {{A::menu, "@about"},
      {A::dialog, "Zentavio"},
      {A::dialogFrame, ""},
      {A::actions, "CLOSE MOVE -MAXIMIZE_HORZ -MAXIMIZE_VERT -RESIZE"},
      {A::keys, "Escape"},
      {A::menu, "@options"},
      {A::dialog, "@optionsDialog"},
      {A::dialogFrame, ""},
      {A::keys, "Escape"},
      {A::menu, "@info"},
      {A::dialog, "@infoDialog"},
      {A::dialogFrame, ""},
      {A::keys, "Escape"},
      {A::menu, "@exit"},
      {A::dialog, "@quit"},
      {A::dialogFrame, ""},
      {A::actions, "CLOSE MOVE -MAXIMIZE_HORZ -MAXIMIZE_VERT -RESIZE"},
      {A::keys, "@no"},
      {A::back, ""}}},
    // Left and Right walked the popups on the left and those on the right as two rings: Recorder
    // and Right opened File, File and Left opened Recorder.
    {"ArrowsWalkAllFivePopups",
     {},
     {{A::menu, "alt+r Right Down Return"}, // Language, English
      {A::back, ""},
      {A::splash, "The PC-Zentavio Hardware from Velmaro"},
      {A::menu, "alt+f Left Up Return"}, // Help, About
      {A::dialog, "Zentavio"},
      {A::keys, "Escape"},
      {A::back, ""}}},
    // After a cut the thumb stayed where it was, and the next click went on from there.
    {"PositionBarAfterACut",
     {"m.flm"},
     {{A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      nextFrame,
      nextFrame,
      nextFrame,
      nextFrame,
      nextFrame,
      {A::counter, "006/010"},
      {A::menu, "@deleteBefore"},
      {A::counter, "001/005"},
      nextFrame,
      {A::counter, "002/005"}}},
    // V pressed as a dialog or box closed was lost with it, and at times the recorder window did
    // not take the keys after one. Here the recorder is busy while both keys are pressed.
    {"VStraightAfterAbout",
     {"m.flm"},
     {{A::menu, "@about"}, {A::dialog, "Zentavio"}, {A::heldKeys, "Return v"}, {A::counter, "VIEWING"}}},
    {"VStraightAfterTheOptions",
     {"m.flm"},
     {{A::menu, "@new"}, {A::dialog, "@optionsDialog"}, {A::heldKeys, "Escape v"}, {A::counter, "VIEWING"}}},
    {"VStraightAfterABox",
     {"m.flm"},
     {{A::menu, "@exit"}, {A::dialog, "@quit"}, {A::heldKeys, "@no v"}, {A::counter, "VIEWING"}}},
    {"VStraightAfterTheFileDialog",
     {"m.flm"},
     {{A::menu, "@open"}, {A::dialog, "@openDialog"}, {A::heldKeys, "Escape v"}, {A::counter, "VIEWING"}}},
    {"VOnceTheDialogHasGone",
     {"m.flm"},
     {{A::menu, "@info"},
      {A::dialog, "@infoDialog"},
      {A::keys, "Escape"},
      {A::back, ""},
      {A::keys, "v"},
      {A::counter, "VIEWING"}}},
    // On a display it cannot show the recorder opened a movie named on its command line all the
    // same, and offered its menus.
    {"MovieOnTheCommandLineOfAnUnsupportedDisplay",
     {"--display", "8", "m.flm"},
     {{A::dialog, "Zentavio"},
      {A::keys, "Return"},
      {A::back, ""},
      {A::said, "zentavio: m.flm: not opened: the display has neither 64K nor 32K colours"},
      {A::title, "Zentavio v1.0"}}},
    // The file dialog's history went into the user's configuration.
    {"NoSettingsWritten",
     {},
     {{A::menu, "@open"},
      {A::dialog, "@openDialog"},
      {A::type, "m.flm\n"},
      {A::title, "Zentavio v1.0 - m.flm (160x120x10)"},
      {A::menu, "@exit"},
      {A::dialog, "@quit"},
      {A::keys, "@yes"},
      {A::exits, "0"},
      {A::absent, "config/QtProject.conf"}}},
};

using Case = std::tuple<Journey, Language>;

class Journeys : public ::testing::TestWithParam<Case> {};

TEST_P(Journeys, GoAsAPersonSeesThem)
{
    travel(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Recorder, Journeys, ::testing::Combine(::testing::ValuesIn(journeys), ::testing::Values(german, english)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Mended, Journeys, ::testing::Combine(::testing::ValuesIn(mended), ::testing::Values(german, english)),
                         caseName);

} // namespace
} // namespace zentavio::e2e
