#include "frontend/sdl/speaker.h"

namespace frontend {

Speaker::~Speaker() {
    Close();
}

void Speaker::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    timeline_.reset();
}

bool Speaker::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;  // about 5 ms: a tone starts within a few milliseconds of the call
    want.callback = &Speaker::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    timeline_ = std::make_unique<SpeakerTimeline>(have.freq, have.samples);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::Switch(uint16_t hz) {
    if (timeline_) timeline_->Switch(hz, MonotonicNs());
}

void Speaker::Callback(void* self, Uint8* stream, int bytes) {
    auto* speaker = static_cast<Speaker*>(self);
    speaker->timeline_->Fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)),
                             MonotonicNs());
}

}  // namespace frontend
