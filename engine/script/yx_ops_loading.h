// Loading from scripts: GetURL and GetURL2 into levels and clips (loadMovie, loadMovieNum,
// loadVariables, loadVariablesNum, and their unloading with an empty URL), and the MovieClip
// methods loadMovie, loadVariables and unloadMovie. Each only asks the player, which loads
// before the next frame step (yx_movie_loads.h).
#pragma once

#include <string>

struct yxActionContext;
struct yxActionValue;
struct yxClassObject;

// GetURL2's method byte: the target is a clip path, and the URL is a variables file.
enum { GETURL2_LOAD_TARGET = 0x40, GETURL2_LOAD_VARIABLES = 0x80 };

// GetURL (flags 0) and GetURL2: a "_levelN" target loads the level; with GETURL2_LOAD_TARGET
// any other target is a clip (a path, or the clip object itself); anything else would open a
// browser window and is refused with a warning.
void yx_getUrl(yxActionContext *context, const std::string &url, yxActionValue target, int flags);
// MovieClip.prototype.loadMovie, loadVariables and unloadMovie.
void yx_addLoadingMethods(yxClassObject *proto);
