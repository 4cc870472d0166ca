// The interpreter: activation records with their value stacks, the run loop with its op budget,
// variable lookup and slash paths, locals, with, and calls of script and native functions.
// Calls and with bodies do not recurse in C++: they push a context that the same loop goes on
// with, so one budget covers a whole run. Native code that runs scripts itself starts a nested
// run loop with a fresh budget; nesting is bounded.
#pragma once

#include "yx_action.h"
#include "yx_action_object.h"

#include <memory>
#include <string>
#include <vector>

struct yxActionState;
struct yxPlayer;

// A local variable: an entry added to the property table of the object that was the target when
// it was defined (held, so a later SetTarget cannot make the removal miss or dangle).
struct yxLocal {
    yxActionObject *home = nullptr; // one reference
    std::string name;
};

// A try statement being run by a context: the op ranges of its bodies (try from tryStart to
// catchStart, catch to finallyStart, finally to end), the body running now, the stack depth at
// the Try op, and a thrown value that goes on once the finally body ends.
enum { TRY_IN_TRY = 0, TRY_IN_CATCH = 1, TRY_IN_FINALLY = 2 };

struct yxTryFrame {
    int region = 0; // index into the block's tries
    int tryStart = 0;
    int catchStart = 0;
    int finallyStart = 0;
    int end = 0;
    int phase = TRY_IN_TRY;
    size_t stackSize = 0;
    bool throwPending = false;
    yxActionValue thrown;
};

struct yxActionContext {
    yxActionContext *parent = nullptr; // the caller, or the context holding this with body
    yxPlayer *player = nullptr;
    yxActionState *state = nullptr;   // the player's script state, which natives make objects in
    std::vector<yxLocal> locals;      // defined here, in order; live in their home's table
    std::vector<yxActionValue> stack; // top at the back
    yxActionObject *target = nullptr; // one reference
    yxActionObject *superObject = nullptr;    // one reference
    yxActionObject *originalTarget = nullptr; // one reference
    yxActionRef action;                       // the block being run (kept alive while it runs)
    int pc = 0;
    int end = 0;
    int isConstructorCall = 0;
    std::string name;  // debug name
    int withDepth = 0; // above 0 exactly for with bodies
    int depth = 0;     // calls and with bodies between this context and its run's own
    int skipCount = 0;
    // A DefineFunction2 call's register file (shared by its with bodies); null: the player's
    // global registers.
    std::shared_ptr<std::vector<yxActionValue>> registers;
    bool thisSuppressed = false;   // "this" reads undefined (DefineFunction2's flag)
    std::vector<yxTryFrame> tries; // innermost last
};

// Contexts.
yxActionContext *yxActionContext_new(yxPlayer *player, yxActionObject *target);
// Replaces the object whose __proto__ supplies the super constructor (held by the context).
void yxActionContext_setSuperObject(yxActionContext *context, yxActionObject *superObject);
void yxActionContext_setAction(yxActionContext *context, yxActionRef action);
// Removes its locals from the target (last defined first), empties the stack (warning
// "destroying a non-empty stack" when values are left), releases the target.
void yxActionContext_destroy(yxActionContext *context);
// The parent becomes current and the old current is destroyed.
void yxActionContext_pop(yxActionContext **current);

// The stack.
void yx_push(yxActionContext *context, yxActionValue value);
yxActionValue yx_pop(yxActionContext *context);  // "blown stack!" and null when empty
yxActionValue yx_peek(yxActionContext *context); // a copy of the top, or "peeking at empty stack!"
// Pops and drops n values (n below 1: none); natives use it for arguments they do not read.
void yx_dropArguments(yxActionContext *context, int n);

