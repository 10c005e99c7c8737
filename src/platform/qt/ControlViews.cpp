#include "platform/qt/ControlViews.h"

#include "platform/user/Window.h"

namespace zentavio::platform {

ControlViews::ControlViews(QWidget& parent, qreal pixelsPerUnit) : parent_(parent), pixelsPerUnit_(pixelsPerUnit) {}

void ControlViews::setPixelsPerUnit(qreal pixelsPerUnit)
{
    pixelsPerUnit_ = pixelsPerUnit;
    for (const auto& view : views_)
        view->place(pixelsPerUnit);
}

ControlViews::~ControlViews()
{
    releaseAll();
}

ControlView* ControlViews::find(const Control& control) const
{
    for (const auto& view : views_)
        if (view->control() == &control)
            return view.get();
    return nullptr;
}

void ControlViews::sync(Window& window)
{
    for (const auto& view : views_)
        if (!view->control())
            view->release();
    bool added = false;
    for (Control* control : window.controls()) {
        if (!find(*control)) {
            views_.push_back(std::make_unique<ControlView>(*control, parent_, pixelsPerUnit_));
            added = true;
        }
    }
    if (added)
        arrange(window);
}

void ControlViews::arrange(Window& window)
{
    std::vector<ControlView*> ordered;
    for (Control* control : window.controls())
        if (ControlView* view = find(*control))
            ordered.push_back(view);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // A mnemonic of a static text moves the focus to the next control that takes it. A text
        // without one is the buddy of none: a screen reader would call that control by it.
        if (ordered[i]->kind() != ControlKind::text || !ordered[i]->hasMnemonic())
            continue;
        QWidget* buddy = nullptr;
        for (std::size_t j = i + 1; j < ordered.size() && !buddy; ++j)
            if (ordered[j]->takesFocus())
                buddy = ordered[j]->widget();
        ordered[i]->setBuddy(buddy);
    }
    // Group boxes and frames lie behind the items they surround.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const ControlKind kind = (*it)->kind();
        if (kind == ControlKind::groupBox || kind == ControlKind::blackFrame || kind == ControlKind::grayRect)
            (*it)->widget()->lower();
    }
}

void ControlViews::releaseAll()
{
    for (const auto& view : views_)
        view->release();
}

} // namespace zentavio::platform
