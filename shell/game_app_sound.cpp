// The game's effects and music, their levels, and the sound engine's start and end.
#include <new>

#include "shell/game_app.h"
#include "sound/sound_manager.h"

namespace shell {

namespace {

struct EffectFile {
    std::int32_t key;
    std::int32_t offset;  // of its image in sfx.dat
};

// In the order they are loaded.
constexpr EffectFile EFFECT_FILES[] = {
    {SOUND_REMOVE, 284},    {SOUND_BLAST, 2764},  {SOUND_SELECT, 10750},
    {SOUND_CRYSTAL, 13740}, {SOUND_CLICK, 35478},
};

constexpr std::int32_t RATE_22050 = 1;
constexpr std::int32_t LEVEL_COUNT = 6;

// A level outside 0 to 5 comes only from a settings file the game did not write.
std::int32_t nearest_level(std::int32_t level) {
    return level < 0 ? 0 : (level >= LEVEL_COUNT ? LEVEL_COUNT - 1 : level);
}

}  // namespace

void GameApp::open_sound() {
    // Without an output the game runs silent: the result is not looked at.
    sound_.reset(new (std::nothrow) sound::SoundManager());
    if (sound_ != nullptr) {
        sound_->open_audio(RATE_22050, 1);
        sound_->master_volume = sound::MAX_VOLUME;
    }
    music_voice_ = 0;
}

void GameApp::load_effects() {
    for (const EffectFile& effect : EFFECT_FILES) {
        if (sound_ != nullptr) {
            sound_->load_sound(u"sfx.dat", effect.offset, effect.key, 1);
        }
    }
}

void GameApp::close_sound() {
    stop_music();
    if (sound_ != nullptr) {
        sound_->unload_all_sounds();
        sound_->close_output();  // the mixer thread ends before anything else is released
        sound_.reset();
    }
}

void GameApp::play_effect(std::int32_t key) {
    if (effects_muted_ == 0 && sound_ != nullptr) {
        sound_->play_sound(key);
    }
}

void GameApp::start_music() {
    if (sound_ == nullptr) {
        return;
    }
    sound_->load_sound(u"music.dat", 0, MUSIC_KEY, 0);
    sound_->set_sound_loop(MUSIC_KEY, 1);
    // Everything is silent while the new voice still has the loaded sound's own volume.
    sound_->master_volume = 0;
    music_voice_ = sound_->play_sound(MUSIC_KEY);
    sound_->set_voice_volume(music_voice_, music_volume_);
    sound_->master_volume = sound::MAX_VOLUME;
}

void GameApp::stop_music() {
    if (sound_ != nullptr) {
        sound_->unload_sound(MUSIC_KEY);
    }
}

// A level outside 0 to 5 plays at the nearest level's volume; only level 0 itself mutes.
void GameApp::set_sound_level(std::int32_t level) {
    effects_muted_ = level == 0 ? 1 : 0;
    for (const EffectFile& effect : EFFECT_FILES) {
        if (sound_ != nullptr) {
            sound_->set_sound_volume(effect.key, LEVEL_VOLUMES[nearest_level(level)]);
        }
    }
}

void GameApp::set_music_level(std::int32_t level) {
    music_volume_ = LEVEL_VOLUMES[nearest_level(level)];
    // Heard at once on the playing music; level 0 keeps it playing, silently.
    if (sound_ != nullptr) {
        sound_->set_voice_volume(music_voice_, music_volume_);
    }
}

}  // namespace shell
