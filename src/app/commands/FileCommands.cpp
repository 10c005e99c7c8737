// The file commands: Open, Save and Save as, and the file dialogs they ask through.

#include <cctype>

#include "app/RecorderWindow.h"
#include "movie/FlmReader.h"
#include "movie/FlmWriter.h"
#include "platform/user/Dialog.h"
#include "platform/user/DropFiles.h"

namespace zentavio {

using namespace platform;

namespace {

// A save that failed over its old file in place (where the folder takes no new file) says what
// it left of that file.
std::string withWhatRemains(const std::string& text, ReplacementFile::Remains remains, Language language)
{
    switch (remains) {
    case ReplacementFile::Remains::untouched:
        return text;
    case ReplacementFile::Remains::deleted:
        return text + "\n" + inLanguage(language, "Die unvollst\u00e4ndige Datei wurde gel\u00f6scht.",
                                        "The incomplete file was deleted.");
    case ReplacementFile::Remains::cut:
        return text + "\n" +
               inLanguage(language,
                          "Die Datei lie\u00df sich nicht l\u00f6schen: sie ist gek\u00fcrzt und \u00f6ffnet nicht mehr als Film.",
                          "The file could not be deleted: it is cut short and no longer opens as a movie.");
    case ReplacementFile::Remains::overwritten:
        break;
    }
    return text + "\n" +
           inLanguage(language, "Die Datei lie\u00df sich weder l\u00f6schen noch k\u00fcrzen; sie \u00f6ffnet nicht mehr als Film.",
                      "The file could neither be deleted nor cut short; it no longer opens as a movie.");
}

} // namespace

// Every way reading or writing a movie file fails has one message.
const std::string& RecorderWindow::fileErrorText(FlmStatus status) const
{
    switch (status) {
    case FlmStatus::cannotOpen: return messages.fileNotFound;
    case FlmStatus::badFormat: return messages.badFileFormat;
    case FlmStatus::noMemory:
    case FlmStatus::noFrames: return messages.noMemory;
    case FlmStatus::lockFailed: return messages.memoryAccessDenied;
    case FlmStatus::diskFull:
    case FlmStatus::tooLarge: return messages.diskFull;
    case FlmStatus::cannotCreate:
    case FlmStatus::ok: break;
    }
    return messages.permissionDenied;
}

int RecorderWindow::askOpenName(std::string& path)
{
    FileDialog dialog(this, inLanguage(language, openFileDialogGerman, openFileDialogEnglish), path, false);
    return dialog.execute() == idOk ? 1 : 0;
}

int RecorderWindow::askSaveName(std::string& path)
{
    FileDialog dialog(this, inLanguage(language, saveFileDialogGerman, saveFileDialogEnglish), path, true);
    return dialog.execute() == idOk ? 1 : 0;
}

void RecorderWindow::openCommand(Message&)
{
    if (playing || viewing)
        return;
    std::string path = "*.flm";
    if (!askOpenName(path))
        return;
    openMovieFile(path);
}

namespace {

bool isMovieName(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".flm";
}

} // namespace

void RecorderWindow::dropFilesMessage(Message& message)
{
    const auto drop = static_cast<DropHandle>(message.wParam);
    std::string path;
    for (unsigned i = 0; i < dragQueryFileCount(drop) && path.empty(); ++i)
        if (isMovieName(dragQueryFile(drop, i)))
            path = dragQueryFile(drop, i);
    dragFinish(drop);
    // A drop is an Open without the file dialog: ignored wherever Open cannot be chosen.
    if (path.empty() || colorModeUnsupported || playing || viewing)
        return;
    openMovieFile(path);
}

void RecorderWindow::openMovieFile(const std::string& path, const std::function<void(const std::string&)>& failed)
{
    FlmReader reader;
    // Not there, not "FLM", or frame sizes no card picture can have: the loaded movie stays.
    if (const FlmStatus opened = reader.open(path); opened != FlmStatus::ok) {
        // The reader knows why: the system's reason, or what is wrong with the header.
        if (failed)
            failed(opened == FlmStatus::cannotOpen || opened == FlmStatus::badFormat ? reader.problem()
                                                                                     : flmStatusText(opened));
        errorBox(fileErrorText(opened));
        return;
    }
    if (movie && messageBox(this, messages.deleteMovieQuestion, messages.hintCaption, mbYesNo | mbIconQuestion) != idYes)
        return;
    // A playback or live view still winding down lets go of the movie it shows before it goes.
    releaseSteps();
    deleteMovie();
    header = reader.header();
    if (reader.oldVersion()) {
        messageBox(this, messages.oldFileVersion, messages.noteCaption, mbOk | mbIconExclamation);
        // The old files carry no recorded duration worth following.
        synchronousPlay = 0;
        if (Menu* m = menu()) {
            m->checkItem(cmSynchronousPlay, mfUnchecked);
            drawMenuBar();
        }
    } else if (reader.newerVersion()) {
        messageBox(this, messages.newerFileVersion, messages.noteCaption, mbOk | mbIconExclamation);
    }

    setCursor(standardCursor(StandardCursor::wait));
    std::unique_ptr<FrameStore> store;
    const FlmStatus loaded = reader.load(store, static_cast<std::uint16_t>(displayBits));
    setCursor(standardCursor(StandardCursor::arrow));
    if (loaded != FlmStatus::ok) {
        // Without memory there is no movie; a store that cannot be locked stays, all black.
        if (loaded == FlmStatus::lockFailed && store) {
            movie = std::move(store);
            shownStore = movie.get();
        }
        if (failed)
            failed(flmStatusText(loaded));
        errorBox(fileErrorText(loaded));
        return;
    }
    adoptMovie(std::move(store), path, reader.header());
}

void RecorderWindow::adoptMovie(std::unique_ptr<FrameStore> store, const std::string& name, const MovieHeader& movieHeader)
{
    releaseSteps();
    deleteMovie();
    movie = std::move(store);
    shownStore = movie.get();
    header = movieHeader;
    if (positionBar)
        positionBar->setRange(1, movie ? movie->frameCount() : 1);
    invalidateRect(&pictureArea, true);
    showFrame(nullptr);
    fileName = name;
    updateTitle();
    updateMenuState(0);
}

void RecorderWindow::saveAsCommand(Message& message)
{
    if (playing || viewing || !movie)
        return;
    std::string path = "*.flm";
    if (!askSaveName(path))
        return;
    if (fileExists(path) != 0 &&
        messageBox(this, messages.overwriteQuestion, messages.noteCaption, mbYesNo | mbIconExclamation) != idYes)
        return;
    fileName = path;
    updateTitle();
    saveCommand(message);
}

void RecorderWindow::saveCommand(Message&)
{
    if (playing || viewing || !movie)
        return;
    std::unique_ptr<FlmWriter> file = createMovieFile(fileName, header);
    if (!file)
        return;
    if (Menu* m = menu()) {
        m->enableItem(cmSave, mfEnabled);
        drawMenuBar();
    }
    setCursor(standardCursor(StandardCursor::wait));
    if (writeFrames(fileName, *file, *movie, 1, 0) == 0) {
        // The header in memory is the one the file now holds.
        header = file->writtenHeader();
    }
    setCursor(standardCursor(StandardCursor::arrow));
}

std::unique_ptr<FlmWriter> RecorderWindow::createMovieFile(const std::string& path, MovieHeader& movieHeader)
{
    auto file = std::make_unique<FlmWriter>();
    if (const FlmStatus created = file->create(path, movieHeader); created != FlmStatus::ok) {
        errorBox(withWhatRemains(fileErrorText(created), file->remains(), language));
        return nullptr;
    }
    return file;
}

int RecorderWindow::writeFrames(const std::string&, FlmWriter& file, FrameStore& store, std::uint16_t first,
                                std::uint16_t count)
{
    // On failure the new file is gone and the previous one untouched, unless it was written in place.
    const FlmStatus written = file.writeFrames(store, first, count);
    if (written == FlmStatus::ok)
        return 0;
    errorBox(withWhatRemains(fileErrorText(written), file.remains(), language));
    return 1;
}

} // namespace zentavio
