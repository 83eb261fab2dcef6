#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/internal.h"
#include "platform/tests/temp_dir.h"

namespace {

using platform::internal::WasmCustomSection;
using platform::internal::WasmSectionOffset;

const std::vector<uint8_t> kHeader = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kTypeSection = {0x01, 0x04, 0x01, 0x60, 0x00, 0x00};  // one () -> ()

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(WasmSection, FindsTheNamedSectionOfTheRightSize) {
    const std::vector<uint8_t> record = {'r', 'e', 'c', 0, 0, 0, 'd'};
    const std::vector<uint8_t> section = WasmCustomSection("orx.config", record);
    // id, size, name length, name, content
    ASSERT_EQ(section.size(), 1u + 1 + 1 + 10 + record.size());
    const std::vector<uint8_t> m =
        Concat({kHeader, kTypeSection, WasmCustomSection("other", record), section, kTypeSection});
    const int64_t at =
        static_cast<int64_t>(kHeader.size() + kTypeSection.size() +
                             WasmCustomSection("other", record).size() + section.size() - record.size());
    EXPECT_EQ(WasmSectionOffset(m, "orx.config", record.size()), at);
    EXPECT_EQ(WasmSectionOffset(m, "orx.config", record.size() - 1), -1);  // another size
    EXPECT_EQ(WasmSectionOffset(m, "orx.confi", record.size()), -1);
    EXPECT_EQ(WasmSectionOffset(m, "other", record.size()),
              static_cast<int64_t>(kHeader.size() + kTypeSection.size() + 8));
    // A content of 200 bytes needs two bytes for the section size.
    const std::vector<uint8_t> large(200, 7);
    const std::vector<uint8_t> m2 = Concat({kHeader, WasmCustomSection("orx.config", large)});
    EXPECT_EQ(WasmSectionOffset(m2, "orx.config", large.size()),
              static_cast<int64_t>(m2.size() - large.size()));
}

TEST(WasmSection, RefusesWhatIsNoSoundModule) {
    const std::vector<uint8_t> record(5, 1);
    const std::vector<uint8_t> m = Concat({kHeader, kTypeSection, WasmCustomSection("orx.config", record)});
    // Each refused module with what is wrong with it, so that a failing one names itself.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    for (std::size_t n = 0; n < m.size(); ++n)  // cut anywhere
        bad.emplace_back("cut after " + std::to_string(n) + " bytes",
                         std::vector<uint8_t>(m.begin(), m.begin() + n));
    std::vector<uint8_t> wrong_magic = m;
    wrong_magic[1] = 'b';
    bad.emplace_back("wrong magic", wrong_magic);
    std::vector<uint8_t> long_name = m;
    long_name[kHeader.size() + kTypeSection.size() + 2] = 0x7F;
    bad.emplace_back("a name running past the section", long_name);
    std::vector<uint8_t> endless_number = m;
    endless_number[kHeader.size() + 1] = 0xFF;
    endless_number[kHeader.size() + 2] = 0xFF;
    bad.emplace_back("a section size that never ends", endless_number);
    for (const auto& [what, module] : bad)
        EXPECT_EQ(WasmSectionOffset(module, "orx.config", record.size()), -1) << what;
}

class AdoptProgramFile : public ::testing::Test {
  protected:
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadFile(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Adopt() {
        return platform::AdoptProgramFile(dir_ / "served.wasm", dir_ / "orx.wasm", record_, sizeof record_,
                                          "KX");
    }
    platform::fakes::TempDir dir_;
    uint8_t record_[6] = {'K', 'X', 1, 2, 3, 4};
};

TEST_F(AdoptProgramFile, KeepsTheRecordAcrossStartsAndNewBuilds) {
    const std::vector<uint8_t> build1 = Concat({kHeader, kTypeSection});
    WriteFile("served.wasm", build1);
    // The first start stores the served module with the running record.
    ASSERT_TRUE(Adopt());
    EXPECT_EQ(ReadFile("orx.wasm"),
              Concat({build1, WasmCustomSection("orx.config", std::vector<uint8_t>{'K', 'X', 1, 2, 3, 4})}));
    // A save changed the record in the program file: the next start runs with it.
    std::vector<uint8_t> saved = ReadFile("orx.wasm");
    saved.back() = 9;
    WriteFile("orx.wasm", saved);
    ASSERT_TRUE(Adopt());
    EXPECT_EQ(record_[5], 9);
    EXPECT_EQ(ReadFile("orx.wasm"), saved);
    // A new build on the site: its module, with the record carried over.
    const std::vector<uint8_t> build2 = Concat({kHeader, kTypeSection, kTypeSection});
    WriteFile("served.wasm", build2);
    record_[5] = 0;  // the new build's default
    ASSERT_TRUE(Adopt());
    EXPECT_EQ(record_[5], 9);
    EXPECT_EQ(ReadFile("orx.wasm"),
              Concat({build2, WasmCustomSection("orx.config", std::vector<uint8_t>{'K', 'X', 1, 2, 3, 9})}));
}

TEST_F(AdoptProgramFile, ARecordOfAnotherKindIsNotTaken) {
    const std::vector<uint8_t> build = Concat({kHeader, kTypeSection});
    WriteFile("served.wasm", build);
    WriteFile("orx.wasm",
              Concat({build, WasmCustomSection("orx.config", std::vector<uint8_t>{'Z', 'Z', 5, 5, 5, 5})}));
    ASSERT_TRUE(Adopt());
    EXPECT_EQ(record_[0], 'K');
    EXPECT_EQ(record_[5], 4);
    EXPECT_EQ(ReadFile("orx.wasm"),
              Concat({build, WasmCustomSection("orx.config", std::vector<uint8_t>{'K', 'X', 1, 2, 3, 4})}));
    // Without the served module nothing is done.
    std::remove((dir_ / "served.wasm").c_str());
    EXPECT_FALSE(Adopt());
}

}  // namespace
