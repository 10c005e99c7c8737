#include "platform/qt/ControlView.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

#include "platform/user/Dialog.h"
#include "platform/user/Window.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/FocusFrame.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/Text.h"
#include "platform/qt/TextLabel.h"

namespace zentavio::platform {
namespace {

// Radio buttons and check boxes are automatic in the model: it checks and unchecks them, so the
// widget must not change its own state on a click.
template <class Button>
class ModelButton : public Button {
public:
    using Button::Button;
    // The arrow keys on a radio button: true when they moved within its group.
    std::function<bool(bool forward)> arrow;

protected:
    void nextCheckState() override {}
    // The whole control takes the click, not only its mark and text.
    bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
    void paintEvent(QPaintEvent* event) override
    {
        // The style marks the focus only once the keyboard has moved it; a dialog shows it from
        // the start and after a click as well.
        if (this->hasFocus())
            this->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        Button::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
        const bool on = key == Qt::Key_Right || key == Qt::Key_Down;
        if (arrow && (back || on) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && arrow(on)) {
            event->accept();
            return;
        }
        Button::keyPressEvent(event);
    }
};

// A push button shows the focus by a frame of its own: the style draws the default button and
// the focused one alike.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (hasFocus())
            drawFocusFrame(*this, 3);
    }
};

// As in the dialogs of old, a field that gets the focus from the keyboard (Tab, a mnemonic) or
// as its dialog opens or comes back has its whole text selected, so that typing replaces it; a
// click places the cursor where it was clicked. The window system may make a new dialog active
// only after its first field was given the focus, which then arrives with the activation.
bool selectsAllOnFocus(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::ActiveWindowFocusReason: return true;
    default: return false;
    }
}

// The text of a one-line field keeps a little room from the field's edges, so that the text
// cursor in front of the first letter does not cover it.
constexpr int editTextMargin = 3;

// A field without a border shows that it has the focus by a dotted frame of its own.
class LineEdit : public QLineEdit {
public:
    explicit LineEdit(QWidget* parent) : QLineEdit(parent)
    {
        setTextMargins(editTextMargin, 0, editTextMargin, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        if (hasFocus() && !hasFrame())
            drawFocusFrame(*this, 0);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (selectsAllOnFocus(event->reason()))
            selectAll();
    }
};

// A field of several lines; its document keeps a margin of its own.
class LinesEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        if (selectsAllOnFocus(event->reason()))
            selectAll();
    }
};

// Whether a line of text fits a width. Its characters' own advances, which the font keeps, settle
// most texts without shaping the whole line, which costs more than the rest of an update of the
// recorder's counter; only a line near the width is measured whole.
bool fitsWithin(const QFontMetrics& metrics, const QString& text, int width)
{
    int advances = 0;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return metrics.horizontalAdvance(text) <= width;
        advances += metrics.horizontalAdvance(c);
        if (advances > width)
            return metrics.horizontalAdvance(text) <= width;
    }
    return true;
}

