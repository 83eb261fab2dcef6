#include "data/place_lookup.h"

#include "config/config.h"

namespace data {

PlaceSearch FindTypedPlace(const std::string& path, config::Place& place) {
    const std::string typed = place.Name.str();
    config::Place probe = place;
    if (FindPlace(path, probe, false).found || typed.find('/') != std::string::npos)
        return FindPlace(path, place, true);
    const std::string home = config::ConfigPointer()->Location.Place.Name.str();
    const std::size_t slash = home.rfind('/');
    if (slash != std::string::npos && slash + 1 < home.size() &&
        typed.size() + home.size() - slash <= config::kNameLength) {
        probe = place;
        probe.Name = typed + home.substr(slash);
        if (FindPlace(path, probe, false).found) {
            place = probe;
            return FindPlace(path, place, true);
        }
    }
    return FindPlace(path, place, true);
}

}  // namespace data
