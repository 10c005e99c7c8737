#include "platform/qt/TextLabel.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QPainter>
#include <QPaintEvent>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/qt/StorePainting.h"

namespace zentavio::platform {
namespace {

// The glyphs of one font as a line of it lays them out: each character shaped alone, once, and
// each pair of neighbours once, to see that the two do not change each other (no kerning, no
// ligature, one font for both). A line of such characters is the characters' glyphs side by side,
// each at the sum of the advances before it: what shaping the line whole gives.
class LineGlyphs {
public:
    explicit LineGlyphs(const QFont& font) : font_(font) {}

    // The glyphs of `text` on a line whose origin is at (0, 0), and the line's width; false when
    // the line must be laid out whole.
    bool lay(const QString& text, QGlyphRun& run, qreal& width)
    {
        if (text.isEmpty())
            return false;
        indexes_.clear();
        positions_.clear();
        qreal x = 0;
        char16_t previous = 0;
        for (const QChar c : text) {
            const Glyph* g = glyph(c.unicode());
            if (!g || (previous && !standAlone(previous, c.unicode())))
                return false;
            indexes_.push_back(g->index);
            positions_.push_back({x, baseline_});
            x += g->advance;
            previous = c.unicode();
        }
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        width = x;
        return true;
    }

private:
    struct Glyph {
        quint32 index;
        qreal advance;
    };

    // The runs of `text` shaped as one line.
    QList<QGlyphRun> shape(const QString& text) const
    {
        QTextLayout layout(text, font_);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns();
    }

    // The character's glyph, or null for one that is not plain: outside the printable characters
    // of the first plane's simple scripts, or shaped into other than one glyph of the font.
    const Glyph* glyph(char16_t c)
    {
        const auto found = glyphs_.find(c);
        if (found != glyphs_.end())
            return found->second ? &*found->second : nullptr;
        std::optional<Glyph> made;
        if (c >= 0x20 && QChar(c).isPrint() &&
            (QChar(c).script() == QChar::Script_Common || QChar(c).script() == QChar::Script_Latin ||
             QChar(c).script() == QChar::Script_Greek)) {
            const QList<QGlyphRun> runs = shape(QString(QChar(c)));
            if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1 && runs[0].positions()[0].x() == 0) {
                const QGlyphRun& run = runs[0];
                if (!raw_.isValid()) {
                    raw_ = run.rawFont();
                    baseline_ = run.positions()[0].y();
                }
                // The advance is where a second glyph begins: a line of the character twice.
                const QList<QGlyphRun> twice = shape(QString(2, QChar(c)));
                if (run.rawFont() == raw_ && run.positions()[0].y() == baseline_ && twice.size() == 1 &&
                    twice[0].glyphIndexes().size() == 2)
                    made = Glyph{run.glyphIndexes()[0], twice[0].positions()[1].x()};
            }
        }
        const auto [at, _] = glyphs_.emplace(c, made);
        return at->second ? &*at->second : nullptr;
    }

    bool standAlone(char16_t a, char16_t b)
    {
        const std::uint32_t key = std::uint32_t{a} << 16 | b;
        const auto found = pairs_.find(key);
        if (found != pairs_.end())
            return found->second;
        const QChar both[2] = {QChar(a), QChar(b)};
        const QList<QGlyphRun> runs = shape(QString(both, 2));
        const Glyph* first = glyph(a);
        const Glyph* second = glyph(b);
        const bool alone = first && second && runs.size() == 1 && runs[0].rawFont() == raw_ &&
                           runs[0].glyphIndexes() == QList<quint32>{first->index, second->index} &&
                           runs[0].positions()[0] == QPointF(0, baseline_) &&
                           runs[0].positions()[1] == QPointF(first->advance, baseline_);
        pairs_.emplace(key, alone);
        return alone;
    }

    QFont font_;
    QRawFont raw_;
    qreal baseline_ = 0;
    std::unordered_map<char16_t, std::optional<Glyph>> glyphs_;
    std::unordered_map<std::uint32_t, bool> pairs_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

LineGlyphs& glyphsOf(const QFont& font)
{
    // The few fonts the windows' texts are in (the controls' font at each scale).
    static std::vector<std::pair<QFont, std::unique_ptr<LineGlyphs>>> fonts;
    for (const auto& [f, glyphs] : fonts)
        if (f == font)
            return *glyphs;
    fonts.emplace_back(font, std::make_unique<LineGlyphs>(font));
    return *fonts.back().second;
}

} // namespace

TextLabel::TextLabel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

bool TextLabel::setText(const QString& text)
{
    if (text == text_)
        return false;
    text_ = text;
    // A screen reader hears the new text, which names the label unless it has a name of its own.
    if (accessibleName().isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    return true;
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void TextLabel::setWordWrap(bool on)
{
    wordWrap_ = on;
    update();
}

void TextLabel::drawText(QPainter& painter, const QRect& area) const
{
    if (text_.isEmpty())
        return;
    const QRect room = rect();
    painter.save();
    painter.setClipRect(area & room);
    QGlyphRun run;
    qreal width = 0;
    if (!wordWrap_ && (alignment_ & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && (alignment_ & Qt::AlignTop) &&
        glyphsOf(font()).lay(text_, run, width)) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawGlyphRun(QPointF(room.topLeft()), run);
    } else {
        // As a label draws its text through the style.
        const int flags = static_cast<int>(alignment_) | (wordWrap_ ? Qt::TextWordWrap : 0) |
                          (text_.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        style()->drawItemText(&painter, room, flags, palette(), isEnabled(), text_, foregroundRole());
    }
    painter.restore();
}

void TextLabel::paintNow(bool sendLater)
{
    if (!isVisible() || !updatesEnabled())
        return;
    const bool sent = paintIntoStore(*this, rect(), [this](QImage& store, QPoint origin) {
        QPainter painter(&store);
        painter.translate(origin);
        painter.setClipRect(rect());
        painter.setFont(font());
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        drawText(painter, rect());
        return QRegion(rect());
    }, sendLater);
    if (!sent)
        repaint();
}

void TextLabel::paintEvent(QPaintEvent* event)
{
    // The background is Qt's: the label fills it.
    QPainter painter(this);
    drawText(painter, event->rect());
}

} // namespace zentavio::platform
