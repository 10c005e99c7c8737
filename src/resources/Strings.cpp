// The string table: the message texts in German (ids 1 to 33) and English (256 to 305).

#include "resources/ProgramResources.h"

namespace zentavio::resources {

// No single offset leads from a German id to its English one: 1 to 9 become 256 to 264 (+255), 16
// to 23 become 272 to 279 (+256), and 32 and 33 become 304 and 305 (+272). A new message needs an
// entry in both ranges, each with an id of its own, since a lookup stops at the first match.
const std::vector<StringEntry>& stringTable()
{
    // Texts 17 and 273 are format strings whose %d takes an int, the minutes; a reworded text has
    // to keep exactly that one placeholder. The ids have gaps, so an entry's position in the table
    // doesn't give its id: 16 directly follows 9.
    static const std::vector<StringEntry> table = {
        {1, "Es tut mir leid, ein Fehler ist aufgetreten"},
        {2, "Es ist kein Windowstimer mehr frei!"},
        {3, "Datei existiert nicht!"},
        {4, "Dateiformat unbekannt!"},
        {5, "Kein Speicherhandle mehr frei oder zuwenig Speicher!"},
        {6, "Speicherzugriff verweigert!"},
        {7, "Noch kein Film geladen (Menü: Datei -> Öffnen)"},
        {8, "Diskette/Platte/Medium voll!"},
        {9, "Zugriff verweigert!"},
        {16, "Man beachte..."},
        {17, "Das kann über %d Minuten dauern!"},
        {18, "Zentavio beenden..."},
        {19, "Zentavio wirklich beenden?"},
        {20, "Alte Dateiversion (Film wird trotzdem geladen)"},
        {21, "Neuere Dateiversion (Film wird trotzdem geladen)"},
        {22, "Datei existiert bereits. Überschreiben?"},
        {23, "Die gewünschte Aufnahmerate konnte nicht realisiert werden."},
        {32, "Hinweis..."},
        {33, "Im Speicher befindlichen Film löschen?"},
        {256, "I'm sorry there is an error"},
        {257, "No free Windows timer!"},
        {258, "File doesn't exist!"},
        {259, "Bad file format!"},
        {260, "No memory handle or too few free memory!"},
        {261, "Memoryaccess denied!"},
        {262, "No film is loaded, please use (menu: File -> Open)"},
        {263, "Disk/harddisk/medium full!"},
        {264, "Permission denied!"},
        {272, "Note this..."},
        {273, "This could take more than %d minutes!"},
        {274, "Exit Zentavio..."},
        {275, "Do you really want to quit Zentavio?"},
        {276, "Old file version (film still will be loaded)"},
        {277, "Newer file version (film still will be loaded)"},
        {278, "File does exist. Overwrite it?"},
        {279, "Your\u00B4e wished frame rate couldn\u00B4t be realized."},
        {304, "Hint..."},
        {305, "Delete film in memory?"},
    };
    return table;
}

} // namespace zentavio::resources
