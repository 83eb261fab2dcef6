#pragma once
// The PC speaker through SDL's audio device, fed by the square-wave timeline.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "frontend/speaker_wave.h"

namespace frontend {

// The audio device. Opening fails quietly (no sound card, a virtual display): the
// program then runs silently.
class Speaker {
  public:
    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    bool Open();  // false when no audio device could be opened
    void Close();
    void Switch(uint16_t hz);
    bool IsOpen() const { return device_ != 0; }

  private:
    static void Callback(void* self, Uint8* stream, int bytes);
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SpeakerTimeline> timeline_;
};

}  // namespace frontend
