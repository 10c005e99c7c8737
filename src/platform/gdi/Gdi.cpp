/*
 * Keeps bitmaps, brushes and pens in one process-wide table keyed by handle, and draws into pixel
 * surfaces through device contexts. A context stores handles rather than pointers and looks the
 * objects up when it draws, so a handle that has left the table is noticed there. Drawing finds
 * the target surface, clips to it and, for a window, to the clip rectangles, writes pixel values
 * in the target's format and widens the touched rectangle. Stock objects share the table and are
 * made on first request. The table has no lock, so callers must not use it from several threads at
 * once.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <variant>

#include "platform/gdi/SystemFont.h"

namespace zentavio::platform {
namespace {

// The info record is filled once at creation, so size queries need not go through the surface.
struct Bitmap {
    BitmapInfo info;
    Surface surface;
};

struct Brush {
    LogBrush brush;
};

struct Pen {
    PenStyle style = PenStyle::solid;
    int width = 1;
    ColorRef color = 0;
};

using Object = std::variant<Bitmap, Brush, Pen>;

// Stock handles appear in both maps: `live` holds the object itself, `stock` maps the StockObject
// value to its handle. Deletion and counting rely on this.
struct Objects {
    std::unordered_map<GdiHandle, Object> live;
    GdiHandle next = 1;
    std::unordered_map<int, GdiHandle> stock;
};

// The table is built on the first call, so it is ready even when another static initialiser
// creates an object.
Objects& objects()
{
    static Objects o;
    return o;
}

// Handles count upwards from 1. After the 32-bit counter wraps, the loop passes over 0, which
// means no object, and over numbers still in use.
GdiHandle add(Object object)
{
    Objects& o = objects();
    GdiHandle handle = o.next++;
    while (handle == 0 || o.live.count(handle))
        handle = o.next++;
    o.live.emplace(handle, std::move(object));
    return handle;
}

// Returns null both for an unknown handle and for an object of another kind, so callers use it as
// a type test too. The pointer stays good while other objects are added, because unordered_map
// does not move its elements, but ends with the object's deletion.
template <class T>
T* find(GdiHandle handle)
{
    auto& live = objects().live;
    auto it = live.find(handle);
    return it == live.end() ? nullptr : std::get_if<T>(&it->second);
}

// The stock map is keyed by StockObject, so finding a handle means scanning its values; it holds
// no more entries than there are stock objects.
bool isStock(GdiHandle handle)
{
    for (const auto& [which, h] : objects().stock)
        if (h == handle)
            return true;
    return false;
}

bool validDepth(unsigned bits)
{
    switch (bits) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32:
        return true;
    default:
        return false;
    }
}

// Rounds a row up to whole 16-bit words, with 15-bit pixels taking 16 bits of storage. Nine 1-bit
// pixels give (9 + 15) / 16 * 2 = 2 bytes; three 24-bit pixels give (72 + 15) / 16 * 2 = 10.
int rowBytes(int width, int bits)
{
    const int storedBits = bits == 15 ? 16 : bits;
    return static_cast<int>((static_cast<long>(width) * storedBits + 15) / 16 * 2);
}

} // namespace

// Members are initialised in the order the class declares them: the stride needs width_, and the
// pixel buffer needs stride_. The stride reads the parameter `format` because format_ is not set
// yet at that point.
Surface::Surface(int width, int height, PixelFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(rowBytes(width_, format.bitsPerPixel())),
      format_(format),
      pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0)
{
}

// Does no bounds check; x and y must lie inside the surface. Packed pixels run from the high bits
// down: at 1 bit, x = 10 is byte 1 shifted right by 5, and at 4 bits an even x is the high half of
// its byte.
std::uint32_t Surface::pixel(int x, int y) const
{
    const int bits = format_.bitsPerPixel();
    const std::uint8_t* r = row(y);
    if (bits == 1)
        return (r[x / 8] >> (7 - x % 8)) & 1u;
    if (bits == 4)
        return (x % 2 == 0) ? (r[x / 2] >> 4) : (r[x / 2] & 15u);
    return format_.load(r + x * format_.bytesPerPixel());
}

// Takes a pixel value already in this surface's format, and like pixel() expects coordinates
// inside it. Below 8 bits the neighbours in the same byte must be kept, hence the masking; at 1
// bit, a value other than zero sets the bit.
void Surface::setPixel(int x, int y, std::uint32_t value)
{
    const int bits = format_.bitsPerPixel();
    std::uint8_t* r = row(y);
    if (bits == 1) {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
        r[x / 8] = static_cast<std::uint8_t>(value ? (r[x / 8] | mask) : (r[x / 8] & ~mask));
    } else if (bits == 4) {
        std::uint8_t& b = r[x / 2];
        b = static_cast<std::uint8_t>((x % 2 == 0) ? ((b & 0x0F) | (value & 15u) << 4) : ((b & 0xF0) | (value & 15u)));
    } else {
        format_.store(r + x * format_.bytesPerPixel(), value);
    }
}

void Surface::fill(const Rect& area, std::uint32_t value)
{
    // Clipping comes first because the row addresses computed below are not checked again.
    const Rect a = area.intersected({0, 0, width_, height_});
    if (a.empty())
        return;
    if (format_.bitsPerPixel() < 8) {
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                setPixel(x, y, value);
        return;
    }
    // Whole bytes a pixel: the first row is filled pixel by pixel, the others are copies of it.
    const int bytes = format_.bytesPerPixel();
    // `first` points at the filled part of the top row, not at the row's start, so the copies
    // leave pixels to the left and right of the area alone.
    std::uint8_t* first = row(a.top) + static_cast<std::size_t>(a.left) * bytes;
    for (int x = 0; x < a.width(); ++x)
        format_.store(first + static_cast<std::size_t>(x) * bytes, value);
    const std::size_t span = static_cast<std::size_t>(a.width()) * bytes;
    for (int y = a.top + 1; y < a.bottom; ++y)
        std::memcpy(row(y) + static_cast<std::size_t>(a.left) * bytes, first, span);
}

BitmapHandle createBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1 || !validDepth(bitsPerPixel))
        return 0;
    // The pixel layout follows the display mode in force now; the surface keeps that format from
    // here on.
    Bitmap bitmap{{}, Surface(width, height, formatForDepth(static_cast<int>(bitsPerPixel)))};
    bitmap.info = {width, height, bitmap.surface.stride(), 1, static_cast<int>(bitsPerPixel)};
    // The caller's buffer must hold stride times height bytes, padding included: a 3 x 2 bitmap at
    // 24 bits reads 2 * 10 = 20 bytes.
    if (bits)
        std::memcpy(bitmap.surface.bytes().data(), bits, bitmap.surface.bytes().size());
    return add(std::move(bitmap));
}

BitmapHandle createCompatibleBitmap(const DeviceContext& dc, int width, int height)
{
    return createBitmap(width, height, 1, static_cast<unsigned>(dc.bitsPerPixel()), nullptr);
}

bool getBitmapInfo(BitmapHandle handle, BitmapInfo& info)
{
    const Bitmap* bitmap = find<Bitmap>(handle);
    if (!bitmap)
        return false;
    info = bitmap->info;
    return true;
}

// Copies from the first row on, in the stored layout with its row padding. A count larger than the
// bitmap is cut to its size, and a smaller one may end in the middle of a row, leaving the rest
// unchanged.
long setBitmapBits(BitmapHandle handle, std::uint32_t count, const void* bits)
{
    Bitmap* bitmap = find<Bitmap>(handle);
    if (!bitmap || !bits)
        return 0;
    auto& bytes = bitmap->surface.bytes();
    const std::size_t n = std::min<std::size_t>(count, bytes.size());
    std::memcpy(bytes.data(), bits, n);
    return static_cast<long>(n);
}

long getBitmapBits(BitmapHandle handle, std::uint32_t count, void* bits)
{
    const Bitmap* bitmap = find<Bitmap>(handle);
    if (!bitmap || !bits)
        return 0;
    const auto& bytes = bitmap->surface.bytes();
    const std::size_t n = std::min<std::size_t>(count, bytes.size());
    std::memcpy(bits, bytes.data(), n);
    return static_cast<long>(n);
}

// The pointer belongs to the object table and must not be kept past deleteObject for this handle.
Surface* bitmapSurface(BitmapHandle handle)
{
    Bitmap* bitmap = find<Bitmap>(handle);
    return bitmap ? &bitmap->surface : nullptr;
}

GdiHandle createBrushIndirect(const LogBrush& brush)
{
    return add(Brush{brush});
}

GdiHandle createSolidBrush(ColorRef color)
{
    return createBrushIndirect({BrushStyle::solid, color, 0});
}

GdiHandle createPen(PenStyle style, int width, ColorRef color)
{
    return add(Pen{style, width, color});
}

// Repeated requests for one stock object return the same handle. Entering it in the stock map is
// what makes deleteObject refuse it.
GdiHandle stockObject(StockObject which)
{
    Objects& o = objects();
    const int key = static_cast<int>(which);
    auto it = o.stock.find(key);
    if (it != o.stock.end())
        return it->second;
    GdiHandle handle = 0;
    switch (which) {
    case StockObject::whiteBrush: handle = add(Brush{{BrushStyle::solid, rgb(255, 255, 255), 0}}); break;
    case StockObject::lightGrayBrush: handle = add(Brush{{BrushStyle::solid, rgb(192, 192, 192), 0}}); break;
    case StockObject::grayBrush: handle = add(Brush{{BrushStyle::solid, rgb(128, 128, 128), 0}}); break;
    case StockObject::darkGrayBrush: handle = add(Brush{{BrushStyle::solid, rgb(64, 64, 64), 0}}); break;
    case StockObject::blackBrush: handle = add(Brush{{BrushStyle::solid, rgb(0, 0, 0), 0}}); break;
    case StockObject::nullBrush: handle = add(Brush{{BrushStyle::hollow, 0, 0}}); break;
    case StockObject::whitePen: handle = add(Pen{PenStyle::solid, 1, rgb(255, 255, 255)}); break;
    case StockObject::blackPen: handle = add(Pen{PenStyle::solid, 1, rgb(0, 0, 0)}); break;
    case StockObject::nullPen: handle = add(Pen{PenStyle::null, 1, 0}); break;
    }
    o.stock.emplace(key, handle);
    return handle;
}

bool deleteObject(GdiHandle object)
{
    if (isStock(object))
        return false;
    return objects().live.erase(object) > 0;
}

bool isGdiObject(GdiHandle object)
{
    return objects().live.count(object) > 0;
}

// Each stock object has one entry in both maps, so the difference is what callers created, plus
// the default bitmaps of memory contexts.
std::uint64_t liveGdiObjectCount()
{
    return objects().live.size() - objects().stock.size();
}

// --- Device contexts ---

std::unique_ptr<DeviceContext> DeviceContext::createCompatible(const DeviceContext*)
{
    // The default constructor is private, which std::make_unique could not reach, so the object is
    // made with new here.
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    // Gives the context a target before a bitmap is selected. The context owns this one and
    // deletes it in its destructor.
    dc->defaultBitmap_ = createBitmap(1, 1, 1, 1, nullptr);
    dc->state_.bitmap = dc->defaultBitmap_;
    dc->state_.brush = stockObject(StockObject::whiteBrush);
    dc->state_.pen = stockObject(StockObject::blackPen);
    return dc;
}

// Keeps a pointer to the surface, which must therefore outlive the context. After this clip_ has
// at least one rectangle, so the drawing loops need no special case for an unclipped window.
DeviceContext::DeviceContext(Surface& surface, std::vector<Rect> clip) : window_(&surface), clip_(std::move(clip))
{
    state_.brush = stockObject(StockObject::whiteBrush);
    state_.pen = stockObject(StockObject::blackPen);
    if (clip_.empty())
        clip_.push_back({0, 0, surface.width(), surface.height()});
}

DeviceContext::~DeviceContext()
{
    // A window's context has 0 here. Bitmaps, brushes and pens that a caller selected are not
    // owned and stay in the table.
    if (defaultBitmap_)
        deleteObject(defaultBitmap_);
}

// A memory context looks its bitmap up on each call, so the result is null once the selected
// bitmap has been deleted; the drawing methods check for that.
Surface* DeviceContext::target() const
{
    if (window_)
        return window_;
    return bitmapSurface(state_.bitmap);
}

int DeviceContext::bitsPerPixel() const
{
    if (window_)
        return window_->format().bitsPerPixel();
    const Surface* s = target();
    return s ? s->format().bitsPerPixel() : displayBitsPerPixel();
}

// The kind of object decides which slot is replaced, and the old handle is returned so that the
// caller can select it back. An unknown handle changes nothing.
GdiHandle DeviceContext::selectObject(GdiHandle object)
{
    if (find<Bitmap>(object)) {
        if (window_)
            return 0;
        const GdiHandle previous = state_.bitmap;
        state_.bitmap = object;
        return previous;
    }
    if (find<Brush>(object)) {
        const GdiHandle previous = state_.brush;
        state_.brush = object;
        return previous;
    }
    if (find<Pen>(object)) {
        const GdiHandle previous = state_.pen;
        state_.pen = object;
        return previous;
    }
    return 0;
}

// Saves the selected handles, background mode and text colours. The clip list and the touched
// rectangle are not part of the state. Levels count from 1.
int DeviceContext::saveDC()
{
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool DeviceContext::restoreDC(int level)
{
    // A negative level counts back from the newest: with three saved states, -1 becomes 3 + -1 + 1
    // = 3.
    if (level < 0)
        level = static_cast<int>(saved_.size()) + level + 1;
    if (level < 1 || level > static_cast<int>(saved_.size()))
        return false;
    // The copy must come before the resize, which destroys the entry. Levels above the restored
    // one are dropped as well: going back to 2 of 3 leaves one saved state.
    state_ = saved_[static_cast<std::size_t>(level - 1)];
    saved_.resize(static_cast<std::size_t>(level - 1));
    return true;
}

bool DeviceContext::visible(int x, int y) const
{
    const Surface* s = target();
    if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height())
        return false;
    if (!window_)
        return true;
    for (const Rect& r : clip_)
        if (r.contains(x, y))
            return true;
    return false;
}

// Drops pixels outside the target or clip, so text can run over an edge. `value` is already
// encoded for the target.
void DeviceContext::plot(int x, int y, std::uint32_t value)
{
    if (!visible(x, y))
        return;
    target()->setPixel(x, y, value);
    touched_ = touched_.united({x, y, x + 1, y + 1});
}

// The colour is encoded once for the whole call. Where clip rectangles overlap, the same value is
// simply written twice. The touched area grows as one bounding box, so it can include pixels that
// were not drawn.
void DeviceContext::fillClipped(const Rect& area, ColorRef color)
{
    Surface* s = target();
    if (!s)
        return;
    const std::uint32_t value = s->format().encode(color);
    const std::vector<Rect> whole{{0, 0, s->width(), s->height()}};
    for (const Rect& c : window_ ? clip_ : whole) {
        const Rect a = area.intersected(c).intersected({0, 0, s->width(), s->height()});
        if (a.empty())
            continue;
        s->fill(a, value);
        touched_ = touched_.united(a);
    }
}

bool DeviceContext::bitBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY,
                           RasterOp)
{
    Surface* to = target();
    const Surface* from = source.target();
    if (!to || !from)
        return false;
    // The destination rectangle that has source pixels behind it.
    Rect area = Rect{x, y, x + width, y + height}
                    .intersected({0, 0, to->width(), to->height()})
                    .intersected(Rect{0, 0, from->width(), from->height()}.translated(x - sourceX, y - sourceY));
    const bool sameFormat = to->format() == from->format();
    // Zero marks packed formats, whose pixels may start inside a byte; these go pixel by pixel
    // even when both formats match.
    const int bytesPerPixel = to->format().bitsPerPixel() >= 8 ? to->format().bytesPerPixel() : 0;
    const std::vector<Rect> whole{{0, 0, to->width(), to->height()}};
    for (const Rect& c : window_ ? clip_ : whole) {
        const Rect a = area.intersected(c);
        if (a.empty())
            continue;
        for (int row = a.top; row < a.bottom; ++row) {
            const int sy = row - y + sourceY;
            if (sameFormat && bytesPerPixel > 0) {
                std::memcpy(to->row(row) + a.left * bytesPerPixel, from->row(sy) + (a.left - x + sourceX) * bytesPerPixel,
                            static_cast<std::size_t>(a.width() * bytesPerPixel));
                continue;
            }
            for (int col = a.left; col < a.right; ++col) {
                const std::uint32_t p = from->pixel(col - x + sourceX, sy);
                // Between different formats a pixel goes through its RGB colour, and the target
                // takes the nearest value it can hold.
                to->setPixel(col, row, sameFormat ? p : to->format().encode(from->format().decode(p)));
            }
        }
        touched_ = touched_.united(a);
    }
    return true;
}

// Checks visibility itself, although plot() does too, so that it can report a miss. The failure
// value cannot be mistaken for a colour made by rgb(), whose top byte is zero.
ColorRef DeviceContext::setPixel(int x, int y, ColorRef color)
{
    Surface* s = target();
    if (!s || !visible(x, y))
        return 0xFFFFFFFF;
    const std::uint32_t value = s->format().encode(color);
    plot(x, y, value);
    return s->format().decode(value);
}

// Tests the surface bounds but not the clip rectangles, so pixels that drawing may not change can
// still be read.
ColorRef DeviceContext::getPixel(int x, int y) const
{
    const Surface* s = target();
    if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height())
        return 0xFFFFFFFF;
    return s->colorAt(x, y);
}

// Fills the inside first, then draws four one-pixel strips. For (0, 0, 10, 5) with a visible pen,
// the fill covers columns 1 to 8 and rows 1 to 3, and the strips lie on rows 0 and 4 and columns 0
// and 9.
bool DeviceContext::rectangle(int left, int top, int right, int bottom)
{
    const Pen* pen = find<Pen>(state_.pen);
    const Brush* brush = find<Brush>(state_.brush);
    const bool outlined = pen && pen->style != PenStyle::null;
    if (brush && brush->brush.style == BrushStyle::solid) {
        // Without an outline the fill stops one pixel short on the right and at the bottom.
        const Rect inside = outlined ? Rect{left + 1, top + 1, right - 1, bottom - 1} : Rect{left, top, right - 1, bottom - 1};
        fillClipped(inside, brush->brush.color);
    }
    if (outlined) {
        fillClipped({left, top, right, top + 1}, pen->color);
        fillClipped({left, bottom - 1, right, bottom}, pen->color);
        fillClipped({left, top, left + 1, bottom}, pen->color);
        fillClipped({right - 1, top, right, bottom}, pen->color);
    }
    return true;
}

// Uses the given brush without selecting it and covers the full area, right and bottom exclusive.
// A hollow brush draws nothing yet counts as success.
bool DeviceContext::fillRect(const Rect& area, GdiHandle brushHandle)
{
    const Brush* brush = find<Brush>(brushHandle);
    if (!brush)
        return false;
    if (brush->brush.style == BrushStyle::solid)
        fillClipped(area, brush->brush.color);
    return true;
}

bool DeviceContext::textOut(int x, int y, std::string_view utf8)
{
    Surface* s = target();
    if (!s)
        return false;
    // The background has to be painted before the glyphs, or it would cover them.
    if (state_.bkMode == BackgroundMode::opaque)
        fillClipped({x, y, x + systemFontTextWidth(utf8), y + systemFontHeight}, state_.bkColor);
    const std::uint32_t ink = s->format().encode(state_.textColor);
    forEachTextPixel(utf8, x, y, [&](int px, int py) { plot(px, py, ink); });
    return true;
}

// This and the two colour setters return the old value so that a caller can put it back; they
// affect later textOut calls, not pixels already drawn.
BackgroundMode DeviceContext::setBkMode(BackgroundMode mode)
{
    const BackgroundMode previous = state_.bkMode;
    state_.bkMode = mode;
    return previous;
}

ColorRef DeviceContext::setTextColor(ColorRef color)
{
    const ColorRef previous = state_.textColor;
    state_.textColor = color;
    return previous;
}

ColorRef DeviceContext::setBkColor(ColorRef color)
{
    const ColorRef previous = state_.bkColor;
    state_.bkColor = color;
    return previous;
}

} // namespace zentavio::platform
