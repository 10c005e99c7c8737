/*
 * Turns a request with a path buffer and a dialog template into settings for Qt's file dialog, in
 * two steps. fileDialogSetup() takes the labels from the template and splits the buffer into a
 * directory and either name filters or a selected file, touching no widget; configureFileDialog()
 * then applies the result to a dialog. An empty label, suffix or selected file in between leaves
 * the dialog's own setting alone.
 */
#include "platform/qt/FileDialogs.h"

#include <QDir>
#include <QLabel>

#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "platform/qt/Text.h"

namespace zentavio::platform {

QString templateLabel(const DialogTemplate& dialog, int id)
{
    const auto& items = dialog.controls;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id != id)
            continue;
        const ControlKind kind = items[i].kind;
        if (kind == ControlKind::pushButton || kind == ControlKind::defaultPushButton)
            return toQString(items[i].text);
        // Walks back from the item just before this one; for item 0 the loop does not run and the
        // label stays empty.
        for (std::size_t j = i; j-- > 0;)
            if (items[j].kind == ControlKind::text && items[j].id == noControlId)
                return toQString(items[j].text);
        return {};
    }
    return {};
}

FileDialogSetup fileDialogSetup(const FileDialogRequest& request, const QString& startDirectory)
{
    FileDialogSetup setup;
    setup.save = request.save;
    if (const DialogTemplate* t = request.dialog) {
        setup.caption = toQString(t->caption);
        setup.fileNameLabel = templateLabel(*t, fileNameItem);
        setup.directoryLabel = templateLabel(*t, directoryItem);
        setup.filesLabel = templateLabel(*t, filesItem);
        setup.okLabel = templateLabel(*t, idOk);
        setup.cancelLabel = templateLabel(*t, idCancel);
    }
    const QString buffer = toQString(request.wildcard);
    const qsizetype slash = buffer.lastIndexOf(u'/');
    const QString name = buffer.mid(slash + 1);
    setup.directory = startDirectory;
    // Nothing stands before a slash at 0, so the root is named outright.
    if (slash == 0)
        setup.directory = QStringLiteral("/");
    else if (slash > 0)
        setup.directory = QDir(startDirectory).absoluteFilePath(buffer.left(slash));
    const bool wildcard = name.contains(u'*') || name.contains(u'?');
    if (wildcard) {
        // Several patterns are set apart by ';'. "*.*" meant every file, with or without a dot.
        QStringList patterns;
        for (const QString& p : name.split(u';', Qt::SkipEmptyParts))
            patterns << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p.trimmed());
        if (!patterns.isEmpty())
            setup.nameFilters << patterns.join(u' ');
        // Only a single plain extension gives a suffix: "*.txt" yields "txt", while "*.t?t", a
        // list of patterns or "*.*" (by now "*") yields none.
        if (patterns.size() == 1 && patterns[0].startsWith(QStringLiteral("*.")) &&
            !patterns[0].mid(2).contains(u'*') && !patterns[0].mid(2).contains(u'?'))
            setup.defaultSuffix = patterns[0].mid(2);
    } else if (!name.isEmpty()) {
        setup.selectedFile = name;
    }
    // Every file can be chosen as well; the test keeps "*" from being listed twice.
    if (!setup.nameFilters.contains(QStringLiteral("*")))
        setup.nameFilters << QStringLiteral("*");
    return setup;
}

void configureFileDialog(QFileDialog& dialog, const FileDialogSetup& setup)
{
    // The labels and child widgets handled below belong to Qt's own dialog, so the native one is
    // ruled out first.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The mode first: it makes the buttons anew, with Qt's texts.
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!setup.caption.isEmpty())
        dialog.setWindowTitle(setup.caption);
    const auto label = [&](QFileDialog::DialogLabel which, const QString& text) {
        if (!text.isEmpty())
            dialog.setLabelText(which, text);
    };
    label(QFileDialog::FileName, setup.fileNameLabel);
    label(QFileDialog::LookIn, setup.directoryLabel);
    label(QFileDialog::FileType, setup.filesLabel);
    label(QFileDialog::Accept, setup.okLabel);
    label(QFileDialog::Reject, setup.cancelLabel);
    // A label that moves the focus nowhere shows its text without the mnemonic mark.
    for (QLabel* shown : dialog.findChildren<QLabel*>())
        if (!shown->buddy() && shown->text().contains(u'&'))
            shown->setText(withoutMnemonics(shown->text()));
    // The program asks before it overwrites a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(setup.directory);
    dialog.setNameFilters(setup.nameFilters);
    if (!setup.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(setup.defaultSuffix);
    if (!setup.selectedFile.isEmpty())
        dialog.selectFile(setup.selectedFile);
}

} // namespace zentavio::platform
