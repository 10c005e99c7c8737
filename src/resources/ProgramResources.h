#pragma once

// Every resource of the program, in both languages, handed to the platform at start-up.

#include "platform/user/Resources.h"

namespace zentavio::resources {

const platform::ResourceProvider& programResources();

// The resource tables, for the provider and for tests.
const std::vector<platform::MenuTemplate>& menus();
const std::vector<platform::AcceleratorTable>& acceleratorTables();
struct StringEntry {
    unsigned id;
    const char* text; // UTF-8
};
const std::vector<StringEntry>& stringTable();
const std::vector<platform::DialogTemplate>& dialogTemplates();

} // namespace zentavio::resources
