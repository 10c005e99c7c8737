#include "TestResources.h"

#include "platform/user/Messages.h"

namespace zentavio::platform {
namespace {

MenuItemTemplate item(std::string text, unsigned id, unsigned flags = 0)
{
    return {std::move(text), id, flags, {}};
}

MenuItemTemplate popup(std::string text, std::vector<MenuItemTemplate> items)
{
    return {std::move(text), 0, mfPopup, std::move(items)};
}

MenuItemTemplate separator()
{
    return {"", 0, mfSeparator, {}};
}

ControlTemplate control(int id, ControlKind kind, std::string text, int x, int y, int width, int height, unsigned style = 0)
{
    return {id, kind, std::move(text), {x, y, x + width, y + height}, style};
}

} // namespace

TestResources::TestResources()
{
    demoMenu = {"DEMO",
                {popup("&File", {item("&New", 101), item("&Open...", 102, mfGrayed), separator(), item("E&xit", cmExit)}),
                 popup("&Recorder", {item("&Play\tP", 303), item("&Stop\tS", 304, mfChecked), separator(),
                                     item("More Contrast\t+", 308)}),
                 popup("\bL&anguage", {item("Deutsch", 401), item("English", 402, mfChecked)}),
                 popup("\b&Help", {item("&About...", 999)})}};
    otherMenu = {"OTHER",
                 {popup("&Datei", {item("&Neu", 101), item("Ö&ffnen...", 102), separator(), item("&Beenden", cmExit)}),
                  popup("&Bearbeiten", {item("Löschen vor aktueller Position", 210)}),
                  popup("&Recorder", {item("&Play\tP", 303), item("&Stop\tS", 304)}),
                  popup("\bSpr&ache", {item("Deutsch", 401, mfChecked), item("English", 402)}),
                  popup("\b&Hilfe", {item("&Info über...", 999)})}};

    using K = ControlKind;
    demoDialog = {"DEMODIALOG", 0, "Demo options", {20, 16, 20 + 160, 16 + 110},
                  {control(-1, K::blackFrame, "", 2, 2, 156, 16),
                   control(-1, K::text, "&Name:", 4, 6, 36, 8, csRight),
                   control(101, K::edit, "", 44, 4, 96, 12, csBorder | csTabStop),
                   control(102, K::edit, "", 44, 20, 112, 28, csMultiLine | csBorder | csTabStop),
                   control(-1, K::groupBox, "Rate", 4, 50, 72, 36),
                   control(201, K::radioButton, "25", 8, 60, 40, 12, csGroup | csTabStop),
                   control(202, K::radioButton, "12.5", 8, 72, 40, 12),
                   control(301, K::checkBox, "equal values", 84, 52, 72, 12, csTabStop),
                   control(401, K::horizontalScrollBar, "", 84, 68, 72, 9),
                   control(501, K::text, "x&y", 84, 80, 40, 8, csCenter | csNoPrefix),
                   control(-1, K::grayRect, "", 130, 78, 20, 10),
                   control(1, K::defaultPushButton, "OK", 84, 92, 34, 14, csTabStop),
                   control(2, K::pushButton, "Cancel", 122, 92, 34, 14, csTabStop)}};
    openDialog = {"", 3002, "Open file...", {10, 10, 10 + 200, 10 + 120},
                  {control(-1, K::text, "File&name:", 6, 6, 76, 10),
                   control(4095, K::edit, "", 6, 16, 90, 12, csBorder),
                   control(-1, K::text, "Directory:", 110, 6, 60, 10),
                   control(4094, K::text, "", 110, 16, 80, 10),
                   control(-1, K::text, "&Files:", 6, 32, 76, 10),
                   control(4093, K::listBox, "", 6, 42, 90, 60),
                   control(-1, K::text, "&Directories:", 110, 32, 80, 10),
                   control(4092, K::listBox, "", 110, 42, 80, 60),
                   control(1, K::defaultPushButton, "&OK", 60, 104, 40, 14),
                   control(2, K::pushButton, "&Cancel", 110, 104, 40, 14)}};
    // The save dialog has no list of files.
    saveDialog = openDialog;
    saveDialog.number = 3004;
    saveDialog.caption = "Save file as...";
    std::erase_if(saveDialog.controls, [](const ControlTemplate& c) { return c.text == "&Files:" || c.id == 4093; });
}

const MenuTemplate* TestResources::menu(std::string_view name) const
{
    if (name == demoMenu.name)
        return &demoMenu;
    if (name == otherMenu.name)
        return &otherMenu;
    return nullptr;
}

const AcceleratorTable* TestResources::accelerators(std::string_view) const
{
    return nullptr;
}

std::optional<std::string> TestResources::string(unsigned) const
{
    return std::nullopt;
}

const DialogTemplate* TestResources::dialog(std::string_view name) const
{
    return name == demoDialog.name ? &demoDialog : nullptr;
}

const DialogTemplate* TestResources::dialog(int number) const
{
    if (number == openDialog.number)
        return &openDialog;
    if (number == saveDialog.number)
        return &saveDialog;
    return nullptr;
}

std::span<const std::uint8_t> TestResources::picture(std::string_view) const
{
    return {};
}

} // namespace zentavio::platform
