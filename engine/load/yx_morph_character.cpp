// The morph character: type and destroy operation (play gives it its instantiate operation).
#include "yx_morph_character.h"

namespace {

void destroyMorphCharacter(yxCharacter *character) {
    yxMorphCharacter *c = static_cast<yxMorphCharacter *>(character);
    yxShape_destroy(c->startShape);
    yxShape_destroy(c->endShape);
    delete c;
}

} // namespace

yxMorphCharacter *yxMorphCharacter_new(yxShape *startShape, yxShape *endShape) {
    yxMorphCharacter *c = new yxMorphCharacter;
    c->type = CHARACTER_MORPHSHAPE;
    c->destroy = destroyMorphCharacter;
    c->startShape = startShape;
    c->endShape = endShape;
    return c;
}
