// A silent stand-in for the viewer's sound output: it plays nothing and says it has no device.
#include "flash_sound.h"

struct FlashSound::Impl {};

FlashSound::FlashSound(QObject *parent) : QObject(parent) {}
FlashSound::~FlashSound() = default;
void FlashSound::setPlayer(yxPlayer *) {}
bool FlashSound::start() { return false; }
void FlashSound::setPaused(bool) {}
void FlashSound::stop() {}
int64_t FlashSound::framesDelivered() const { return 0; }
bool FlashSound::hasDevice() const { return false; }
