#pragma once

// The texts of the program's message boxes in the current language, loaded from the string
// table: German ids 1 to 33, English ids 256 to 305.

#include <string>

#include "app/Language.h"

namespace zentavio {

struct MessageTable {
    std::string errorCaption;
    std::string noTimer;
    std::string fileNotFound;
    std::string badFileFormat;
    std::string noMemory;
    std::string memoryAccessDenied;
    std::string noMovieLoaded;
    std::string diskFull;
    std::string permissionDenied;
    std::string noteCaption;
    std::string mayTakeMinutes;
    std::string quitCaption;
    std::string quitQuestion;
    std::string oldFileVersion;
    std::string newerFileVersion;
    std::string overwriteQuestion;
    std::string frameRateNotReached;
    std::string hintCaption;
    std::string deleteMovieQuestion;

    // Loads every entry for `language`, at most 63 characters each; an
    // entry whose string is missing becomes empty.
    void load(Language language);

    struct Entry {
        std::string MessageTable::*text;
        unsigned germanId;
        unsigned englishId;
    };
    static const Entry entries[19];
};

} // namespace zentavio
