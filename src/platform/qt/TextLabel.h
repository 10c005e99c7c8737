#pragma once

// The static text of a window (the recorder's counter): its text in the window's font and
// colours, on its own background, as a plain label shows it. The program changes such a text many
// times a second and it shows each change at once, so it is drawn from glyphs shaped once per
// character of the font and goes straight to the screen; only a text that those cannot lay out
// as its font would (a pair that kerns or joins, another script, several lines) is laid out whole.

#include <QWidget>

namespace zentavio::platform {

class TextLabel : public QWidget {
public:
    explicit TextLabel(QWidget* parent);
    const QString& text() const { return text_; }
    // A new text, painted with the next paint (paintNow, or Qt's); false when it is the same.
    bool setText(const QString& text);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // Paints the label and hands it to the window system at once, or with `sendLater` with the
    // next sendPainted.
    void paintNow(bool sendLater = false);
    // Draws the label's text within `area` (its own coordinates) as a plain label would.
    void drawText(QPainter& painter, const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap_ = false;
};

} // namespace zentavio::platform
