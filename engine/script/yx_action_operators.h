// The operators scripts compute with: two-operand operators take b (popped second) and a (the
// top); the fused operators take the one popped value x and the constant carried by the op.
#pragma once

#include "yx_action_value.h"

// SWF 4 arithmetic and comparisons.
yxActionValue yxOperator_add(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_subtract(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_multiply(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_divide(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_equals(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_less(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_stringEquals(yxActionContext *c, const yxActionValue &b,
                                      const yxActionValue &a);
yxActionValue yxOperator_stringLess(yxActionContext *c, const yxActionValue &b,
                                    const yxActionValue &a);
yxActionValue yxOperator_and(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_or(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_not(const yxActionValue &a);
// SWF 5 and later.
yxActionValue yxOperator_add2(yxActionContext *c, const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_equals2(yxActionContext *c, const yxActionValue &b,
                                 const yxActionValue &a);
yxActionValue yxOperator_strictEquals(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_less2(yxActionContext *c, const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_greater(yxActionContext *c, const yxActionValue &b,
                                 const yxActionValue &a);
yxActionValue yxOperator_modulo(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitAnd(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitOr(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitXor(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitLShift(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitRShift(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_bitURShift(const yxActionValue &b, const yxActionValue &a);
yxActionValue yxOperator_toInteger(const yxActionValue &a);
yxActionValue yxOperator_toNumber(const yxActionValue &a);

// Fused operators (x the popped value, k the op's constant operand). code is the fused op code
// (ACTION_EQUALS2_I ... ACTION_BITRSHIFT_I, see yx_action.h).
yxActionValue yxOperator_fused(yxActionContext *c, int code, const yxActionValue &x,
                               const yxActionValue &k);
