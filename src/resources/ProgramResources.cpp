/*
 * Answers the platform's requests for menus, accelerators, strings, dialogs and pictures from the
 * program's resource tables. One stateless provider scans the table in question from the start and
 * returns the first match, so a later duplicate is never found. Menus, accelerators and dialogs
 * come back as pointers into the tables, strings as copies, and a miss gives null, nullopt or an
 * empty span.
 */
#include "resources/ProgramResources.h"

#include <algorithm>

#include "resources/Pictures.h"

namespace zentavio::resources {
namespace {

using namespace platform;

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

class Provider : public ResourceProvider {
public:
    const MenuTemplate* menu(std::string_view name) const override
    {
        for (const MenuTemplate& m : menus())
            if (sameName(m.name, name))
                return &m;
        return nullptr;
    }
    const AcceleratorTable* accelerators(std::string_view name) const override
    {
        for (const AcceleratorTable& t : acceleratorTables())
            if (sameName(t.name, name))
                return &t;
        return nullptr;
    }
    std::optional<std::string> string(unsigned id) const override
    {
        for (const StringEntry& e : stringTable())
            if (e.id == id)
                return std::string(e.text);
        return std::nullopt;
    }
    const DialogTemplate* dialog(std::string_view name) const override
    {
        // Numbered templates have an empty name; skipping them keeps a request for an empty name
        // from returning one.
        for (const DialogTemplate& d : dialogTemplates())
            if (!d.name.empty() && sameName(d.name, name))
                return &d;
        return nullptr;
    }
    const DialogTemplate* dialog(int number) const override
    {
        // A named template is passed over even if its number matches.
        for (const DialogTemplate& d : dialogTemplates())
            if (d.name.empty() && d.number == number)
                return &d;
        return nullptr;
    }
    std::span<const std::uint8_t> picture(std::string_view name) const override { return findPicture(name); }
};

} // namespace

const ResourceProvider& programResources()
{
    static const Provider provider;
    return provider;
}

} // namespace zentavio::resources
