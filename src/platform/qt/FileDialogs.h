#pragma once

// The file dialogs: Qt's own file dialog (not the desktop's, so that it can show the captions
// and labels of the program's file dialog templates), on a path buffer that holds a wildcard.

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/user/Host.h"
#include "platform/qt/ModalWindow.h"

namespace zentavio::platform {

struct FileDialogSetup {
    QString caption;
    // Labels from the template; an empty one keeps Qt's own.
    QString fileNameLabel;  // before the file name field (fileNameItem)
    QString directoryLabel; // before the directory shown (directoryItem)
    QString filesLabel;     // before the list of files (filesItem), shown at the file types
    QString okLabel;        // button idOk
    QString cancelLabel;    // button idCancel
    QString directory;
    QStringList nameFilters;
    QString selectedFile;  // a name without wildcards in the buffer
    QString defaultSuffix; // of a wildcard "*.ext"
    bool save = false;
};

// A file dialog of an owner window: keys typed while it closes, and the keyboard after it, go to
// the owner.
class FileDialogWindow : public ModalWindow<QFileDialog> {
public:
    using ModalWindow::ModalWindow;
};

// `startDirectory` stands where the buffer names no directory.
FileDialogSetup fileDialogSetup(const FileDialogRequest& request, const QString& startDirectory);
void configureFileDialog(QFileDialog& dialog, const FileDialogSetup& setup);
// The label of a template's item: the nearest static text without an id before it, or the
// item's own text for a button.
QString templateLabel(const DialogTemplate& dialog, int id);

} // namespace zentavio::platform
