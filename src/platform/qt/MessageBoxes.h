#pragma once

// Message boxes: the buttons, icon and default button that a box's flags ask for, and the
// answer of the button the user chose.

#include <QMessageBox>

#include <memory>
#include <string>
#include <vector>

namespace zentavio::platform {

struct MessageBoxButton {
    QMessageBox::StandardButton button;
    int answer; // idOk, idCancel, ...
};

struct MessageBoxLayout {
    std::vector<MessageBoxButton> buttons; // in the order the flags name them
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::size_t defaultButton = 0; // index into buttons
    std::size_t escapeButton = 0;  // the button Esc and the close box stand for
};

MessageBoxLayout messageBoxLayout(unsigned flags);
// The width a window needs for the whole of `caption` in its title bar, whatever the window
// manager's theme: the caption in the bold system font beside the window's icon and three title
// buttons.
int captionWidth(const QString& caption);
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                            unsigned flags);
// The answer of the button the user clicked in a box made for `flags`; the escape button's
// when the box was closed otherwise.
int messageBoxAnswer(const QMessageBox& box, unsigned flags);

} // namespace zentavio::platform