// Runs each block of the chain in one top-level context for target.
void yx_runActions(yxPlayer *player, const std::vector<yxActionRef> &chain, yxActionObject *target);
// The run loop from *current. The chain of contexts below *current must end in a context
// without parent that the caller made (and destroys afterwards). The result is what the
// context the run finished in held on top of its stack, or null (also when the op budget ran
// out). When the run stops inside a call or with body (End, the budget), the contexts above
// the bottom one are popped, so *current names the caller's context again and nothing leaks.
// Each call is one run loop of the player, nested in those still running: at MAX_NESTED_RUNS
// the run does not happen ("script calls nested too deeply") and the result is null; likewise once
// the player's frame allowance is spent ("actions skipped after too many ops in one frame!", once
// per frame).
yxActionValue yx_runContext(yxPlayer *player, yxActionContext **current);

// Calls fn with this = thisObj and nargs arguments on the caller's stack. A script function's
// context becomes current (named name, when given) and runs as the loop goes on; a native runs
// at once and its result is pushed.
void yx_callFunction(yxActionObject *fn, yxActionObject *thisObj, yxActionContext **current,
                     yxActionObject *superObj, int nargs, int isConstructor,
                     const char *name = nullptr);

// Variables and paths. A name with '/' or ':' is a slash path; any other is a member of the
// target (read: then of the global object).
yxActionValue yx_getVariable(yxActionContext *context, const char *name);
void yx_setVariable(yxActionContext *context, const char *name, const yxActionValue &value);
// The same for an op's decoded name (null: the empty name), whose path check and hash were
// made when it was decoded.
yxActionValue yx_getVariable(yxActionContext *context, const yxOpNameData *name);
void yx_setVariable(yxActionContext *context, const yxOpNameData *name, const yxActionValue &value);
// "/a/b:x" from the root clip's object, "a/b:x" from the target; each segment before a '/' that
// names an object member moves there. The last segment is a member ("x", ":x") or "X:Y". A path
// that ends with '/' (or is empty) names the object reached.
yxActionValue getSlashPath(yxActionContext *context, const char *path);
// Writes member Y ("X:Y", ":Y") at the end of the path; without ':' in the last segment the
// warning "setSlashPath found no :" and nothing is written.
void setSlashPath(yxActionContext *context, const char *path, const yxActionValue &value);
// In a call or with body: an entry at the head of the target's table that hides the member of
// that name until the context ends. In a top-level run: a member write on the target.
void yx_defineLocal(yxActionContext *context, const char *name, const yxActionValue &value);
// Enters a with body of n ops (those after the current pc) on the value's object. The current
// context goes on after the body; a value that gives no object skips the body.
void yx_enterWith(yxActionContext **current, const yxActionValue &value, int n);
// ActionReturn: leaves the current call or with body with the value on top of its stack (the
// target for a constructor call), pushing it onto the context that goes on. In a context
// without parent it ends the run with that value.
void yx_return(yxActionContext **current);

// Register r of the context's file (a DefineFunction2 call's, else the global ones), or null
// when the file has no such register.
yxActionValue *yx_register(yxActionContext *context, int r);
// Sets up a DefineFunction2 call's context: pops its nargs arguments from the caller, makes its
// register file, preloads and defines what its flags ask for.
void yx_enterFunction2(yxFunctionObject *fn, yxActionContext *caller, yxActionContext *callee,
                       yxActionObject *thisObj, int nargs);

// Exceptions. yx_enterTry starts the try statement of a Try op just run (the region at index
// regionIndex of the context's block). yx_throw hands the value to the innermost try of the
// current context, or of the contexts below it (those above are left, without results); at a
// context without parent and no try that takes it, the block ends there with the warning
// "uncaught exception: <value>". yx_passTryBoundaries moves the current context on where its pc
// has reached the end of a try or catch body (to the finally body) or of a finally body (the
// statement ends, and a pending throw goes on), and drops the statements a branch has left;
// true when it changed the current context or its pc.
void yx_enterTry(yxActionContext **current, int regionIndex);
void yx_throw(yxActionContext **current, yxActionValue value);
bool yx_passTryBoundaries(yxActionContext **current);

// Runs one op on the current context.
void yx_dispatchAction(yxPlayer *player, yxActionContext **current, const yxActionOp &op);
