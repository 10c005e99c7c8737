#pragma once

// Resources for the Qt backend's tests: two menus of different shapes, a dialog with one item
// of most kinds, and the English file dialog templates.

#include "platform/user/Resources.h"

namespace zentavio::platform {

class TestResources : public ResourceProvider {
public:
    TestResources();
    const MenuTemplate* menu(std::string_view name) const override;
    const AcceleratorTable* accelerators(std::string_view name) const override;
    std::optional<std::string> string(unsigned id) const override;
    const DialogTemplate* dialog(std::string_view name) const override;
    const DialogTemplate* dialog(int number) const override;
    std::span<const std::uint8_t> picture(std::string_view name) const override;

    MenuTemplate demoMenu;   // "DEMO": File, Recorder, and Language and Help at the right
    MenuTemplate otherMenu;  // "OTHER": the same in German, with an Edit popup more
    DialogTemplate demoDialog; // "DEMODIALOG"
    DialogTemplate openDialog; // openFileDialogEnglish
    DialogTemplate saveDialog; // saveFileDialogEnglish
};

// The items of the demo dialog.
enum DemoItem : int {
    demoName = 101,        // an edit field
    demoNotes = 102,       // a multi-line edit field
    demoCompany = 103,     // an edit field without a border
    demoRate25 = 201,      // the first of two radio buttons
    demoRate12_5 = 202,
    demoEqualValues = 301, // a check box
    demoBar = 401,         // a horizontal scroll bar
    demoVersionText = 501, // a centred text without prefix
};

// Installs the test resources for a scope.
class ScopedTestResources {
public:
    ScopedTestResources() { setResourceProvider(&resources); }
    ~ScopedTestResources() { setResourceProvider(nullptr); }
    TestResources resources;
};

} // namespace zentavio::platform
