// Readers of the blocks that fill a timeline: placing, changing and removing display records,
// frame actions, init actions, frame labels and sprites. Form: reader (movie, stream, block
// length), the movie being the root or the sprite being read; definitions go to the shared
// dictionary. Fixed fields cut off by the block end make the reader ignore the block; optional
// PlaceObject2 fields cut off are not applied.
#pragma once

struct yxInputStream;
struct yxMovie;

void readPlaceObject(yxMovie *movie, yxInputStream *stream, int length);
void readPlaceObject2(yxMovie *movie, yxInputStream *stream, int length);
void readRemoveObject(yxMovie *movie, yxInputStream *stream, int length);
void readRemoveObject2(yxMovie *movie, yxInputStream *stream, int length);
void readDoAction(yxMovie *movie, yxInputStream *stream, int length);
void readDoInitAction(yxMovie *movie, yxInputStream *stream, int length);
void readFrameLabel(yxMovie *movie, yxInputStream *stream, int length);
// Reads the sprite's own blocks (ShowFrame, the display-list blocks, DoAction, FrameLabel,
// StartSound and the stream sound blocks; every other nested block is skipped quietly) and stores
// the sprite under its id.
void readDefineSprite(yxMovie *movie, yxInputStream *stream, int length);
