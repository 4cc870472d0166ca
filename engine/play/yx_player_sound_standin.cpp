// A silent yxPlayer_mixSound for hosts to build against until the player owns a mixer: it adds
// nothing and leaves the count as asked. Removed when the player forwards to the mixer.
#include "yx_player.h"

int yxPlayer_mixSound(yxPlayer *player, int32_t *buffer, int *count) {
    (void)player;
    (void)buffer;
    (void)count;
    return 1;
}
