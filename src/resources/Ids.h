#pragma once

// The numbers that tie the resources to the window and its dialogs: the menu and accelerator
// commands, the window's two child controls, the numbered file dialog templates and the items of
// every named dialog template. Exit is the framework's own command (platform::cmExit); OK and
// Cancel are items idOk and idCancel of every dialog, and the items of the file dialogs are the
// platform's (platform::FileDialogItem).

namespace zentavio {

// Menu, accelerator and button commands. The six buttons send cmRewind + their index, left to
// right; the arrow commands and the two frame steps exist only as keys.
enum Command : unsigned {
    cmNew = 101,
    cmOpen = 102,
    cmSave = 103,
    cmSaveAs = 104,
    cmPrint = 105,
    cmPrinterSetup = 107,
    cmExport = 108,
    cmMovieInfo = 109,
    cmCut = 201,
    cmCopy = 202,
    cmPaste = 203,
    cmDeleteBefore = 210,
    cmDeleteAfter = 211,
    cmRewind = 301,
    cmForward = 302,
    cmPlay = 303,
    cmStop = 304,
    cmView = 305,
    cmRecord = 306,
    cmMoreContrast = 308,
    cmLessContrast = 309,
    cmMovieOptions = 310,
    cmSynchronousPlay = 311,
    cmArrowLeft = 391,
    cmArrowRight = 392,
    cmArrowUp = 393,
    cmArrowDown = 394,
    cmFrameBack = 395, // one frame back, as the position bar's left arrow
    cmFrameOn = 396,   // one frame on, as its right arrow
    cmGerman = 401,
    cmEnglish = 402,
    cmHelpIndex = 901,
    cmHelpKeyboard = 902,
    cmHelpFunctions = 903,
    cmHelpUsing = 905,
    cmAbout = 999,
};

// Child controls of the recorder window.
enum : int { positionBarId = 151, counterTextId = 152 };

// The file dialog templates, German first.
enum : int {
    openFileDialogGerman = 3001,
    openFileDialogEnglish = 3002,
    saveFileDialogGerman = 3003,
    saveFileDialogEnglish = 3004,
};

// Items of the export's choices, SAVEFRAME_D and SAVEFRAME_E.
namespace saveFrames {
enum : int { allFramesButton = 101, frameInViewButton = 102, bmpButton = 103, dibButton = 104 };
} // namespace saveFrames

// Items of the movie information, MOVIEINFO_D and MOVIEINFO_E.
namespace movieInfo {
enum : int {
    fileNameText = 101,
    recordedText = 102,
    changedText = 103,
    lengthText = 104,
    framesText = 105,
    formatText = 106,
    versionText = 107,
    informationField = 108,
    authorField = 109,
    companyField = 110,
};
} // namespace movieInfo

// Items of the movie options, MOVIEOPTIONS_D and MOVIEOPTIONS_E.
namespace movieOptions {
enum : int {
    recordHeightText = 101,
    recordWidthText = 102,
    recordHeightBarId = 103,
    recordWidthBarId = 104,
    viewHeightBarId = 111,
    viewWidthBarId = 112,
    viewHeightText = 113,
    viewWidthText = 114,
    equalValuesBox = 120,
    // The six rates, in frames a second, in the order of their buttons.
    rate25Button = 131,
    rate12_5Button = 132,
    rate8_33Button = 133,
    rate6_25Button = 134,
    rate3Button = 135,
    rate1Button = 136,
    estimateText = 141,
    frameCountField = 142,
};
} // namespace movieOptions

// Items of the about box, INFO_D and INFO_E.
namespace aboutBox {
enum : int { versionText = 101 };
} // namespace aboutBox

} // namespace zentavio
