/*
 * Builds the opt-in facilities from a fixed table of names and factories, calling the factory of
 * each table entry whose name is a key in the settings map, in table order. One ChosenPaths object
 * is made per call and shared by every facility built in that call: the dialog factory gets it as
 * writable and the files factory as read-only, so paths picked in a dialog become usable by the
 * files facility. The list of names is read from the same table.
 */
#include "opt_in_facilities.h"

#include "file_scope.h"

namespace hull {
namespace {

using Make = std::unique_ptr<Facility> (*)(const OptInServices& services,
                                           const std::shared_ptr<ChosenPaths>& chosen);

struct OptIn {
    std::string_view name;
    Make make;
};

// The table's order is the order of the returned list; each factory takes both arguments and
// ignores the ones its facility does not need.
const OptIn known[] = {
    {"clipboard", [](const OptInServices& services,
                     const std::shared_ptr<ChosenPaths>&) { return clipboard_facility(services); }},
    {"dialog",
     [](const OptInServices& services, const std::shared_ptr<ChosenPaths>& chosen) {
         return dialog_facility(services, chosen);
     }},
    {"fs", [](const OptInServices&,
              const std::shared_ptr<ChosenPaths>& chosen) { return fs_facility(chosen); }},
};

} // namespace

std::vector<std::unique_ptr<Facility>>
opt_in_facilities(const std::map<std::string, nlohmann::json>& settings,
                  const OptInServices& services) {
    // What the dialogs return to a window, the files facility lets that window's pages use.
    auto chosen = std::make_shared<ChosenPaths>();
    std::vector<std::unique_ptr<Facility>> list;
    // Only the key's presence counts: the setting's value is never read here, so even a null value
    // turns the facility on.
    for (const OptIn& each : known)
        if (settings.contains(std::string(each.name)))
            list.push_back(each.make(services, chosen));
    return list;
}

std::vector<std::string_view> opt_in_facility_names() {
    std::vector<std::string_view> names;
    for (const OptIn& each : known)
        names.push_back(each.name);
    return names;
}

} // namespace hull
