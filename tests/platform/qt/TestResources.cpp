/*
 * Builds a fixed set of menu and dialog templates once, in the constructor, and hands them out by
 * name or number. Small helper functions put the nested templates together. The lookups return
 * pointers into this object, so a result is valid while the object lives and stays where it is.
 * Whatever it does not hold is answered with null, no value or an empty span, according to the
 * return type.
 */
#include "TestResources.h"

#include "platform/user/Messages.h"
#include "resources/Ids.h"

namespace zentavio::platform {
namespace {

// Flags left at 0 make an item that is enabled and unchecked.
MenuItemTemplate item(std::string text, unsigned id, unsigned flags = 0)
{
    return {std::move(text), id, flags, {}};
}

// A popup posts no command of its own, so its id stays 0; mfPopup marks it as the holder of the
// items.
MenuItemTemplate popup(std::string text, std::vector<MenuItemTemplate> items)
{
    return {std::move(text), 0, mfPopup, std::move(items)};
}

MenuItemTemplate separator()
{
    return {"", 0, mfSeparator, {}};
}

// Takes a size but stores edges: x 44, y 4, width 96 and height 12 become {44, 4, 140, 16}.
ControlTemplate control(int id, ControlKind kind, std::string text, int x, int y, int width, int height, unsigned style = 0)
{
    return {id, kind, std::move(text), {x, y, x + width, y + height}, style};
}

} // namespace

TestResources::TestResources()
{
    // The tests address popups and items by position, so inserting or reordering entries here
    // breaks them. A leading \b puts a popup into the group at the right end of the bar, and \t
    // divides the text from its key hint. Grayed and checked items are mixed with plain ones so
    // that both states can be seen.
    demoMenu = {"DEMO",
                {popup("&File", {item("&New", cmNew), item("&Open...", cmOpen, mfGrayed), separator(),
                                 item("E&xit", cmExit)}),
                 popup("&Recorder", {item("&Play\tP", cmPlay), item("&Stop\tS", cmStop, mfChecked), separator(),
                                     item("More Contrast\t+", cmMoreContrast)}),
                 popup("\bL&anguage", {item("Deutsch", cmGerman), item("English", cmEnglish, mfChecked)}),
                 popup("\b&Help", {item("&About...", cmAbout)})}};
    // The same command ids under other texts, with one popup more, so that exchanging the menu
    // visibly changes the bar. Play and Stop both start unchecked here.
    otherMenu = {"OTHER",
                 {popup("&Datei", {item("&Neu", cmNew), item("Ö&ffnen...", cmOpen), separator(),
                                   item("&Beenden", cmExit)}),
                  popup("&Bearbeiten", {item("Löschen vor aktueller Position", cmDeleteBefore)}),
                  popup("&Recorder", {item("&Play\tP", cmPlay), item("&Stop\tS", cmStop)}),
                  popup("\bSpr&ache", {item("Deutsch", cmGerman, mfChecked), item("English", cmEnglish)}),
                  popup("\b&Hilfe", {item("&Info über...", cmAbout)})}};

    using K = ControlKind;
    // The edges work out as 20, 16, 180 and 126. csGroup stands at the first radio button and not
    // at the second, which keeps both in one group. "x&y" has csNoPrefix, so its ampersand is text
    // and marks no shortcut letter.
    demoDialog = {"DEMODIALOG", 0, "Demo options", {20, 16, 20 + 160, 16 + 110},
                  {control(noControlId, K::blackFrame, "", 2, 2, 156, 16),
                   control(noControlId, K::text, "&Name:", 4, 6, 36, 8, csRight),
                   control(demoName, K::edit, "", 44, 4, 96, 12, csBorder | csTabStop),
                   control(demoNotes, K::edit, "", 44, 20, 112, 28, csMultiLine | csBorder | csTabStop),
                   control(noControlId, K::groupBox, "Rate", 4, 50, 72, 36),
                   control(demoRate25, K::radioButton, "25", 8, 60, 40, 12, csGroup | csTabStop),
                   control(demoRate12_5, K::radioButton, "12.5", 8, 72, 40, 12),
                   control(demoEqualValues, K::checkBox, "equal values", 84, 52, 72, 12, csTabStop),
                   control(demoBar, K::horizontalScrollBar, "", 84, 68, 72, 9),
                   control(demoVersionText, K::text, "x&y", 84, 80, 40, 8, csCenter | csNoPrefix),
                   control(noControlId, K::grayRect, "", 130, 78, 20, 10),
                   control(demoCompany, K::edit, "", 4, 90, 72, 8, 0),
                   control(idOk, K::defaultPushButton, "OK", 84, 92, 34, 14, csTabStop),
                   control(idCancel, K::pushButton, "Cancel", 122, 92, 34, 14, csTabStop)}};
    // Has no name and is found by its number.
    openDialog = {"", openFileDialogEnglish, "Open file...", {10, 10, 10 + 200, 10 + 120},
                  {control(noControlId, K::text, "File&name:", 6, 6, 76, 10),
                   control(fileNameItem, K::edit, "", 6, 16, 90, 12, csBorder),
                   control(noControlId, K::text, "Directory:", 110, 6, 60, 10),
                   control(directoryItem, K::text, "", 110, 16, 80, 10),
                   control(noControlId, K::text, "&Files:", 6, 32, 76, 10),
                   control(filesItem, K::listBox, "", 6, 42, 90, 60),
                   control(noControlId, K::text, "&Directories:", 110, 32, 80, 10),
                   control(directoriesItem, K::listBox, "", 110, 42, 80, 60),
                   control(idOk, K::defaultPushButton, "&OK", 60, 104, 40, 14),
                   control(idCancel, K::pushButton, "&Cancel", 110, 104, 40, 14)}};
    // The save dialog has no list of files.
    saveDialog = openDialog;
    saveDialog.number = saveFileDialogEnglish;
    saveDialog.caption = "Save file as...";
    // The label shares noControlId with other controls, so it is recognised by its text, the list
    // by its id. Of the ten copied controls eight remain.
    std::erase_if(saveDialog.controls, [](const ControlTemplate& c) { return c.text == "&Files:" || c.id == filesItem; });
}

// Names must match exactly, upper and lower case included.
const MenuTemplate* TestResources::menu(std::string_view name) const
{
    if (name == demoMenu.name)
        return &demoMenu;
    if (name == otherMenu.name)
        return &otherMenu;
    return nullptr;
}

// No table is held here; the accelerator test builds its own and passes it directly.
const AcceleratorTable* TestResources::accelerators(std::string_view) const
{
    return nullptr;
}

std::optional<std::string> TestResources::string(unsigned) const
{
    return std::nullopt;
}

// Compares with the demo dialog alone, so an empty name does not find the nameless file dialogs.
const DialogTemplate* TestResources::dialog(std::string_view name) const
{
    return name == demoDialog.name ? &demoDialog : nullptr;
}

// The demo dialog is not looked up here; it is reached by name.
const DialogTemplate* TestResources::dialog(int number) const
{
    if (number == openDialog.number)
        return &openDialog;
    if (number == saveDialog.number)
        return &saveDialog;
    return nullptr;
}

// An empty span stands for a picture that does not exist.
std::span<const std::uint8_t> TestResources::picture(std::string_view) const
{
    return {};
}

} // namespace zentavio::platform
