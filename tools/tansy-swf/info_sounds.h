// The sound part of `tansy-swf info`: the sound characters, then per timeline (the root and
// each sprite) its stream format and the frames with stream blocks or StartSound records.
#pragma once

struct LoadedMovie;

// Prints nothing for a movie without sounds, stream heads, stream blocks or StartSounds.
void printSounds(const LoadedMovie &loaded);