QColor toQColor(ColorRef colour)
{
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

Qt::Alignment horizontalAlignment(unsigned style)
{
    if (style & csCenter)
        return Qt::AlignHCenter;
    if (style & csRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Multi-line edit fields hold their lines apart with CR LF, as they always have; Qt with LF.
QString linesForQt(const std::string& text)
{
    QString lines = toQString(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

std::string linesFromQt(QString lines)
{
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return toUtf8(lines);
}

} // namespace

ControlView::ControlView(Control& control, QWidget& parent, qreal pixelsPerUnit)
    : control_(&control), window_(control.parent()), kind_(control.kind())
{
    build(parent, pixelsPerUnit);
    control.native = widget_.data();
    mirror();
}

ControlView::~ControlView()
{
    release();
}

Control* ControlView::control() const
{
    if (!control_ || !widget_)
        return nullptr;
    const auto& live = window_.controls();
    if (std::find(live.begin(), live.end(), control_) == live.end() || control_->native != widget_.data())
        return nullptr;
    return control_;
}

void ControlView::release()
{
    if (Control* c = control())
        c->native = nullptr;
    control_ = nullptr;
    if (widget_) {
        if (scrollBar_)
            scrollBar_->detach();
        // The widget may be the one whose signal is being handled.
        widget_->hide();
        widget_->deleteLater();
        widget_ = nullptr;
    }
}

void ControlView::build(QWidget& parent, qreal pixelsPerUnit)
{
    const unsigned style = control_->style();
    const bool inDialog = dynamic_cast<Dialog*>(&window_) != nullptr;
    switch (kind_) {
    case ControlKind::text: {
        if (!inDialog) {
            // In a window the text's background is the window colour.
            text_ = new TextLabel(&parent);
            text_->setAlignment(horizontalAlignment(style) | Qt::AlignTop);
            text_->setWordWrap((style & csMultiLine) != 0);
            QPalette palette = text_->palette();
            palette.setColor(QPalette::Window, toQColor(systemColor(SystemColor::window)));
            palette.setColor(QPalette::WindowText, toQColor(systemColor(SystemColor::windowText)));
            text_->setPalette(palette);
            widget_ = text_;
            break;
        }
        label_ = new QLabel(&parent);
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(horizontalAlignment(style) | Qt::AlignTop);
        // One line, cut at the control's edge, unless the template makes the text multi-line.
        label_->setWordWrap((style & csMultiLine) != 0);
        // A static text paints its background, so that a frame behind it stops at its text.
        label_->setAutoFillBackground(true);
        widget_ = label_;
        break;
    }
    case ControlKind::edit:
        if (style & csMultiLine) {
            lines_ = new LinesEdit(&parent);
            lines_->setTabChangesFocus(true);
            lines_->setFrameShape((style & csBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
            lines_->setReadOnly(style & csReadOnly);
            QObject::connect(lines_, &QPlainTextEdit::textChanged, &context_, [this] {
                if (!mirroring_)
                    edited(linesFromQt(lines_->toPlainText()));
            });
            widget_ = lines_;
        } else {
            line_ = new LineEdit(&parent);
            line_->setFrame(style & csBorder);
            line_->setAlignment(horizontalAlignment(style) | Qt::AlignVCenter);
            line_->setReadOnly(style & csReadOnly);
            QObject::connect(line_, &QLineEdit::textEdited, &context_, [this](const QString& text) { edited(toUtf8(text)); });
            widget_ = line_;
        }
        break;
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton: {
        auto* button = new PushButton(&parent);
        button->setDefault(kind_ == ControlKind::defaultPushButton);
        button_ = button;
        break;
    }
    case ControlKind::radioButton: {
        auto* radio = new ModelButton<QRadioButton>(&parent);
        radio->setAutoExclusive(false);
        radio->arrow = [this](bool forward) { return moveInGroup(forward); };
        button_ = radio;
        break;
    }
    case ControlKind::checkBox: button_ = new ModelButton<QCheckBox>(&parent); break;
    case ControlKind::groupBox:
        group_ = new QGroupBox(&parent);
        widget_ = group_;
        break;
    case ControlKind::horizontalScrollBar:
    case ControlKind::verticalScrollBar:
        scrollBar_ = new ScrollBar(kind_ == ControlKind::horizontalScrollBar ? Qt::Horizontal : Qt::Vertical, &parent,
                                   [this](ScrollAction action, int thumb) { scrolled(action, thumb); });
        // A bar that is a tab stop of its dialog takes the keyboard.
        scrollBar_->setFocusPolicy((style & csTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        widget_ = scrollBar_;
        break;
    case ControlKind::listBox: widget_ = new QListWidget(&parent); break;
    case ControlKind::blackFrame: {
        auto* frame = new QFrame(&parent);
        frame->setFrameShape(QFrame::Box);
        frame->setLineWidth(1);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        widget_ = frame;
        break;
    }
    case ControlKind::grayRect: {
        auto* frame = new QFrame(&parent);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, toQColor(systemColor(SystemColor::buttonShadow)));
        frame->setPalette(palette);
        frame->setAutoFillBackground(true);
        widget_ = frame;
        break;
    }
    case ControlKind::icon:
        label_ = new QLabel(&parent);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget_ = label_;
        break;
    }
    if (button_) {
        button_->setCheckable(kind_ == ControlKind::radioButton || kind_ == ControlKind::checkBox);
        if (button_->isCheckable())
            markModelButton(*button_);
        QObject::connect(button_, &QAbstractButton::clicked, &context_, [this] { clicked(); });
        widget_ = button_;
    }
    if (kind_ == ControlKind::groupBox || kind_ == ControlKind::blackFrame || kind_ == ControlKind::grayRect)
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents); // they lie behind other items
    if (!inDialog)
        widget_->setFocusPolicy(Qt::NoFocus); // keys in a window go to the program
    widget_->setGeometry(toPixels(control_->place(), pixelsPerUnit));
    widget_->show();
}

void ControlView::place(qreal pixelsPerUnit)
{
    if (Control* c = control()) {
        widget_->setGeometry(toPixels(c->place(), pixelsPerUnit));
        if (kind_ == ControlKind::text)
            mirror(); // a text that is cut to fit is cut anew
    }
}

bool ControlView::takesFocus() const
{
    return widget_ && widget_->focusPolicy() != Qt::NoFocus;
}

void ControlView::setBuddy(QWidget* buddy)
{
    if (!label_ || kind_ != ControlKind::text || (control_->style() & csNoPrefix))
        return;
    buddy_ = buddy;
    label_->setBuddy(buddy);
    mirror();
}

bool ControlView::hasMnemonic() const
{
    if (!control_ || (control_->style() & csNoPrefix))
        return false;
    const std::string& text = control_->text();
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return true;
        ++i;
    }
    return false;
}

bool ControlView::moveInGroup(bool forward)
{
    Control* c = control();
    if (!c)
        return false;
    const std::vector<Control*> group = c->radioGroup();
    const auto self = std::find(group.begin(), group.end(), c);
    if (group.size() < 2 || self == group.end())
        return false;
    // The next button of the group that can take it, round the group's end: it gets the focus
    // and is chosen, as a click would choose it.
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t at = self - group.begin();
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        const std::ptrdiff_t index = ((forward ? at + step : at - step) % count + count) % count;
        Control* next = group[static_cast<std::size_t>(index)];
        auto* button = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(next->native));
        if (!next->enabled() || !button || !button->isVisible())
            continue;
        button->setFocus(Qt::TabFocusReason);
        button->click();
        return true;
    }
    return false;
}

void ControlView::click()
{
    if (button_)
        button_->click();
}

bool ControlView::mirror()
{
    Control* c = control();
    if (!c)
        return false;
    if (mirroring_ && lines_) {
        // A model that changes the text while the field reports an edit is shown once the edit is over.
        QMetaObject::invokeMethod(&context_, [this] { mirror(); }, Qt::QueuedConnection);
        return false;
    }
    mirroring_ = true;
    // What the widget shows: the text of a static control; a scroll bar knows itself what its
    // range and value change in its look; other kinds count as changed every time.
    bool changed = widget_->isEnabled() != c->enabled();
    const QString textBefore = label_ ? label_->text() : QString();
    bool newText = false;
    widget_->setEnabled(c->enabled());
    const QString name = withoutMnemonics(toQString(c->accessibleName()));
    if (widget_->accessibleName() != name)
        widget_->setAccessibleName(name);
    switch (kind_) {
    case ControlKind::text: newText = mirrorText(); break;
    case ControlKind::edit: mirrorEdit(); break;
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
    case ControlKind::radioButton:
    case ControlKind::checkBox:
        button_->setText(toQString(c->text()));
        if (button_->isCheckable())
            button_->setChecked(c->checked());
        break;
    case ControlKind::groupBox: group_->setTitle(toQString(c->text())); break;
    case ControlKind::horizontalScrollBar:
    case ControlKind::verticalScrollBar:
        scrollBar_->setRange(c->rangeMinimum(), c->rangeMaximum());
        scrollBar_->setSingleStep(c->lineMagnitude());
        scrollBar_->setPageStep(c->pageMagnitude());
        scrollBar_->setValue(c->position());
        break;
    case ControlKind::icon: {
        const auto icon = loadIcon(c->text());
        label_->setPixmap(icon ? QPixmap::fromImage(toQImage(*icon)) : QPixmap());
        break;
    }
    case ControlKind::listBox:
    case ControlKind::blackFrame:
    case ControlKind::grayRect: break;
    }
    mirroring_ = false;
    if (scrollBar_ && changed)
        scrollBar_->changedWhole();
    if (scrollBar_)
        return scrollBar_->needsPaint();
    if (kind_ == ControlKind::text)
        return changed || newText || (label_ && label_->text() != textBefore);
    return true;
}

void ControlView::paintNow(bool sendLater)
{
    if (scrollBar_)
        scrollBar_->paintChanged(sendLater);
    else if (text_)
        text_->paintNow(sendLater);
    else if (widget_ && widget_->isVisible() && widget_->updatesEnabled())
        widget_->repaint();
}

bool ControlView::mirrorText()
{
    const QString text = toQString(control_->text());
    const unsigned style = control_->style();
    const QString shown = (style & csNoPrefix) ? text : withoutMnemonics(text);
    QWidget& widget = *widget_;
    const int room = widget.contentsRect().width();
    const bool wraps = text_ ? text_->wordWrap() : label_->wordWrap();
    QString put;
    if (style & csPathEllipsis)
        put = elidedPath(text, widget.fontMetrics(), room);
    else if (label_ && ((style & csNoPrefix) || buddy_))
        put = text; // with a buddy, the label shows its mnemonic
    else
        put = shown;
    bool newText = false;
    if (text_)
        newText = text_->setText(put);
    else
        label_->setText(put);
    // A single line that does not fit shows whole when the pointer rests on it.
    const bool cut = !wraps && !fitsWithin(widget.fontMetrics(), shown, room);
    if (widget.toolTip() != (cut ? shown : QString()))
        widget.setToolTip(cut ? shown : QString());
    return newText;
}

void ControlView::mirrorEdit()
{
    if (line_) {
        const QString text = toQString(control_->text());
        // Like the edit fields of old, a limit does not cut a text that is already longer.
        const int limit = control_->textLimit();
        line_->setMaxLength(limit > 0 ? std::max<int>(limit, static_cast<int>(text.size())) : 32767);
        if (line_->text() != text) {
            const int cursor = line_->cursorPosition();
            line_->setText(text);
            line_->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
    } else {
        const QString text = linesForQt(control_->text());
        if (lines_->toPlainText() != text) {
            const int cursor = lines_->textCursor().position();
            lines_->setPlainText(text);
            QTextCursor at = lines_->textCursor();
            at.setPosition(std::min<int>(cursor, static_cast<int>(text.size())));
            lines_->setTextCursor(at);
        }
    }
}

void ControlView::edited(const std::string& text)
{
    Control* c = control();
    if (!c)
        return;
    mirroring_ = true; // for a multi-line field: see mirror
    c->userEdit(text);
    mirroring_ = false;
}

void ControlView::clicked()
{
    Control* c = control();
    if (!c)
        return;
    c->userClick();
    mirror();
}

void ControlView::scrolled(ScrollAction action, int thumbPosition)
{
    Control* c = control();
    if (!c)
        return;
    c->userScroll(action, thumbPosition);
    if (control())
        scrollBar_->setValue(c->position());
}

} // namespace zentavio::platform
