// The names file ORX.KXN: Birth records without a header, sorted by name, at most 32767;
// the name order both data files share; and the block-shifting insert and delete that keep
// a sorted file of fixed-size records in order without loading it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/records.h"

namespace data {

inline constexpr std::size_t kNameBlockSize = 35584;  // 256 Birth records
inline constexpr int32_t kMaxRecords = 32767;

// -1 when other sorts before key, 0 when both are equal after German upper-casing, +1 when
// other sorts after key; by code page 437 codes, a prefix before the longer name.
int CompareNames(std::string_view key, std::string_view other);

struct FindResult {
    bool found = false;
    bool failed = false;  // the file was opened but could not be read
    // The match; without one, the last record sorting before the name (-1 if none).
    int32_t position = -1;
};

// Binary search. On a match name receives the stored spelling. A file that cannot be opened
// gives no match.
FindResult FindName(const std::string& path, Name& name);

// Saving overwrites the record of the same name (keeping the stored spelling) or inserts it
// in order, creating the file when it does not exist; deleting removes the record of that
// name. False when memory is short, the file is full or a write fails.
bool SaveName(const std::string& path, const Birth& record, bool remove);

// Inserts record_size bytes as record number index, moving the records from there on up by
// one, block_size bytes at a time from the end. Refused when the file already holds more
// than 32766 records.
bool InsertFileRecord(const std::string& path, const void* record, std::size_t record_size,
                      std::size_t block_size, int32_t index);
// Removes record number index, moving the records behind it down by one.
bool DeleteFileRecord(const std::string& path, std::size_t record_size, std::size_t block_size,
                      int32_t index);

// The search both data files use: records of record_size bytes whose first bytes are a name.
FindResult FindRecordByName(const std::string& path, std::size_t record_size, std::string_view name,
                            void* match);

}  // namespace data
