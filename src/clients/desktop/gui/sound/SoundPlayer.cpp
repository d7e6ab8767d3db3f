#include "clients/desktop/gui/sound/SoundPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include "framework/KestrionException.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.sound.SoundPlayer");
    return logger;
}

// Below the other sounds of a desktop: a move sound is a tick, not an alarm.
constexpr double VOLUME = 0.6;

}  // namespace

SoundPlayer::SoundPlayer(SkinLookup lookup) : lookup_(std::move(lookup)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(Sound sound) {
    if (state_ == State::UNTRIED) prepare();
    if (state_ != State::READY) return;
    QSoundEffect& effect = *effects_.at(sound);
    effect.stop();
    effect.play();
}

void SoundPlayer::prepare() {
    state_ = State::SILENT;
    if (QMediaDevices::audioOutputs().isEmpty()) {
        log().info("No audio output device: the window plays no sounds.");
        return;
    }
    try {
        for (Sound sound : SoundTools::ALL_SOUNDS) {
            auto effect = std::make_unique<QSoundEffect>();
            effect->setSource(
                QUrl::fromLocalFile(localFileOf(lookup_(SoundTools::getFileName(sound)))));
            effect->setVolume(VOLUME);
            effects_[sound] = std::move(effect);
        }
    } catch (const KestrionException& e) {
        effects_.clear();
        log().warning(std::string("The window plays no sounds: ") + e.what());
        return;
    }
    state_ = State::READY;
}

QString SoundPlayer::localFileOf(const ResourceLocator& locator) {
    const QString path = QString::fromStdString(locator.getPath());
    if (locator.isPlainFile()) return path;
    if (unpacked_ == nullptr) unpacked_ = std::make_unique<QTemporaryDir>();
    if (!unpacked_->isValid()) {
        throw VelResourcesException("no temporary folder for the sound " + locator.getPath());
    }
    const QString file = unpacked_->filePath(QFileInfo(path).fileName());
    QFile out(file);
    const std::string bytes = locator.readBytes();
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw VelResourcesException("cannot write the sound " + file.toStdString());
    }
    return file;
}

}  // namespace kestrion
