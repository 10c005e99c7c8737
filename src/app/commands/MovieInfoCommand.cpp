// Movie information: the facts of the movie and its texts, edited in the header the window holds.

#include "app/RecorderWindow.h"
#include "app/dialogs/MovieInfoDialog.h"

namespace zentavio {

using namespace platform;

void RecorderWindow::movieInfoCommand(Message&)
{
    MovieInfoDialog dialog(this, resourceName(language, "MOVIEINFO"), &header, &fileName);
    dialog.execute();
}

} // namespace zentavio
