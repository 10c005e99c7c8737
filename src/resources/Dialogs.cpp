// Dialog templates in both languages: the four numbered file dialogs, the export choices, the movie
// information, the movie options and the about box. Places are in dialog units.

#include "resources/ProgramResources.h"

#include "platform/user/Messages.h"
#include "resources/Ids.h"

namespace zentavio::resources {
namespace {

using namespace platform;

// x, y, width, height as the templates give them.
Rect at(int x, int y, int w, int h)
{
    // Turns width and height into right and bottom edges: at(6, 16, 90, 12) becomes the rectangle
    // 6, 16, 96, 28. The numbers in the templates below are therefore sizes, not corners.
    return {x, y, x + w, y + h};
}

// Leaves labelFor empty; label() fills it in afterwards for the texts that name other items.
ControlTemplate control(int id, ControlKind kind, const char* text, Rect place, unsigned style = 0)
{
    return {id, kind, text, place, style};
}

// A static text; `labelFor` names the items it labels, for a screen reader.
ControlTemplate label(const char* text, Rect place, unsigned style = csLeft, std::vector<int> labelFor = {})
{
    // Labels share noControlId with the frames and group boxes, so none of them can be told apart
    // by id. A text that needs an id of its own, such as directoryItem, is made with control()
    // instead.
    ControlTemplate t = control(noControlId, ControlKind::text, text, place, style);
    t.labelFor = std::move(labelFor);
    return t;
}

// The texts are filled in by position in dialogTemplates(), and all but the number have the same
// type, so two swapped texts compile without complaint. `files` is read by openDialog() only,
// which is why the save dialogs can pass nullptr for it.
struct FileDialogTexts {
    int number;
    const char *caption, *name, *directory, *files, *directories, *ok, *cancel;
};

// The file dialogs carry an empty name and are told apart by their number; the other builders do
// the reverse and give a name with the number 0.
DialogTemplate openDialog(const FileDialogTexts& t)
{
    // Three columns: the file name and the file list at x 6 to 96, the directory and its list at
    // 110 to 202, the buttons at 208 to 258. Each label comes directly before the item it names.
    // The directory text and both lists start out empty.
    return {"", t.number, t.caption, at(20, 20, 264, 134),
            {label(t.name, at(6, 6, 90, 9)),
             control(fileNameItem, ControlKind::edit, "", at(6, 16, 90, 12), csBorder | csTabStop),
             label(t.directory, at(110, 6, 40, 9)), control(directoryItem, ControlKind::text, "", at(110, 16, 92, 9)),
             label(t.files, at(6, 32, 90, 9)),
             control(filesItem, ControlKind::listBox, "", at(6, 42, 90, 68), csBorder),
             label(t.directories, at(110, 32, 92, 9)),
             control(directoriesItem, ControlKind::listBox, "", at(110, 42, 92, 68), csBorder),
             control(idOk, ControlKind::defaultPushButton, t.ok, at(208, 6, 50, 14), csTabStop),
             control(idCancel, ControlKind::pushButton, t.cancel, at(208, 24, 50, 14), csTabStop)}};
}

// The same items and ids as openDialog() without the file list, in a narrower box. The directory
// moves to a line of its own beside its label, from x 38 to 160, which is also the right edge of
// the buttons.
DialogTemplate saveDialog(const FileDialogTexts& t)
{
    return {"", t.number, t.caption, at(20, 20, 166, 130),
            {label(t.name, at(6, 6, 90, 9)),
             control(fileNameItem, ControlKind::edit, "", at(6, 16, 90, 12), csBorder | csTabStop),
             label(t.directory, at(6, 32, 30, 9)), control(directoryItem, ControlKind::text, "", at(38, 32, 122, 9)),
             label(t.directories, at(6, 46, 90, 9)),
             control(directoriesItem, ControlKind::listBox, "", at(6, 56, 90, 68), csBorder),
             control(idOk, ControlKind::defaultPushButton, t.ok, at(110, 6, 50, 14), csTabStop),
             control(idCancel, ControlKind::pushButton, t.cancel, at(110, 24, 50, 14), csTabStop)}};
}

// All six parameters are plain texts of one type, so their order in the calls matters: name,
// caption, the two push buttons, then the two radio buttons.
DialogTemplate saveFramesDialog(const char* name, const char* caption, const char* save, const char* cancel,
                                const char* all, const char* current)
{
    using namespace saveFrames;
    // csGroup stands on the first radio button of each pair and marks where a group begins: all
    // frames or the one in view, then .BMP or .DIB. A further choice has to be listed within its
    // own pair, after the button with csGroup, or it would join the other group. The file name
    // pattern between the pairs is a fixed label.
    return {name, 0, caption, at(40, 40, 150, 104),
            {control(noControlId, ControlKind::groupBox, "", at(6, 4, 138, 34)),
             control(allFramesButton, ControlKind::radioButton, all, at(12, 12, 126, 10), csGroup | csTabStop),
             control(frameInViewButton, ControlKind::radioButton, current, at(12, 24, 126, 10)),
             label("xxxxx001.xxx  -  xxxxx999.xxx", at(12, 42, 130, 8)),
             control(noControlId, ControlKind::groupBox, "", at(6, 52, 138, 26)),
             control(bmpButton, ControlKind::radioButton, ".BMP", at(12, 62, 50, 10), csGroup | csTabStop),
             control(dibButton, ControlKind::radioButton, ".DIB", at(76, 62, 50, 10)),
             control(idOk, ControlKind::defaultPushButton, save, at(20, 84, 50, 14), csTabStop),
             control(idCancel, ControlKind::pushButton, cancel, at(80, 84, 50, 14), csTabStop)}};
}

// Filled in by position like the other text structs, so a new member must be added at the same
// place in both languages' lists.
struct InfoTexts {
    const char *name, *caption, *fileName, *author, *company, *recorded, *changed, *length, *frames, *format,
        *version;
};

// The labels are right-aligned and end at x 62, and the values start at 66, which leaves a gap of
// 4 units. From the recording date at y 36 down to the file version at y 76 the rows are 8 units
// apart, with no space between them, so another row means moving the information field down.
DialogTemplate movieInfoDialog(const InfoTexts& t)
{
    using namespace movieInfo;
    // The list order is not the order on the screen: the Ok button comes first but lies at y 142.
    // The author and company fields have no border of their own; the one black frame, from x 64 to
    // 222 and y 16 to 36, encloses both.
    return {t.name, 0, t.caption, at(13, 21, 227, 161),
            {control(idOk, ControlKind::defaultPushButton, "Ok", at(10, 142, 32, 14), csTabStop),
             label(t.fileName, at(8, 6, 54, 8), csRight),
             control(fileNameText, ControlKind::text, "x", at(66, 6, 112, 8), csNoPrefix | csPathEllipsis),
             control(noControlId, ControlKind::blackFrame, "", at(64, 16, 158, 20)),
             label(t.author, at(8, 18, 54, 8), csRight, {authorField}),
             label(t.company, at(8, 26, 54, 8), csRight, {companyField}),
             control(authorField, ControlKind::edit, "Mustermann", at(66, 18, 154, 8), csTabStop),
             control(companyField, ControlKind::edit, "Musterfirma", at(66, 26, 154, 8), csTabStop),
             label(t.recorded, at(8, 36, 54, 8), csRight),
             control(recordedText, ControlKind::text, "x", at(66, 36, 112, 8)),
             label(t.changed, at(8, 44, 54, 8), csRight),
             control(changedText, ControlKind::text, "x", at(66, 44, 112, 8)),
             label(t.length, at(8, 52, 54, 8), csRight),
             control(lengthText, ControlKind::text, "x", at(66, 52, 112, 8)),
             label(t.frames, at(8, 60, 54, 8), csRight),
             control(framesText, ControlKind::text, "x", at(66, 60, 112, 8)),
             label(t.format, at(8, 68, 54, 8), csRight),
             control(formatText, ControlKind::text, "x", at(66, 68, 112, 8)),
             label(t.version, at(8, 76, 54, 8), csRight),
             control(versionText, ControlKind::text, "x", at(66, 76, 112, 8)),
             label("Information:", at(8, 88, 54, 8), csRight, {informationField}),
             control(informationField, ControlKind::edit, "", at(64, 86, 158, 71),
                     csMultiLine | csBorder | csTabStop)}};
}

struct OptionsTexts {
    const char *name, *caption, *cancel, *frameSize, *recording, *viewing, *frames, *frameRate, *equal, *memory;
    // Must be 0 or 1, because it is multiplied into coordinates and also selects the place of the
    // frame rate label.
    int english; // the English template moves a few items by a unit or two
};

DialogTemplate movieOptionsDialog(const OptionsTexts& t)
{
    using namespace movieOptions;
    // Shortened because it appears in the coordinates: the Ok button starts at x 168 + 2 * 0 = 168
    // in German and at 168 + 2 * 1 = 170 in English. Its right edge is then 202 or 204, within the
    // dialog's width of 207.
    const int e = t.english;
    // The recording and viewing blocks are the same layout 72 units apart: the width bar lies at x
    // 12 and 84, the height bar at 42 and 114. A change to one block needs the same change in the
    // other to keep them alike. The six rates form one group, begun by csGroup on the first, and
    // stand in two columns of three. The labels for frame size and frame rate are placed across
    // the top edges of their black frames.
    return {t.name, 0, t.caption, at(32, 41, 207, 104),
            {control(idOk, ControlKind::defaultPushButton, "Ok", at(168 + 2 * e, 86, 34, 14), csTabStop),
             control(idCancel, ControlKind::pushButton, t.cancel, at(132 + 2 * e, 86, 34, 14), csTabStop),
             control(noControlId, ControlKind::blackFrame, "", at(8, 9, 134, 66)),
             label(t.frameSize, at(52, 5, 40, 8), csCenter),
             control(recordWidthText, ControlKind::text, "000", at(14, 12, 24, 8), csCenter),
             control(recordWidthBarId, ControlKind::horizontalScrollBar, "", at(12, 21, 28, 9), csTabStop),
             control(noControlId, ControlKind::grayRect, "", at(12, 32, 28, 28), csBorder),
             control(recordHeightBarId, ControlKind::verticalScrollBar, "", at(42, 32, 9, 28), csTabStop),
             control(recordHeightText, ControlKind::text, "000", at(54, 41, 14, 8)),
             label(t.recording, at(12, 63, 36, 8), csLeft, {recordWidthBarId, recordHeightBarId}),
             control(viewWidthText, ControlKind::text, "000", at(86, 12, 24, 8), csCenter),
             control(viewWidthBarId, ControlKind::horizontalScrollBar, "", at(84, 21, 28, 9), csTabStop),
             control(noControlId, ControlKind::grayRect, "", at(84, 32, 28, 28), csBorder),
             control(viewHeightBarId, ControlKind::verticalScrollBar, "", at(114, 32, 9, 28), csTabStop),
             control(viewHeightText, ControlKind::text, "000", at(126, 41, 14, 8)),
             label(t.viewing, at(84, 63, 30, 8), csLeft, {viewWidthBarId, viewHeightBarId}),
             label(t.frames, at(148, 13, 30, 8), csLeft, {frameCountField}),
             control(frameCountField, ControlKind::edit, "0000", at(178, 11, 22, 12), csBorder | csTabStop),
             control(noControlId, ControlKind::blackFrame, "", at(146, 31, 58, 44)),
             label(t.frameRate, e ? at(158, 27, 34, 8) : at(152, 27, 46, 8), csCenter),
             control(rate25Button, ControlKind::radioButton, "25", at(150, 37, 24, 12), csGroup | csTabStop),
             control(rate12_5Button, ControlKind::radioButton, "12.5", at(150, 49, 24, 12)),
             control(rate8_33Button, ControlKind::radioButton, "8.33", at(150, 61, 24, 12)),
             control(rate6_25Button, ControlKind::radioButton, "6.25", at(176, 37, 24, 12)),
             control(rate3Button, ControlKind::radioButton, "3", at(176, 49, 24, 12)),
             control(rate1Button, ControlKind::radioButton, "1", at(176, 61, 24, 12)),
             control(equalValuesBox, ControlKind::checkBox, t.equal, at(10, 76, 56, 13), csTabStop),
             control(estimateText, ControlKind::text, "12345", at(6 + 2 * e, 92, 24, 8), csRight),
             label(t.memory, at(32 + 2 * e, 92, 64, 8))}};
}

// The version text starts one unit further left in German, at x 30 instead of 31.
DialogTemplate aboutDialog(const char* name, bool german)
{
    using namespace aboutBox;
    DialogTemplate d{name, 0, "Zentavio", at(17, 17, 193, 123),
                     {control(idOk, ControlKind::defaultPushButton, "OKay", at(12, 104, 170, 14), csTabStop),
                      control(noControlId, ControlKind::icon, "ZENTAVIOICO", at(89, 6, 16, 16)),
                      control(versionText, ControlKind::text, "Zentavio v0.0", at(german ? 30 : 31, 24, 131, 8),
                              csCenter)}};
    // Only the German box has this line, so it is appended after the shared controls are in place
    // and the English list is simply one item shorter.
    if (german)
        d.controls.push_back(label("Versionen unter 1.0 in der Entwicklung", at(34, 56, 124, 8)));
    return d;
}

} // namespace

// Returns the one list shared by all callers. It is built at the first call and lives until the
// program ends, so references into it stay valid.
const std::vector<DialogTemplate>& dialogTemplates()
{
    // Every dialog is listed twice, German first and then English, from the same builder, so a
    // change of layout reaches both languages while a change of text has to be made in each entry.
    // The ids inside a pair are the same; only the name or the number tells the languages apart.
    static const std::vector<DialogTemplate> all = {
        openDialog({openFileDialogGerman, "Datei öffnen", "Datei&name:", "Pfad:", "&Dateien:", "&Pfade:", "&OK",
                    "&Abbruch"}),
        openDialog({openFileDialogEnglish, "Open file...", "File&name:", "Directory:", "&Files:", "&Directories:",
                    "&OK", "&Cancel"}),
        saveDialog({saveFileDialogGerman, "Datei sichern als...", "Datei&name:", "Pfad:", nullptr, "&Pfade:", "&OK",
                    "&Abbruch"}),
        saveDialog({saveFileDialogEnglish, "Save file as...", "File&name:", "Directory:", nullptr, "&Directories:",
                    "&OK", "&Cancel"}),
        saveFramesDialog("SAVEFRAME_D", "Frame(s) speichern", "Speichern", "Abbruch", "Alle Bilder Speichern",
                         "Aktuelles Bild speichern"),
        saveFramesDialog("SAVEFRAME_E", "Save Frame(s)", "Save", "Cancel", "Save all Frames", "Save frame in view"),
        movieInfoDialog({"MOVIEINFO_D", "Filminformationen", "Dateiname:", "Autor:", "Firma:", "Aufnahme vom:",
                         "letzte Änderung:", "Länge in Sek.:", "Frames:", "Format:", "Dateiversion:"}),
        movieInfoDialog({"MOVIEINFO_E", "movie informations", "filename:", "author:", "company", "recorded on:",
                         "last change:", "length in sec.:", "frames:", "format:", "file version:"}),
        movieOptionsDialog({"MOVIEOPTIONS_D", "Filmoptionen", "Abbruch", "Framegröße", "Aufnahme", "View", "Frames:",
                            "Aufnahmerate", "gleiche Werte", "KB Speicherbedarf", 0}),
        movieOptionsDialog({"MOVIEOPTIONS_E", "movie options", "Cancel", "frame size", "recording", "viewing", "frames:",
                            "frame rate", "equal values", "KB memory needed", 1}),
        aboutDialog("INFO_D", true),
        aboutDialog("INFO_E", false),
    };
    return all;
}

} // namespace zentavio::resources
