#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "clients/desktop/gui/sound/SoundTools.h"
#include "framework/controller/VelResources.h"

class QSoundEffect;
class QTemporaryDir;

namespace kestrion {

// Plays the window's sounds through Qt Multimedia. A machine without an audio output plays
// nothing and goes on as before: the first sound asked for looks for an output device once, and
// without one (or when a sound file cannot be read) the player stays silent for good, saying so
// in one log line. A program that fails or waits on a missing sound card at the first move is
// worse than one that is quiet.
class SoundPlayer {
public:
    // Where a skin file is (a plain file that overrides the packaged copy, or the copy).
    using SkinLookup = std::function<ResourceLocator(const std::string& name)>;

    explicit SoundPlayer(SkinLookup lookup);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts the sound, cutting off the same sound if it still plays; returns at once.
    void play(Sound sound);
    // Whether the player found no output (or no sounds) and plays nothing; false before the
    // first sound was asked for.
    bool isSilent() const { return state_ == State::SILENT; }

private:
    enum class State { UNTRIED, READY, SILENT };

    void prepare();
    // The file QSoundEffect reads: a plain file as it is, a packaged copy written out once.
    QString localFileOf(const ResourceLocator& locator);

    SkinLookup lookup_;
    State state_ = State::UNTRIED;
    // Made when the first packaged sound is written out, with the files in it.
    std::unique_ptr<QTemporaryDir> unpacked_;
    std::map<Sound, std::unique_ptr<QSoundEffect>> effects_;
};

}  // namespace kestrion
