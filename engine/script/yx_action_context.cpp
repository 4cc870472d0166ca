// Activation records and their value stacks.
#include "yx_interpreter.h"

#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_player.h"

yxActionContext *yxActionContext_new(yxPlayer *player, yxActionObject *target) {
    auto *context = new yxActionContext{};
    context->player = player;
    context->state = player ? player->script : nullptr;
    context->target = target;
    context->originalTarget = target;
    yxActionObject_retain(target);
    yxActionObject_retain(target);
    yxActionContext_setSuperObject(context, target ? target->proto : nullptr);
    return context;
}

void yxActionContext_setSuperObject(yxActionContext *context, yxActionObject *superObject) {
    // Held: a script may cut the prototype chain that supplied it while the context runs.
    yxActionObject_retain(superObject);
    yxActionObject_release(context->superObject);
    context->superObject = superObject;
}

void yxActionContext_setAction(yxActionContext *context, yxActionRef action) {
    context->end = action ? static_cast<int>(action->ops.size()) : 0;
    // Try statements belong to the block they were entered in.
    context->tries.clear();
    context->action = std::move(action);
    context->pc = 0;
}

void yxActionContext_destroy(yxActionContext *context) {
    if (!context) return;
    // Last defined first: a name defined twice is removed from the head of its bucket each time,
    // so whatever it hid comes back in order.
    for (auto it = context->locals.rbegin(); it != context->locals.rend(); ++it) {
        if (it->home) yxPropertyTable_remove(&it->home->properties, it->name.c_str());
        yxActionObject_release(it->home);
    }
    context->locals.clear();
    if (!context->stack.empty()) yx_warning("destroying a non-empty stack");
    context->stack.clear();
    yxActionObject_release(context->target);
    yxActionObject_release(context->originalTarget);
    yxActionObject_release(context->superObject);
    delete context;
}

void yxActionContext_pop(yxActionContext **current) {
    yxActionContext *context = *current;
    if (!context) {
        yx_warning("popped empty context");
        return;
    }
    *current = context->parent;
    yxActionContext_destroy(context);
}

void yx_push(yxActionContext *context, yxActionValue value) {
    if (!context) return;
    if (context->stack.size() >= static_cast<size_t>(MAX_STACK)) {
        yx_warning("stack overflow");
        return;
    }
    context->stack.push_back(std::move(value));
}

yxActionValue yx_pop(yxActionContext *context) {
    if (!context || context->stack.empty()) {
        yx_warning("blown stack!");
        return yxActionValue_null();
    }
    yxActionValue top = std::move(context->stack.back());
    context->stack.pop_back();
    return top;
}

void yx_dropArguments(yxActionContext *context, int n) {
    for (int i = 0; i < n; i++)
        yx_pop(context);
}

yxActionValue yx_peek(yxActionContext *context) {
    if (!context || context->stack.empty()) {
        yx_warning("peeking at empty stack!");
        return yxActionValue_null();
    }
    return context->stack.back();
}
