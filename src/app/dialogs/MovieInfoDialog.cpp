/*
 * Shows the movie's facts from the caller's header and lets three of its texts be edited.
 * setupWindow turns header fields into control texts, converting from the file's character set to
 * UTF-8, and accept takes the edited texts back the other way through storeText. The header and
 * the file name stay the caller's and must outlive the dialog; only accept writes to the header.
 */
#include "app/dialogs/MovieInfoDialog.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/Ansi.h"
#include "resources/Ids.h"

namespace zentavio {

using namespace platform;
using namespace movieInfo;

namespace {

// Copies the edited text back into a header field in the file's character set, cut to
// `maxCharacters` and ended with a zero.
template <std::size_t size>
void storeText(char (&field)[size], const std::string& utf8, std::size_t maxCharacters)
{
    // The cut comes after the conversion, so the limit counts bytes of the field and not of the
    // UTF-8 text. It must be below the field's size: a text cut to 30 has its zero at index 30.
    const std::string ansi = utf8ToAnsi(utf8).substr(0, maxCharacters);
    std::memcpy(field, ansi.data(), ansi.size());
    field[ansi.size()] = '\0';
}

std::string stamp(std::uint16_t date, std::uint16_t time)
{
    return formatDate(date) + ", " + formatTime(time);
}

} // namespace

MovieInfoDialog::MovieInfoDialog(Window* parent, std::string_view resourceName, MovieHeader* header,
                                 const std::string* fileName)
    : Dialog(parent, resourceName), header_(header), fileName_(fileName)
{
    bindNotification(idOk, &MovieInfoDialog::accept);
}

void MovieInfoDialog::setupWindow()
{
    Dialog::setupWindow();
    char text[64];
    std::snprintf(text, sizeof text, "%d.0", header_->fileVersion);
    setItemText(versionText, text);
    if (header_->fileVersion == 0) {
        // The oldest files carry neither texts nor dates.
        for (int id : {authorField, companyField, recordedText, changedText}) {
            setItemText(id, "undefined");
            enableItem(id, false);
        }
        setItemText(informationField, "");
        enableItem(informationField, false);
    } else {
        setItemText(authorField, ansiToUtf8(headerText(header_->author)));
        setItemText(companyField, ansiToUtf8(headerText(header_->company)));
        setItemText(recordedText, stamp(header_->recordedDate, header_->recordedTime));
        setItemText(changedText, stamp(header_->changedDate, header_->changedTime));
        setItemText(informationField, ansiToUtf8(headerText(header_->information)));
        for (int id : {authorField, companyField, recordedText, changedText, informationField})
            enableItem(id, true);
    }
    setItemText(fileNameText, *fileName_);
    std::snprintf(text, sizeof text, "%d x %d", header_->frameWidth, header_->frameHeight);
    setItemText(formatText, text);
    std::snprintf(text, sizeof text, "%d", header_->frameCount);
    setItemText(framesText, text);
    // The length is held in hundredths of a second: 1234 is shown as 12.3.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(header_->movieLength) / 100.0);
    setItemText(lengthText, text);
}

// Dates, sizes and length are for display only and do not go back.
void MovieInfoDialog::accept(Message&)
{
    storeText(header_->information, itemText(informationField), 510);
    storeText(header_->author, itemText(authorField), 30);
    storeText(header_->company, itemText(companyField), 30);
    endDialog(idOk);
}

} // namespace zentavio
