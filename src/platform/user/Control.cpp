/*
 * Holds the state of a window's controls and keeps the backend and the parent window informed of
 * it. The program's setters store a value and report it to the host through changed(). The user
 * methods ignore a disabled control, reuse those setters where they can, and tell the parent
 * window of clicks, edits and the end of a scroll. The setters themselves do not notify the
 * parent, so the program's own changes do not come back to it as user input.
 */
#include "platform/user/Control.h"

#include <algorithm>

#include "platform/user/Host.h"
#include "platform/user/Window.h"

namespace zentavio::platform {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx) and cuts where the first
// surplus character starts, so none is split. "aéb" has 4 bytes; a limit of 2 keeps the first 3,
// "aé". A limit of 0 or less means no limit.
std::string cutToCharacters(std::string_view text, int limit)
{
    if (limit <= 0)
        return std::string(text);
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == limit)
                return std::string(text.substr(0, i));
            ++characters;
        }
    }
    return std::string(text);
}

bool isScrollBar(ControlKind kind)
{
    return kind == ControlKind::horizontalScrollBar || kind == ControlKind::verticalScrollBar;
}

} // namespace

Control::Control(Window& parent, int id, ControlKind kind, std::string text, Rect place, unsigned style)
    : parent_(parent), id_(id), kind_(kind), text_(std::move(text)), place_(place), style_(style),
      enabled_((style & csDisabled) == 0)
{
    if (isScrollBar(kind))
        maximum_ = 100;
    // The parent is given a bare pointer that the destructor takes back, so the parent must
    // outlive the control. The order of registration also decides the radio groups.
    parent_.addControl(this);
}

Control::~Control()
{
    parent_.removeControl(this);
}

void Control::changed()
{
    // Before the parent is created the change is just stored.
    if (parent_.created())
        host().controlChanged(*this);
}

void Control::setText(std::string_view text)
{
    text_ = cutToCharacters(text, textLimit_);
    changed();
}

void Control::setAccessibleName(std::string_view name)
{
    accessibleName_ = name;
    changed();
}

void Control::setTextLimit(int characters)
{
    // Text already held is not shortened; the limit applies from the next setText or userEdit.
    textLimit_ = std::max(0, characters);
    changed();
}

void Control::enable(bool on)
{
    enabled_ = on;
    changed();
}

void Control::setCheck(bool on)
{
    checked_ = on;
    changed();
}

void Control::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // std::clamp needs bounds in order, so a maximum below the minimum is raised to it:
    // setRange(10, 5) gives 10 to 10 and moves the position to 10.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    changed();
}

void Control::setPosition(int position)
{
    const int clamped = std::clamp(position, minimum_, maximum_);
    if (clamped == position_)
        return;
    position_ = clamped;
    changed();
}

void Control::userScroll(ScrollAction action, int thumbPosition)
{
    if (!isScrollBar(kind_) || !enabled_)
        return;
    // Steps may overshoot, as setPosition clamps them: from 95 with a page of 10 and a maximum of
    // 100, the position becomes 100. Ending the scroll moves nothing and is the one action here
    // that notifies the parent.
    switch (action) {
    case sbLineUp: setPosition(position_ - lineMagnitude_); break;
    case sbLineDown: setPosition(position_ + lineMagnitude_); break;
    case sbPageUp: setPosition(position_ - pageMagnitude_); break;
    case sbPageDown: setPosition(position_ + pageMagnitude_); break;
    case sbThumbPosition:
    case sbThumbTrack: setPosition(thumbPosition); break;
    case sbTop: setPosition(minimum_); break;
    case sbBottom: setPosition(maximum_); break;
    case sbEndScroll: {
        Message m{&parent_, kind_ == ControlKind::horizontalScrollBar ? wmHScroll : wmVScroll, sbEndScroll, 0, 0};
        parent_.notifyParent(id_, sbEndScroll, m);
        break;
    }
    }
}

void Control::userClick()
{
    if (!enabled_)
        return;
    if (kind_ == ControlKind::radioButton) {
        // An automatic radio button clears the others of its group.
        for (Control* other : radioGroup())
            if (other != this && other->checked())
                other->setCheck(false);
        // Set after the others are cleared, so the host is not shown two checked buttons in
        // between.
        setCheck(true);
    } else if (kind_ == ControlKind::checkBox) {
        setCheck(!checked_);
    }
    Message m{&parent_, wmCommand, static_cast<std::uintptr_t>(id_), 0, 0};
    parent_.notifyParent(id_, bnClicked, m);
}

// Walks back to the button that starts the group, then forward to the next group start or other
// kind of control. For radio buttons A (csGroup), B, C (csGroup), D, asking B gives A and B, and
// asking D gives C and D.
std::vector<Control*> Control::radioGroup() const
{
    if (kind_ != ControlKind::radioButton)
        return {};
    const auto& all = parent_.controls();
    auto first = std::find(all.begin(), all.end(), this);
    if (first == all.end())
        return {};
    while (!((*first)->style() & csGroup) && first != all.begin() && (*(first - 1))->kind() == ControlKind::radioButton)
        --first;
    std::vector<Control*> group;
    for (auto it = first; it != all.end() && (*it)->kind() == ControlKind::radioButton; ++it) {
        if (it != first && ((*it)->style() & csGroup))
            break;
        group.push_back(*it);
    }
    return group;
}

void Control::userEdit(std::string_view text)
{
    if (!enabled_)
        return;
    text_ = cutToCharacters(text, textLimit_);
    if (text_ != text)
        changed(); // the backend shows the text as cut
    // The parent is notified even when the cut text equals what was there before.
    Message m{&parent_, wmCommand, static_cast<std::uintptr_t>(id_), 0, 0};
    parent_.notifyParent(id_, enChange, m);
}

} // namespace zentavio::platform
