#pragma once

// The program's resources as the platform sees them: menus, accelerator tables, the string
// table, dialog templates and pictures. The program hands its resources to the platform once at
// start-up; the loaders below then work by name or number as resource loading always has.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Menu.h"
#include "platform/gdi/Types.h"

namespace zentavio::platform {

struct Accelerator {
    unsigned key = 0;         // a character, or a virtual key when virtualKey is set
    bool virtualKey = false;
    unsigned command = 0;
};

struct AcceleratorTable {
    std::string name;
    std::vector<Accelerator> entries;
};

enum class ControlKind {
    text,           // static text
    edit,
    pushButton,
    defaultPushButton,
    radioButton,    // automatic
    checkBox,       // automatic
    groupBox,
    horizontalScrollBar,
    verticalScrollBar,
    listBox,
    blackFrame,
    grayRect,
    icon,           // text names the icon resource
};

enum ControlStyle : unsigned {
    csLeft = 0x0000,
    csCenter = 0x0001,
    csRight = 0x0002,
    csMultiLine = 0x0004,
    csBorder = 0x0008,
    csGroup = 0x0010,
    csTabStop = 0x0020,
    csDisabled = 0x0040,
    csNoPrefix = 0x0080,
    csReadOnly = 0x0100,
    // A one-line text holding a path: when it does not fit, its middle gives way to "…", so that
    // its beginning and its last part (a file's name) stay whole.
    csPathEllipsis = 0x0200,
};

// The id of a template's item that the program never addresses (labels, frames, group boxes).
constexpr int noControlId = -1;

struct ControlTemplate {
    int id = noControlId;
    ControlKind kind = ControlKind::text;
    std::string text;
    Rect place; // dialog units: left, top, right, bottom
    unsigned style = 0;
    // For a static text: the items it labels, which a screen reader calls by its text.
    std::vector<int> labelFor = {};
};

struct DialogTemplate {
    std::string name;  // named templates
    int number = 0;    // numbered templates (the file dialogs)
    std::string caption;
    Rect place;        // dialog units
    std::vector<ControlTemplate> controls;
};

// The items of a file dialog template that the file dialog takes its labels from and fills.
enum FileDialogItem : int {
    fileNameItem = 4095,
    directoryItem = 4094,
    filesItem = 4093,
    directoriesItem = 4092,
};

class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    virtual const MenuTemplate* menu(std::string_view name) const = 0;
    virtual const AcceleratorTable* accelerators(std::string_view name) const = 0;
    virtual std::optional<std::string> string(unsigned id) const = 0;
    virtual const DialogTemplate* dialog(std::string_view name) const = 0;
    virtual const DialogTemplate* dialog(int number) const = 0;
    // The bytes of a bitmap (.bmp), icon (.ico) or cursor (.cur) file.
    virtual std::span<const std::uint8_t> picture(std::string_view name) const = 0;
};

void setResourceProvider(const ResourceProvider* provider);
const ResourceProvider* resourceProvider();

std::unique_ptr<Menu> loadMenu(std::string_view name);
const AcceleratorTable* loadAccelerators(std::string_view name);
// The string of `id`, cut to `maxCharacters` characters; empty when there is none.
std::string loadString(unsigned id, int maxCharacters);
const DialogTemplate* findDialog(std::string_view name);
const DialogTemplate* findDialog(int number);

// A device-dependent bitmap of the display's depth made from a bitmap resource; 0 when there
// is none of that name.
BitmapHandle loadBitmap(std::string_view name);

// A picture with a transparency mask, for icons and cursors.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // top row first
    int hotspotX = 0;
    int hotspotY = 0;
};

enum class StandardCursor { none, arrow, wait, custom };
struct Cursor {
    StandardCursor kind = StandardCursor::none;
    std::shared_ptr<const IconImage> image; // for custom cursors
    std::string name;
};

Cursor loadCursor(std::string_view name); // a resource cursor
Cursor standardCursor(StandardCursor kind);
std::shared_ptr<const IconImage> loadIcon(std::string_view name);

} // namespace zentavio::platform
