#include "data/names.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/pc.h"
#include "util/text.h"

namespace data {

namespace {

// The name at the start of a stored record: a counted string of capacity 23.
std::string_view StoredName(const std::vector<uint8_t>& record) {
    const std::size_t length = std::min<std::size_t>(record[0], kNameLength);
    return {reinterpret_cast<const char*>(record.data() + 1), length};
}

bool WriteRecordAt(const std::string& path, const void* record, std::size_t record_size, int32_t index) {
    platform::File file;
    bool ok = file.Open(path, platform::File::Mode::kReadWrite, record_size) && file.Seek(index) &&
              file.Write(record, 1);
    return file.Close() && ok;
}

bool CreateWithRecord(const std::string& path, const void* record, std::size_t record_size) {
    platform::File file;
    bool ok = file.Open(path, platform::File::Mode::kCreate, record_size) && file.Write(record, 1);
    return file.Close() && ok;
}

}  // namespace

int CompareNames(std::string_view key, std::string_view other) {
    const std::string a = util::UpcaseGerman(key);
    const std::string b = util::UpcaseGerman(other);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<uint8_t>(a[i]);
        const auto cb = static_cast<uint8_t>(b[i]);
        if (ca != cb) return cb < ca ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return b.size() < a.size() ? -1 : 1;
}

FindResult FindRecordByName(const std::string& path, std::size_t record_size, std::string_view name,
                            void* match) {
    FindResult result;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::kRead, record_size)) return result;
    const int64_t count = file.Size();
    if (count <= 0) {
        result.failed = count < 0;
        return result;
    }
    std::vector<uint8_t> record(record_size);
    // 32-bit bounds: lo + hi of a full file would overflow 16 bits.
    int32_t lo = 1;
    int32_t hi = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    int32_t mid = 0;
    int c = 0;
    do {
        mid = (lo + hi) / 2;
        if (!file.Seek(mid - 1) || !file.Read(record.data(), 1)) {
            result.failed = true;
            return result;
        }
        c = CompareNames(name, StoredName(record));
        if (c == -1) lo = mid + 1;
        if (c == 1) hi = mid - 1;
    } while (c != 0 && hi + 1 != lo);
    result.found = c == 0;
    result.position = mid - 1;
    if (!result.found && c == 1) --result.position;
    if (result.found && match != nullptr)
        std::copy(record.begin(), record.end(), static_cast<uint8_t*>(match));
    return result;
}

FindResult FindName(const std::string& path, Name& name) {
    Birth stored;
    const FindResult result = FindRecordByName(path, kBirthSize, name.view(), &stored);
    if (result.found) name = stored.Name;
    return result;
}

bool InsertFileRecord(const std::string& path, const void* record, std::size_t record_size,
                      std::size_t block_size, int32_t index) {
    platform::HeapBlock buffer(block_size);
    if (!buffer) return false;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::kReadWrite, 1)) return false;
    const auto R = static_cast<int64_t>(record_size);
    const auto B = static_cast<int64_t>(block_size);
    const int64_t length = file.Size();
    int64_t tail = length - R * index;
    if (length < 0 || length > R * (kMaxRecords - 1) || index < 0 || tail < 0) {
        file.Close();
        return false;
    }
    // From the end toward the insertion point, so no byte is overwritten before it has moved:
    // first the partial block at the end, then whole blocks.
    int64_t p = length - tail % B;
    bool ok = true;
    while (ok && tail > 0) {
        const int64_t n = std::min(B, length - p);
        if (n > 0) {
            ok = file.Seek(p) && file.Read(buffer.data(), static_cast<std::size_t>(n)) && file.Seek(p + R) &&
                 file.Write(buffer.data(), static_cast<std::size_t>(n));
        }
        tail -= n;
        p -= B;
    }
    ok = ok && file.Seek(R * index) && file.Write(record, record_size);
    return file.Close() && ok;
}

bool DeleteFileRecord(const std::string& path, std::size_t record_size, std::size_t block_size,
                      int32_t index) {
    platform::HeapBlock buffer(block_size);
    if (!buffer) return false;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::kReadWrite, 1)) return false;
    const auto R = static_cast<int64_t>(record_size);
    const auto B = static_cast<int64_t>(block_size);
    const int64_t length = file.Size();
    int64_t tail = length - R * (index + 1);
    if (length < 0 || index < 0 || tail < 0) {
        file.Close();
        return false;
    }
    int64_t p = R * (index + 1);
    bool ok = true;
    if (tail == 0) ok = file.Seek(R * index);
    while (ok && tail > 0) {
        const int64_t n = std::min(B, length - p);
        ok = file.Seek(p) && file.Read(buffer.data(), static_cast<std::size_t>(n)) && file.Seek(p - R) &&
             file.Write(buffer.data(), static_cast<std::size_t>(n));
        tail -= B;
        p += B;
    }
    ok = ok && file.Truncate();
    return file.Close() && ok;
}

bool SaveName(const std::string& path, const Birth& record, bool remove) {
    if (platform::MaxAvail() < kNameBlockSize) return false;
    if (!platform::FileExists(path)) return !remove && CreateWithRecord(path, &record, kBirthSize);
    Birth copy = record;
    const FindResult at = FindName(path, copy.Name);
    if (at.failed) return false;
    if (remove) return at.found && DeleteFileRecord(path, kBirthSize, kNameBlockSize, at.position);
    if (at.found) return WriteRecordAt(path, &copy, kBirthSize, at.position);
    return InsertFileRecord(path, &copy, kBirthSize, kNameBlockSize, at.position + 1);
}

}  // namespace data
