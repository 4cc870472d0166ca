/*
 * Turns a release of any mouse button over the label into clicked().
 */
#include "my_button.h"

My_Button::My_Button(QWidget *parent) : QLabel(parent) {}

void My_Button::mouseReleaseEvent(QMouseEvent *) { emit clicked(); }
