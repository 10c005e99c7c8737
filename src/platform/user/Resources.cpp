/*
 * Serves menus, strings, dialogs and pictures by asking one registered provider at the moment of
 * each call. setResourceProvider therefore has to run first; until then the lookups answer with
 * null, 0, an empty string or a cursor that has only its name. Dialog templates and accelerator
 * tables are passed on as the provider's own pointers, while menus and pictures become new
 * objects. Picture bytes are decoded to 32-bit pixels first, then encoded for the display or kept
 * with their alpha as an icon image.
 */
#include "platform/user/Resources.h"

#include <array>

#include "platform/kernel/ImageFile.h"

namespace zentavio::platform {
namespace {

// Borrowed, not owned: the provider has to stay alive as long as it is registered here.
const ResourceProvider* provider = nullptr;

// Cuts UTF-8 text after `maxCharacters` characters.
std::string cutCharacters(const std::string& text, int maxCharacters)
{
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes count. With the
        // bytes 61 C3 A4 62 and a limit of 2, the cut falls at i = 3 and the two-byte character
        // stays whole.
        if ((byte & 0xC0) != 0x80) {
            if (characters == maxCharacters)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

std::shared_ptr<IconImage> iconFrom(const Image& image)
{
    auto icon = std::make_shared<IconImage>();
    icon->width = image.width;
    icon->height = image.height;
    icon->argb = image.pixels;
    icon->hotspotX = image.hotspotX;
    icon->hotspotY = image.hotspotY;
    return icon;
}

} // namespace

void setResourceProvider(const ResourceProvider* p)
{
    provider = p;
}

const ResourceProvider* resourceProvider()
{
    return provider;
}

std::unique_ptr<Menu> loadMenu(std::string_view name)
{
    const MenuTemplate* t = provider ? provider->menu(name) : nullptr;
    return t ? std::make_unique<Menu>(*t) : nullptr;
}

const AcceleratorTable* loadAccelerators(std::string_view name)
{
    return provider ? provider->accelerators(name) : nullptr;
}

std::string loadString(unsigned id, int maxCharacters)
{
    if (!provider || maxCharacters <= 0)
        return {};
    const std::optional<std::string> text = provider->string(id);
    return text ? cutCharacters(*text, maxCharacters) : std::string{};
}

const DialogTemplate* findDialog(std::string_view name)
{
    return provider ? provider->dialog(name) : nullptr;
}

const DialogTemplate* findDialog(int number)
{
    return provider ? provider->dialog(number) : nullptr;
}

BitmapHandle loadBitmap(std::string_view name)
{
    if (!provider)
        return 0;
    const std::optional<Image> image = decodeBmp(provider->picture(name));
    if (!image)
        return 0;
    const BitmapHandle bitmap = createBitmap(image->width, image->height, 1,
                                             static_cast<unsigned>(displayBitsPerPixel()), nullptr);
    Surface* surface = bitmapSurface(bitmap);
    if (!surface)
        return 0;
    const PixelFormat format = surface->format();
    // The program's pictures have few colours: each is encoded once and kept in a small cache
    // by its value (an entry holds the colour it was made for).
    const int bytes = format.bitsPerPixel() >= 8 ? format.bytesPerPixel() : 0;
    struct Encoded {
        // Colours are masked to 24 bits, so this start value matches none of them and marks an
        // unused entry.
        std::uint32_t rgb = ~0u;
        std::uint32_t pixel = 0;
    };
    std::array<Encoded, 256> encoded{};
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const std::uint32_t colour = image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                                                       static_cast<std::size_t>(x)] & 0xFFFFFF;
            // The product wraps at 32 bits and its top 8 bits pick one of 256 entries: colour 1
            // gives 0x9E3779B1, so entry 158. Colours that share an entry overwrite each other,
            // which costs another encode but never a wrong pixel.
            Encoded& e = encoded[(colour * 2654435761u) >> 24];
            if (e.rgb != colour)
                e = {colour, format.encode(rgb((colour >> 16) & 255, (colour >> 8) & 255, colour & 255))};
            // Below 8 bits a pixel has no byte address of its own, so setPixel has to place it.
            if (bytes > 0)
                format.store(surface->row(y) + static_cast<std::size_t>(x) * bytes, e.pixel);
            else
                surface->setPixel(x, y, e.pixel);
        }
    return bitmap;
}

Cursor loadCursor(std::string_view name)
{
    Cursor cursor;
    cursor.name = std::string(name);
    if (!provider)
        return cursor;
    // When decoding fails the kind stays none, though the name is already set.
    if (const std::optional<Image> image = decodeIcon(provider->picture(name))) {
        cursor.kind = StandardCursor::custom;
        cursor.image = iconFrom(*image);
    }
    return cursor;
}

Cursor standardCursor(StandardCursor kind)
{
    Cursor cursor;
    cursor.kind = kind;
    return cursor;
}

std::shared_ptr<const IconImage> loadIcon(std::string_view name)
{
    if (!provider)
        return nullptr;
    const std::optional<Image> image = decodeIcon(provider->picture(name));
    return image ? iconFrom(*image) : nullptr;
}

} // namespace zentavio::platform
