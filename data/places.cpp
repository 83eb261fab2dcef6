#include "data/places.h"

#include "data/names.h"
#include "platform/pc.h"

namespace data {

bool SavePlace(const std::string& path, const Place& place) {
    if (platform::MaxAvail() < kPlaceBlockSize) return false;
    platform::File file;
    if (!platform::FileExists(path)) {
        bool ok = file.Open(path, platform::File::Mode::kCreate, kPlaceSize) && file.Write(&place, 1);
        return file.Close() && ok;
    }
    const FindResult at = FindRecordByName(path, kPlaceSize, place.Name.view(), nullptr);
    if (at.failed) return false;
    if (!at.found) return InsertFileRecord(path, &place, kPlaceSize, kPlaceBlockSize, at.position + 1);
    bool ok = file.Open(path, platform::File::Mode::kReadWrite, kPlaceSize) && file.Seek(at.position) &&
              file.Write(&place, 1);
    return file.Close() && ok;
}

}  // namespace data
