// The shape character: type and destroy operation (play gives it its instantiate operation).
#include "yx_shape_character.h"

namespace {

void destroyShapeCharacter(yxCharacter *character) {
    yxShapeCharacter *c = static_cast<yxShapeCharacter *>(character);
    yxShape_destroy(c->shape);
    delete c;
}

} // namespace

yxShapeCharacter *yxShapeCharacter_new(yxShape *shape) {
    yxShapeCharacter *c = new yxShapeCharacter;
    c->type = CHARACTER_SHAPE;
    c->destroy = destroyShapeCharacter;
    c->shape = shape;
    return c;
}
