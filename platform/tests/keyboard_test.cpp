/*
 * Checks the key buffer, the byte-wise reading of it and the moments at which the frontend is
 * asked for input. PushKey stores a character with its scan code, and ReadKey takes keys out in
 * order, splitting a key with character 0 over two calls. When nothing is buffered, ReadKey polls
 * an attached frontend until a key turns up or the callback throws. Each test starts from a newly
 * initialised machine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.h"
#include "platform/tests/fake_frontend.h"

namespace {

using namespace platform;
using fakes::FakeFrontend;

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override { InitMachine(MachineOptions{}); }
};

TEST_F(Keyboard, BufferHoldsFifteenKeysInOrder) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(PushKey(static_cast<uint8_t>('a' + i), 30)) << i;
    // A full buffer refuses the new key and keeps the fifteen old ones.
    EXPECT_FALSE(PushKey('z', 44));
    EXPECT_EQ(KeysBuffered(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 'a' + i);
    EXPECT_EQ(KeysBuffered(), 0u);
    // The ring wraps: after reading, the freed slots take keys again.
    for (int round = 0; round < 3; ++round) {
        // Three rounds of ten make 30 keys, twice the capacity, so the positions must pass the end
        // of the ring.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(PushKey(static_cast<uint8_t>('0' + i), 11));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadKey(), '0' + i);
    }
}

TEST_F(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
    PushKey(0, 59);  // F1
    PushKey('a', 30);
    PushKey(0, 15);  // Shift-Tab
    const std::vector<uint8_t> expected = {0, 59, 'a', 0, 15};
    std::vector<uint8_t> got;
    for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(ReadKey());
    EXPECT_EQ(got, expected);
}

TEST_F(Keyboard, PendingScanCodeCountsAsKeyWaiting) {
    PushKey(0, 72);
    EXPECT_EQ(ReadKey(), 0);
    // The first read already took the key out of the buffer. Its scan code is held apart, so
    // KeyPressed has to look there as well as at the count.
    EXPECT_EQ(KeysBuffered(), 0u);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(Keyboard, ReadKeyWithoutFrontendAndKeyEndsTheRun) {
    try {
        ReadKey();
        FAIL() << "ReadKey returned";
    } catch (const StopRun& stop) {
        // With no frontend a key could never arrive, so the wait ends by exception instead of
        // hanging.
        EXPECT_EQ(stop.exit_code, 3);
        EXPECT_FALSE(stop.orderly);
    }
}

TEST_F(Keyboard, KeyTestAndKeyWaitArePollPoints) {
    FakeFrontend fe;
    EXPECT_FALSE(KeyPressed());
    ASSERT_EQ(fe.polls.size(), 1u);
    EXPECT_EQ(fe.polls[0].kind, PollKind::kKeyTest);
    // The frontend supplies a key only at its third wait poll, as a person typing later.
    fe.on_poll = [&](PollKind kind, uint32_t) {
        // The fake records a poll before it calls on_poll. The earlier key test is entry one, so
        // the third wait sees a size of 4.
        if (kind == PollKind::kKeyWait && fe.polls.size() == 4) PushKey('x', 45);
    };
    EXPECT_EQ(ReadKey(), 'x');
    ASSERT_EQ(fe.polls.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(fe.polls[i].kind, PollKind::kKeyWait);
    // A key already buffered is read without asking the frontend.
    PushKey('y', 21);
    EXPECT_EQ(ReadKey(), 'y');
    EXPECT_EQ(fe.polls.size(), 4u);
}

TEST_F(Keyboard, FrontendCanEndTheRunFromAKeyWait) {
    FakeFrontend fe;
    fe.on_poll = [](PollKind, uint32_t) { throw StopRun{0, true}; };
    EXPECT_THROW(ReadKey(), StopRun);
}

TEST_F(Keyboard, TypematicKeepsTheBitsTheKeyboardTakes) {
    EXPECT_EQ(TypematicSetting().rate, 0);
    EXPECT_EQ(TypematicSetting().delay, 1);
    SetTypematic(0x14, 2);
    EXPECT_EQ(TypematicSetting().rate, 0x14);
    EXPECT_EQ(TypematicSetting().delay, 2);
    // Five bits of rate and two of delay are kept: 0xFF becomes 31 and 3.
    SetTypematic(0xFF, 0xFF);
    EXPECT_EQ(TypematicSetting().rate, 31);
    EXPECT_EQ(TypematicSetting().delay, 3);
}

TEST_F(Keyboard, InitMachineEmptiesTheBuffer) {
    PushKey(0, 80);
    PushKey('q', 16);
    // Returns 0 and leaves 80 pending with 'q' still buffered, so the reset has two separate
    // pieces of state to clear.
    ReadKey();  // leaves the scan code pending
    InitMachine(MachineOptions{});
    EXPECT_EQ(KeysBuffered(), 0u);
    EXPECT_FALSE(KeyPressed());
}

}  // namespace
