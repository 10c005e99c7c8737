/*
 * Fills the message texts from the string table by walking one list that pairs each text member
 * with its German and English string ids.
 */
#include "app/MessageTable.h"

#include "platform/user/Resources.h"

namespace zentavio {

// Both ids are written out because their distance varies: 1 to 256 is 255, 16 to 272 is 256, 32 to
// 304 is 272. A missing row would leave a null member pointer for load to write through.
const MessageTable::Entry MessageTable::entries[19] = {
    {&MessageTable::errorCaption, 1, 256},
    {&MessageTable::noTimer, 2, 257},
    {&MessageTable::fileNotFound, 3, 258},
    {&MessageTable::badFileFormat, 4, 259},
    {&MessageTable::noMemory, 5, 260},
    {&MessageTable::memoryAccessDenied, 6, 261},
    {&MessageTable::noMovieLoaded, 7, 262},
    {&MessageTable::diskFull, 8, 263},
    {&MessageTable::permissionDenied, 9, 264},
    {&MessageTable::noteCaption, 16, 272},
    {&MessageTable::mayTakeMinutes, 17, 273},
    {&MessageTable::quitCaption, 18, 274},
    {&MessageTable::quitQuestion, 19, 275},
    {&MessageTable::oldFileVersion, 20, 276},
    {&MessageTable::newerFileVersion, 21, 277},
    {&MessageTable::overwriteQuestion, 22, 278},
    {&MessageTable::frameRateNotReached, 23, 279},
    {&MessageTable::hintCaption, 32, 304},
    {&MessageTable::deleteMovieQuestion, 33, 305},
};

void MessageTable::load(Language language)
{
    for (const Entry& e : entries)
        this->*e.text = platform::loadString(inLanguage(language, e.germanId, e.englishId), 63);
}

} // namespace zentavio
