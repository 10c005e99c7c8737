#pragma once

// The movie information: the facts of the movie in memory, and its author, company and
// information text, edited straight into the header the window holds.

#include <string>
#include <string_view>

#include "movie/MovieHeader.h"
#include "platform/user/Dialog.h"

namespace zentavio {

class MovieInfoDialog : public platform::Dialog {
public:
    MovieInfoDialog(platform::Window* parent, std::string_view resourceName, MovieHeader* header,
                    const std::string* fileName);
    void setupWindow() override;
    void accept(platform::Message& message);

private:
    MovieHeader* header_;
    const std::string* fileName_;
};

} // namespace zentavio
