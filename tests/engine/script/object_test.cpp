// Script objects: reference counting and destruction, prototype chains (also looping ones), the
// class operations, function objects and their prototypes, arrays and strings, the globals and
// the heap that frees what cycles leave when a player goes.
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_action_reader.h"
#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_player.h"
#include "yx_string_object.h"

#include "action_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }
yxActionValue str(const char *s) { return yxActionValue_string(s); }

// An object that reports its destruction.
struct Probe : yxActionObject {
    // Points at a bool of the test, which the destructor writes to. That bool must therefore
    // outlive the probe, also where the probe dies with its player's state rather than by a
    // release.
    bool *destroyed;
    explicit Probe(bool *flag) : destroyed(flag) { *flag = false; }
    ~Probe() override { *destroyed = true; }
};

// A probe comes from plain new, so it has to be initialised here to get its count, its prototype
// and its place in the state's heap. The caller owns the one reference it starts with. With a null
// state the probe joins no heap and lives by its count alone.
Probe *newProbe(yxActionState *state, bool *flag) {
    auto *p = new Probe(flag);
    yxActionObject_init(state, p, yx_rootPrototype(state), yx_rootPrototype(state));
    return p;
}

// Reads without a context, which is enough for ordinary members, "__proto__" and "this". A name
// that depends on the player, such as "_global", gives undefined this way.
yxActionValue get(yxActionObject *o, const char *name) {
    return yxActionObject_getMember(nullptr, o, name);
}

void set(yxActionObject *o, const char *name, const yxActionValue &v) {
    yxActionObject_setMember(nullptr, o, name, v);
}

// Uses EXPECT and not ASSERT, since a gtest ASSERT can't be used in a function that returns a
// value. After a type mismatch the number returned means nothing; the failure printed with the
// member's name is the one to read.
int32_t intMember(yxActionObject *o, const char *name) {
    yxActionValue v = get(o, name);
    EXPECT_EQ(v.type, VALUE_INTEGER) << name;
    return v.integer;
}

// The two members are stored differently on purpose: the prototype is shared, so the test keeps
// its own reference, while the value is adopted, so the object ends up as its sole owner.
TEST(ObjectRefcount, ReleasingTheLastReferenceDestroysAndReleasesWhatItHolds) {
    ScriptState state;
    bool protoGone = false, valueGone = false, objectGone = false;
    Probe *proto = newProbe(state.script(), &protoGone);
    Probe *value = newProbe(state.script(), &valueGone);
    Probe *object = newProbe(state.script(), &objectGone);
    set(object, "__proto__", yxActionValue_object(proto));
    set(object, "v", yxActionValue_adoptObject(value));
    // One reference is the test's and one is the object's link to its prototype. The value needs
    // no release here, because adoptObject handed the test's reference over to the property.
    EXPECT_EQ(proto->refcount, 2);
    // The count goes from 1 to 0: the object is destroyed, its property lets go of the value,
    // which dies too, and the prototype drops from 2 to 1.
    yxActionObject_release(object);
    EXPECT_TRUE(objectGone);
    EXPECT_TRUE(valueGone);
    EXPECT_FALSE(protoGone);
    EXPECT_EQ(proto->refcount, 1);
    yxActionObject_release(proto);
    EXPECT_TRUE(protoGone);
}

TEST(ObjectRefcount, PermanentObjectsAreNeverCounted) {
    ScriptState state;
    yxActionObject *root = yx_rootPrototype(state.script());
    // A count of -1 marks an object that is never counted. The checks below rely on it, so the
    // test stops here if the root prototype has any other count.
    ASSERT_EQ(root->refcount, -1);
    yxActionObject_retain(root);
    yxActionObject_release(root);
    // One release more than there were retains: on a counted object this would be one too many,
    // here the count has to stay at -1.
    yxActionObject_release(root);
    EXPECT_EQ(root->refcount, -1);
    // Both calls accept null and do nothing, so callers need no check of their own.
    yxActionObject_retain(nullptr);
    yxActionObject_release(nullptr);
}

TEST(ObjectRefcount, RetainAndReleaseAreLogged) {
    // mkstemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char path[] = "/tmp/object_test_log_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Just the unique name is wanted: the log is opened by its path on the next line.
    close(fd);
    ASSERT_EQ(yx_openLogAt(path), 1);
    yx_setLogging(true);
    // No ScriptState is needed here: an object made with a null state is still counted, and its
    // retains and releases are logged like any other.
    yxActionObject *o = yxActionObject_new(nullptr);
    yxActionObject_retain(o);
    // Set by hand to a count no real object of this test reaches. The release that follows has to
    // report it as bad and still count down, from 1100 to 1099.
    o->refcount = 1100;
    yxActionObject_release(o);
    // Puts the true count back, so the next release reaches 0 and destroys the object instead of
    // leaking it.
    o->refcount = 1;
    yxActionObject_release(o);
    yx_setLogging(false);
    // The log is closed before it is read back, so nothing written to it can still be waiting in a
    // buffer.
    yx_closeLog();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The text is in memory by now, so the file can go before the checks that print it on failure.
    std::remove(path);
    const std::string log = text.str();
    EXPECT_NE(log.find(" retain (2)\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" BAD REFCOUNT\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" release (1099)\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" release (0)\n"), std::string::npos) << log;
}

TEST(ObjectMembers, GenericReadSpecialNamesAndTheChain) {
    ScriptState state;
    yxActionObject *root = yx_rootPrototype(state.script());
    // The root ends the chain. Its "__proto__" reads as null, which differs from the undefined
    // that a missing member gives.
    EXPECT_EQ(get(root, "__proto__").type, VALUE_NULL);
    yxActionObject *parent = yxActionObject_new(state.script());
    yxActionObject *child = yxActionObject_new(state.script());
    set(child, "__PROTO__", yxActionValue_object(parent));
    set(parent, "shared", integer(7));
    set(child, "shared", yxActionValue_undefined()); // undefined: looked up further
    // Two rules in one read: names match in any case, and the child's own "shared" is skipped
    // because it holds undefined, so the parent's 7 is found.
    EXPECT_EQ(intMember(child, "SHARED"), 7);
    // "this" is a special name that gives the object itself, again in any case; nothing is stored
    // under it.
    yxActionValue self = get(child, "This");
    EXPECT_EQ(self.object, child);
    EXPECT_EQ(get(child, "__proto__").object, parent);
    EXPECT_EQ(get(child, "missing").type, VALUE_UNDEFINED);
    // _global needs a context (it names the context's player's global object).
    EXPECT_EQ(get(child, "_global").type, VALUE_UNDEFINED);
    {
        // The holder gives a context that belongs to the player, and the read finds the global
        // object through it. The same name read without a context gave undefined just above.
        ContextHolder context(state.player(), child);
        yxActionValue g = yxActionObject_getMember(context.get(), child, "_global");
        EXPECT_EQ(g.object, state.global());
    }
    // A null object and a null name both read as undefined, and the write to a null object below
    // is dropped without harm.
    EXPECT_EQ(get(nullptr, "x").type, VALUE_UNDEFINED);
    EXPECT_EQ(get(child, nullptr).type, VALUE_UNDEFINED);
    set(nullptr, "x", integer(1));
    yxActionObject_release(child);
    yxActionObject_release(parent);
}

TEST(ObjectMembers, WritingProtoTakesObjectsStringsOrNothing) {
    ScriptState state;
    yxActionObject *o = yxActionObject_new(state.script());
    set(o, "__proto__", str("abc"));
    // A string can't be a prototype itself, so the write wraps it in a String object and links
    // that. The test stops if the cast fails, as the length read below depends on it.
    ASSERT_NE(yxString_cast(o->proto), nullptr);
    EXPECT_EQ(intMember(o, "length"), 3); // the String class's read, inherited along the chain
    set(o, "__proto__", integer(5));
    // A number is neither an object nor a string, so the link is cleared rather than left at the
    // old String object.
    EXPECT_EQ(o->proto, nullptr);
    yxActionObject_release(o);
}

// A class descriptor whose read gives "custom" for every name.
yxActionValue customRead(yxActionContext *, yxActionObject *, const char *) {
    return str("custom");
}

// The order of the steps is the test: the first read finds the custom operation through the chain
// and stores it in the object, and just then is the chain changed. Without that first read, the
// second would find the root's operation.
TEST(ObjectMembers, ClassOperationsAreFoundOnceAndCached) {
    ScriptState state;
    yxClassObject *custom = yxActionObject_newClass(state.script());
    custom->classGetMemberOp = customRead;
    yxActionObject *o = yxActionObject_new(state.script());
    set(o, "__proto__", yxActionValue_object(custom));
    // No object on the chain has a member "x", so this text can come from customRead alone.
    EXPECT_STREQ(get(o, "x").string, "custom");
    set(o, "__proto__", yxActionValue_object(yx_rootPrototype(state.script())));
    EXPECT_STREQ(get(o, "x").string, "custom"); // the cache is never cleared
    yxActionObject_release(o);
}

TEST(ObjectMembers, AnObjectWithoutAClassReadsUndefinedAndDropsWrites) {
    ScriptState state;
    WarningLog log;
    yxActionObject *o = yxActionObject_new(state.script());
    // Writes the link through the generic operation directly. Going through set would look up the
    // class while the chain still ends at the root, and the operation found would be kept, so the
    // later write would succeed.
    yxActionObject_genericSet(nullptr, o, "__proto__", yxActionValue_null());
    EXPECT_EQ(get(o, "x").type, VALUE_UNDEFINED);
    set(o, "x", integer(1));
    // Looks in the table itself: a read through get would give undefined whether or not the write
    // had been dropped.
    EXPECT_EQ(yxPropertyTable_lookup(&o->properties, "x"), nullptr);
    // One warning comes from the read and one from the write.
    EXPECT_EQ(log.count("object has no class!"), 2);
    yxActionObject_release(o);
}

// Scripts can make a chain loop by writing __proto__: reads, class searches and instance tests
// still end, as "not found".
TEST(ObjectChains, ALoopingChainEnds) {
    ScriptState state;
    WarningLog log;
    yxActionObject *a = yxActionObject_new(state.script());
    yxActionObject *b = yxActionObject_new(state.script());
    set(b, "found", integer(3));
    // Read once while the chains still end at the root: the read operations are cached.
    get(a, "x");
    get(b, "x");
    set(a, "__proto__", yxActionValue_object(b));
    set(b, "__proto__", yxActionValue_object(a));
    // "found" is a member of b, one step along the loop from a.
    EXPECT_EQ(intMember(a, "found"), 3);
    // A name that nobody has would be followed round a, b, a, b without end; the walk is cut off
    // and the answer is undefined.
    EXPECT_EQ(get(a, "missing").type, VALUE_UNDEFINED);
    // The instance test walks the same loop looking for a class that isn't on it, so it too
    // depends on a bound.
    EXPECT_FALSE(yxActionObject_isInstance(a, yx_stringPrototype(state.script())));
    // A fresh object on the loop has no class on its chain.
    yxActionObject *c = yxActionObject_new(state.script());
    // The generic write keeps c without any cached operation, unlike a and b, which were read
    // beforehand. Its first read must therefore search the loop for a class.
    yxActionObject_genericSet(nullptr, c, "__proto__", yxActionValue_object(a));
    // Though b does hold "found", c can't reach it: with no class found there is no read operation
    // to do the lookup.
    EXPECT_EQ(get(c, "found").type, VALUE_UNDEFINED);
    // Just the read of c warns. The reads of a and b used their cached operations and did not
    // search for a class.
    EXPECT_EQ(log.count("object has no class!"), 1);
    // The loop (a and b hold each other) is freed with the player's heap.
    yxActionObject_release(a);
    // After the releases a and b are each still held by the other's "__proto__", with a count of
    // 1. Counting can't free them.
    yxActionObject_release(b);
    yxActionObject_release(c);
}

TEST(ObjectChains, ALongChainIsWalkedBoundedly) {
    ScriptState state;
    WarningLog log;
    // Taken before the test makes anything, so that the last check can compare against it and find
    // a single leaked link.
    const int made = state.script()->heap.nObjects; // the globals and their natives
    yxActionObject *bottom = yxActionObject_new(state.script());
    set(bottom, "deep", integer(1));
    yxActionObject *top = bottom;
    // Each new object adopts the previous top, so each link is owned by the one above it and the
    // last top owns the whole chain. The "__proto__" write itself works at any length, since a new
    // object's own chain still ends at the root.
    for (int i = 0; i < 100000; i++) {
        yxActionObject *o = yxActionObject_new(state.script());
        set(o, "__proto__", yxActionValue_adoptObject(top));
        top = o;
    }
    // The root is beyond the walk: no class is found, and nothing is read.
    EXPECT_EQ(get(top, "deep").type, VALUE_UNDEFINED);
    // The warning comes from the read alone; building the chain gave none.
    EXPECT_EQ(log.count("object has no class!"), 1);
    // The counter-example: from one step above the bottom the same member is read normally, so it
    // was the length of the chain that hid it and not the member.
    yxActionObject *shallow = yxActionObject_new(state.script());
    set(shallow, "__proto__", yxActionValue_object(bottom));
    EXPECT_EQ(intMember(shallow, "deep"), 1);
    yxActionObject_release(shallow);
    yxActionObject_release(top); // the whole chain goes without one nested call per link

    // The same for a list linked through properties: head.next.next...
    yxActionObject *head = yxActionObject_new(state.script());
    for (int i = 0; i < 100000; i++) {
        yxActionObject *node = yxActionObject_new(state.script());
        set(node, "next", yxActionValue_adoptObject(head));
        head = node;
    }
    // The test's single reference to a list of 100,001 nodes. Freeing it by plain recursion would
    // nest a call for each node and could exhaust the stack.
    yxActionObject_release(head);
    // The two chains and the shallow object come to 200,003 objects, and the heap has to be back
    // at the count it had before them.
    EXPECT_EQ(state.script()->heap.nObjects, made) << "both chains were freed";
}

TEST(ObjectChains, IsInstance) {
    ScriptState state;
    yxClassObject *cls = yxActionObject_newClass(state.script());
    yxActionObject *made = yxActionObject_new(state.script());
    // Set directly, while the prototype chain still leads to the root. This separates the test by
    // class link from the test by chain.
    made->classLink = cls; // made for the class, whatever its chain says now
    yxActionObject *derived = yxActionObject_new(state.script());
    set(derived, "__proto__", yxActionValue_object(cls));
    yxActionObject *other = yxActionObject_new(state.script());
    // The four cases in turn: the class itself, an object linked to it, an object with it on its
    // chain, and an object that has neither. The null class after them matches nothing.
    EXPECT_TRUE(yxActionObject_isInstance(cls, cls));
    EXPECT_TRUE(yxActionObject_isInstance(made, cls));
    EXPECT_TRUE(yxActionObject_isInstance(derived, cls));
    EXPECT_FALSE(yxActionObject_isInstance(other, cls));
    EXPECT_FALSE(yxActionObject_isInstance(other, nullptr));
    for (yxActionObject *o : {made, derived, other})
        yxActionObject_release(o);
}

TEST(FunctionObjects, PrototypeIsMadeOnceWithItsConstructor) {
    ScriptState state;
    // The null body and empty parameter list are enough, as the function is never called; just its
    // "prototype" member matters here.
    yxFunctionObject *f = yxActionObject_newScriptFunction(state.script(), nullptr, 0, {});
    // The prototype does not exist until it is asked for. This read makes it, and the next one, in
    // another case, has to give the same object and not a second one.
    yxActionValue first = get(f, "prototype");
    yxActionValue second = get(f, "PROTOTYPE");
    ASSERT_EQ(first.type, VALUE_OBJECT);
    EXPECT_EQ(first.object, second.object);
    yxActionValue constructor = get(first.object, "constructor");
    // The way back from the prototype is typed as a function and not as a plain object, so a
    // script can call what it reads from "constructor".
    EXPECT_EQ(constructor.type, VALUE_FUNCTION);
    EXPECT_EQ(constructor.object, f);
    const yxProperty *p = yxPropertyTable_lookup(&first.object->properties, "constructor");
    // The flags explain the next check: "constructor" is in the table, but being hidden from
    // enumeration it leaves the list of names empty.
    EXPECT_EQ(p->flags, PROP_READONLY | PROP_DONTENUM);
    EXPECT_TRUE(yxActionObject_enumerableNames(first.object).empty());
    // The function and its prototype hold each other, so this gives up the test's reference
    // without freeing them; they go with the player's heap.
    yxActionObject_release(f);
}

TEST(FunctionObjects, AssignedPrototypes) {
    ScriptState state;
    // Nothing has read this function's "prototype" yet, so the assignment below meets a function
    // that has none. The second half of the test covers the other case.
    yxFunctionObject *fresh = yxActionObject_newNativeFunction(state.script(), nullptr, 0);
    yxActionObject *given = yxActionObject_new(state.script());
    set(fresh, "prototype", yxActionValue_object(given));
    EXPECT_EQ(get(given, "constructor").object, fresh);   // it had none: the given one gets one
    set(fresh, "prototype", yxActionValue_object(given)); // the same again: still alive
    EXPECT_EQ(yxActionObject_prototypeOf(fresh), given);
    // Assigning the same prototype twice must leave a single "constructor" entry, with no second
    // one linked behind it.
    EXPECT_EQ(yxPropertyTable_lookup(&given->properties, "constructor")->next, nullptr);

    yxFunctionObject *used = yxActionObject_newNativeFunction(state.script(), nullptr, 0);
    // Called for its effect: it makes the default prototype, so that the assignment below replaces
    // one instead of supplying the first.
    yxActionObject_prototypeOf(used);
    yxActionObject *replacement = yxActionObject_new(state.script());
    set(used, "prototype", yxActionValue_object(replacement));
    EXPECT_EQ(yxActionObject_prototypeOf(used), replacement);
    // A replacement is taken as it is and gets no "constructor", unlike the first prototype given
    // to the fresh function.
    EXPECT_EQ(yxPropertyTable_lookup(&replacement->properties, "constructor"), nullptr);
    // The casts give the list one element type; C++ can't deduce it from a mix of function and
    // object pointers.
    for (yxActionObject *o : {static_cast<yxActionObject *>(fresh), given,
                              static_cast<yxActionObject *>(used), replacement})
        yxActionObject_release(o);
}

// An object whose chain passes through a function reaches the function prototype's operations;
// "prototype" of that object is an ordinary member.
TEST(FunctionObjects, PrototypeOfANonFunctionIsAnOrdinaryMember) {
    ScriptState state;
    yxFunctionObject *f = yxActionObject_newNativeFunction(state.script(), nullptr, 0);
    yxActionObject *o = yxActionObject_new(state.script());
    // The generic write avoids a class lookup while o still hangs from the root, which would cache
    // the root's operations. The first lookup then runs along o, f and the function prototype.
    yxActionObject_genericSet(nullptr, o, "__proto__", yxActionValue_object(f));
    set(o, "prototype", integer(5));
    EXPECT_EQ(intMember(o, "prototype"), 5);
    // The write has to land in o: the function on its chain still has no prototype, neither the 5
    // nor a newly made one.
    EXPECT_EQ(f->prototype, nullptr);
    yxActionObject_release(o);
    yxActionObject_release(f);
}

yxActionValue nativeNothing(yxActionObject *, yxActionContext *, int) {
    // The tests that use this need a native function to store or register; the result does not
    // matter to them.
    return yxActionValue_null();
}

TEST(FunctionObjects, FindFunctionAndScriptBody) {
    ScriptState state;
    yxActionObject *o = yxActionObject_new(state.script());
    yxActionObject_addNative(o, "native", nativeNothing, 0);
    set(o, "number", integer(1));
    yxActionRef body = std::make_shared<yxAction>();
    yxFunctionObject *script = yxActionObject_newScriptFunction(state.script(), body, 0, {});
    set(o, "script", yxActionValue_adoptObject(script));
    // Names are matched in any case here too. The function comes back with a reference of its own
    // for the caller.
    yxFunctionObject *found = yxActionObject_findFunction(o, "SCRIPT");
    ASSERT_EQ(found, script);
    // One reference is the property's, which adopted the test's, and one is what findFunction
    // returned. That second one is why each function found is released below.
    EXPECT_EQ(script->refcount, 2);
    EXPECT_EQ(yxActionObject_scriptBody(found), body);
    yxActionObject_release(found);
    yxFunctionObject *native = yxActionObject_findFunction(o, "native");
    ASSERT_NE(native, nullptr);
    // A native function has no actions to run, so asking for its script body gives null, as it
    // does for an object that is no function at all.
    EXPECT_EQ(yxActionObject_scriptBody(native), nullptr);
    yxActionObject_release(native);
    // A member that exists but isn't a function counts as not found, and there is nothing to
    // release.
    EXPECT_EQ(yxActionObject_findFunction(o, "number"), nullptr);
    EXPECT_EQ(yxActionObject_scriptBody(o), nullptr);
    const yxProperty *p = yxPropertyTable_lookup(&o->properties, "native");
    // addNative marks its functions as read-only, permanent and hidden from enumeration, whatever
    // object they are added to.
    EXPECT_EQ(p->flags, PROP_READONLY | PROP_PERMANENT | PROP_DONTENUM);
    yxActionObject_release(o);
}

// toString() { return "from script"; } called from native code runs to completion.
TEST(FunctionObjects, CallMethodRunsAScriptFunction) {
    ScriptState state;
    ActionWriter code;
    code.pushString("from script").op(ACTION_RETURN);
    // The writer's bytes go through the real decoder, so the call below runs actions in the form
    // the interpreter gets them from a movie.
    yxActionRef body = decodeAction(state.script(), nullptr, code.bytes().data(), code.size());
    yxActionObject *o = yxActionObject_new(state.script());
    set(o, "toString",
        yxActionValue_adoptObject(yxActionObject_newScriptFunction(state.script(), body, 0, {})));
    yxActionValue r = yxActionObject_callMethod(state.player(), o, "toString", 0, nullptr);
    ASSERT_EQ(r.type, VALUE_STRING);
    EXPECT_STREQ(r.string, "from script");
    ContextHolder context(state.player(), o);
    // Converting the object to text calls the same toString method, so the script function decides
    // the result here as well.
    EXPECT_EQ(yxActionValue_toString(context.get(), yxActionValue_object(o)), "from script");
    // Calling a method that isn't there gives null and not the undefined that reading a missing
    // member gives.
    EXPECT_EQ(yxActionObject_callMethod(state.player(), o, "missing", 0, nullptr).type, VALUE_NULL);
    yxActionObject_release(o);
}

// The arguments reach the function first argument first: f(a, b) returns a - b.
TEST(FunctionObjects, CallMethodPassesArgumentsInOrder) {
    ScriptState state;
    ActionWriter code;
    // Leaves the value of a below the value of b on the stack. The subtraction takes b away from
    // a, and the result is what the function returns.
    code.pushString("a").op(ACTION_GETVARIABLE).pushString("b").op(ACTION_GETVARIABLE);
    code.op(ACTION_SUBTRACT).op(ACTION_RETURN);
    yxActionRef body = decodeAction(state.script(), nullptr, code.bytes().data(), code.size());
    yxActionObject *o = yxActionObject_new(state.script());
    set(o, "f",
        yxActionValue_adoptObject(
            yxActionObject_newScriptFunction(state.script(), body, 2, {"a", "b"})));
    const yxActionValue args[] = {integer(10), integer(3)};
    yxActionValue r = yxActionObject_callMethod(state.player(), o, "f", 2, args);
    // 10 - 3 = 7. Subtraction is used because it shows the order: with the arguments swapped the
    // result would be -7.
    EXPECT_EQ(yxActionValue_toNumber(r), 7.0);
    yxActionObject_release(o);
}

// A native toString that converts its own object calls itself through callMethod without any
// run loop in between; the nesting is bounded all the same.
yxActionValue selfText(yxActionObject *self, yxActionContext *context, int) {
    // Converting self to text looks up its toString, which is this function, so each call enters
    // the next and nothing here ends the recursion. The limit has to come from callMethod.
    return yxActionValue_string(yxActionValue_toString(context, yxActionValue_object(self)));
}

TEST(FunctionObjects, CallMethodNestingIsBoundedWithoutScripts) {
    ScriptState state;
    WarningLog log;
    yxActionObject *o = yxActionObject_new(state.script());
    yxActionObject_addNative(o, "toString", selfText, 0);
    yxActionValue r = yxActionObject_callMethod(state.player(), o, "toString", 0, nullptr);
    ASSERT_EQ(r.type, VALUE_STRING);
    // At the limit the innermost call is refused and the conversion falls back to this default
    // text. Each outer level then passes the same text up unchanged.
    EXPECT_STREQ(r.string, "[type Object]");
    // The limit is hit once, at the deepest level; the levels above get a usable string and don't
    // try again.
    EXPECT_EQ(log.count("script calls nested too deeply"), 1);
    yxActionObject_release(o);
}

TEST(ObjectCopy, CopyPropertiesKeepsFlagsOrderAndArrayElements) {
    ScriptState state;
    yxActionObject *from = yxActionObject_new(state.script());
    for (const char *name : {"z", "onEnterFrame", "x"})
        yxPropertyTable_add(&from->properties, name, integer(1), 0);
    yxPropertyTable_add(&from->properties, "hidden", integer(2), PROP_DONTENUM);
    yxActionObject *to = yxActionObject_new(state.script());
    yxActionObject_copyProperties(to, from);
    // Comparing the two lists checks the order as well as the names. The hidden member is in
    // neither list, so it is looked up separately below.
    EXPECT_EQ(yxActionObject_enumerableNames(to), yxActionObject_enumerableNames(from));
    EXPECT_EQ(yxPropertyTable_lookup(&to->properties, "hidden")->flags, PROP_DONTENUM);

    // An array keeps its elements outside the property table, so a copy of the table alone would
    // miss them. In the plain object they become members named by their index.
    yxArrayObject *array = yxArray_new(state.script(), 0);
    yxArray_set(array, 0, str("first"));
    yxArray_set(array, 1, str("second"));
    yxActionObject *copy = yxActionObject_new(state.script());
    yxActionObject_copyProperties(copy, array);
    EXPECT_STREQ(get(copy, "1").string, "second");
    for (yxActionObject *o : {from, to, static_cast<yxActionObject *>(array), copy})
        yxActionObject_release(o);
}

TEST(ArrayObjects, LengthElementsAndScriptWrites) {
    ScriptState state;
    yxArrayObject *a = yxArray_new(state.script(), 2);
    EXPECT_EQ(intMember(a, "LENGTH"), 2);
    EXPECT_EQ(get(a, "0").type, VALUE_UNDEFINED);
    // The two reads differ at the edge: an index below the length that was never set gives
    // undefined, while index 2, equal to the length, gives null.
    EXPECT_EQ(yxArray_get(a, 0).type, VALUE_UNDEFINED);
    EXPECT_EQ(yxArray_get(a, 2).type, VALUE_NULL);
    set(a, "1", integer(11));
    // "1" is an index below the length, so the member write went to the element itself, where the
    // array's own read finds it.
    EXPECT_EQ(yxArray_get(a, 1).integer, 11);
    // A member write past the length is an ordinary property: the length stays.
    set(a, "10", integer(10));
    EXPECT_EQ(intMember(a, "length"), 2);
    EXPECT_EQ(intMember(a, "10"), 10);
    // The member "10" and the element 10 are separate things at this point: the script sees the
    // first, the array's own read knows nothing of it.
    EXPECT_EQ(yxArray_get(a, 10).type, VALUE_NULL);
    // Names that only look like indices are ordinary members.
    set(a, "01", integer(1));
    // Had "01" been taken as index 1, the element would now be 1 instead of 11.
    EXPECT_EQ(yxArray_get(a, 1).integer, 11);
    // The class's own store raises the length and takes over the property of that index.
    yxArray_set(a, 10, integer(100));
    // Storing at index 10 makes the length 10 + 1 = 11.
    EXPECT_EQ(intMember(a, "length"), 11);
    EXPECT_EQ(intMember(a, "10"), 100);
    // The old property has to be gone, or index 10 would exist twice, as the property with 10 and
    // as the element with 100.
    EXPECT_EQ(yxPropertyTable_lookup(&a->properties, "10"), nullptr);
    yxActionObject_release(a);
}

TEST(ArrayObjects, LengthsAndIndicesAreBounded) {
    ScriptState state;
    WarningLog log;
    // One more than the limit: the array is still made, but empty, and a warning is logged.
    yxArrayObject *big = yxArray_new(state.script(), MAX_ARRAY_LENGTH + 1);
    EXPECT_EQ(yxArray_length(big), 0);
    EXPECT_EQ(log.texts().size(), 1u);
    yxArrayObject *negative = yxArray_new(state.script(), -5);
    // A negative length is also taken as 0, but silently: the log has one text before this and
    // gets its second from the store below.
    EXPECT_EQ(yxArray_length(negative), 0);
    yxArrayObject *a = yxArray_new(state.script(), 0);
    // This index would need a length of MAX_ARRAY_LENGTH + 1, so the store is dropped and the
    // length stays 0. The highest index that can be stored is one less, as used below.
    yxArray_set(a, MAX_ARRAY_LENGTH, integer(1));
    EXPECT_EQ(yxArray_length(a), 0);
    EXPECT_EQ(log.texts().size(), 2u);
    // A far element is kept as a property: memory follows what is stored.
    yxArray_set(a, MAX_ARRAY_LENGTH - 1, integer(2));
    EXPECT_EQ(yxArray_length(a), MAX_ARRAY_LENGTH);
    // The length is now at its limit, but the element vector must not have grown with it.
    EXPECT_LT(a->elements.size(), 100u);
    EXPECT_EQ(yxArray_get(a, MAX_ARRAY_LENGTH - 1).integer, 2);
    yxArray_set(a, -1, integer(3));
    // A negative index is no element, so the store turns it into an ordinary member under its
    // decimal text, "-1".
    EXPECT_EQ(intMember(a, "-1"), 3);
    for (yxActionObject *o : {big, negative, a})
        yxActionObject_release(o);
}

TEST(ArrayObjects, ConstructorAndEnumeration) {
    ScriptState state;
    yxActionValue ctor = state.globalMember("Array");
    ASSERT_EQ(ctor.type, VALUE_FUNCTION);
    ContextHolder context(state.player(), state.global());
    // Starts at a value the call can't leave by itself, so the 0 checked below shows that the
    // constructor took its arguments off the stack.
    size_t left = 99;
    yxActionValue sized = callNative(context.get(), ctor, nullptr, {integer(3)}, &left);
    EXPECT_EQ(left, 0u);
    // A single integer is a length and not an element. The three places are unset, so enumeration
    // lists none of them.
    EXPECT_EQ(yxArray_length(sized.object), 3);
    EXPECT_TRUE(yxActionObject_enumerableNames(sized.object).empty());
    yxActionValue listed =
        callNative(context.get(), ctor, nullptr, {str("a"), integer(2), str("c")}, &left);
    EXPECT_EQ(left, 0u);
    // With several arguments each becomes an element, in the order given. The test stops if the
    // length is wrong, since the lines below read the elements.
    ASSERT_EQ(yxArray_length(listed.object), 3);
    EXPECT_STREQ(yxArray_get(listed.object, 0).string, "a");
    EXPECT_STREQ(yxArray_get(listed.object, 2).string, "c");
    EXPECT_TRUE(yxActionObject_isInstance(listed.object, yx_arrayPrototype(state.script())));
    set(listed.object, "name", integer(1));
    // "0".."2" hash to 48..50 (buckets 17..19) and "name" to bucket 23: highest bucket first.
    const std::vector<std::string> expected = {"name", "2", "1", "0"};
    EXPECT_EQ(yxActionObject_enumerableNames(listed.object), expected);
}

TEST(StringObjects, ConstructorKeepsTheText) {
    ScriptState state;
    yxActionValue ctor = state.globalMember("String");
    ContextHolder context(state.player(), state.global());
    // Called by new: a String object.
    auto construct = [&](const std::vector<yxActionValue> &args) {
        // Arguments are pushed last to first, so that the first one is on top when the function
        // takes them.
        for (size_t i = args.size(); i-- > 0;)
            yx_push(context.get(), args[i]);
        // The call takes the address of a context pointer, so it gets a copy and the holder keeps
        // its own.
        yxActionContext *current = context.get();
        yx_callFunction(ctor.object, nullptr, &current, nullptr, static_cast<int>(args.size()), 1);
        return yx_pop(context.get());
    };
    yxActionValue s = construct({yxActionValue_double(2.5)});
    yxActionValue empty = construct({});
    ASSERT_NE(yxString_cast(s.object), nullptr);
    EXPECT_EQ(yxString_cast(s.object)->text, "2.5");
    // The number 2.5 becomes the text "2.5", three characters long. Without an argument the text
    // is empty and the length 0.
    EXPECT_EQ(intMember(s.object, "length"), 3);
    EXPECT_EQ(intMember(empty.object, "length"), 0);
    // Called as a function: the text itself.
    yxActionValue text = callNative(context.get(), ctor, nullptr, {yxActionValue_double(2.5)});
    ASSERT_EQ(text.type, VALUE_STRING);
    EXPECT_STREQ(text.string, "2.5");
}

TEST(Globals, TheGlobalObjectHoldsTheClasses) {
    ScriptState state;
    // The full list of globals with the type each must have. A new global needs a line here,
    // because the entry count is compared with this table below.
    const struct {
        const char *name;
        int type;
    } members[] = {
        {"Key", VALUE_OBJECT},
        {"Object", VALUE_FUNCTION},
        {"Function", VALUE_FUNCTION},
        {"Math", VALUE_OBJECT},
        {"Array", VALUE_FUNCTION},
        {"String", VALUE_FUNCTION},
        {"Color", VALUE_FUNCTION},
        {"MovieClip", VALUE_FUNCTION},
        {"Date", VALUE_FUNCTION},
        {"Number", VALUE_FUNCTION},
        {"Boolean", VALUE_FUNCTION},
        {"isNaN", VALUE_FUNCTION},
        {"isFinite", VALUE_FUNCTION},
        {"parseInt", VALUE_FUNCTION},
        {"parseFloat", VALUE_FUNCTION},
        {"escape", VALUE_FUNCTION},
        {"unescape", VALUE_FUNCTION},
        {"NaN", VALUE_DOUBLE},
        {"Infinity", VALUE_DOUBLE},
        {"Selection", VALUE_OBJECT},
        {"Sound", VALUE_FUNCTION},
        {"setInterval", VALUE_FUNCTION},
        {"clearInterval", VALUE_FUNCTION},
        {"ASSetPropFlags", VALUE_FUNCTION},
        {"Stage", VALUE_OBJECT},
        {"Mouse", VALUE_OBJECT},
    };
    for (const auto &m : members)
        EXPECT_EQ(state.globalMember(m.name).type, m.type) << m.name;
    // Catches globals that were added without being listed; the loop above finds just the missing
    // and mistyped ones.
    EXPECT_EQ(state.global()->properties.nEntries, int(std::size(members)));
    // The player's script state keeps its own pointers to these objects, and they must be the very
    // ones that scripts reach by name.
    EXPECT_EQ(state.globalMember("Key").object, state.player()->script->keyObject);
    EXPECT_EQ(state.globalMember("Stage").object, state.player()->script->stageObject);
    EXPECT_EQ(state.globalMember("Mouse").object, state.player()->script->mouseObject);
    // Each constructor's prototype is its class descriptor, which names it back.
    for (const char *name : {"Object", "Array", "String", "MovieClip"}) {
        yxActionValue ctor = state.globalMember(name);
        yxActionValue proto = get(ctor.object, "prototype");
        // Follows the circle from constructor to prototype and back. If it doesn't close, the
        // prototype belongs to another constructor.
        EXPECT_EQ(get(proto.object, "constructor").object, ctor.object) << name;
    }
    EXPECT_EQ(get(state.globalMember("Object").object, "prototype").object,
              yx_rootPrototype(state.script()));
    yxActionObject *marker = yx_classMarker(state.script());
    // The marker is its own class link. The root and function prototypes link to it as well, which
    // sets them apart from ordinary objects.
    EXPECT_EQ(marker->classLink, marker);
    EXPECT_EQ(yx_rootPrototype(state.script())->classLink, marker);
    EXPECT_EQ(yx_functionPrototype(state.script())->classLink, marker);
}

TEST(Globals, ObjectNatives) {
    ScriptState state;
    WarningLog log;
    ContextHolder context(state.player(), state.global());
    yxActionValue object = state.globalMember("Object");
    // The constructor ignores its arguments: the two numbers don't stop it from making a plain
    // object on the root prototype.
    yxActionValue made = callNative(context.get(), object, nullptr, {integer(1), integer(2)});
    ASSERT_EQ(made.type, VALUE_OBJECT);
    EXPECT_EQ(made.object->proto, yx_rootPrototype(state.script()));
    // addProperty, watch and unwatch take their arguments and refuse what names no function.
    for (const char *name : {"addProperty", "watch", "unwatch"}) {
        size_t left = 99;
        yxActionValue fn = get(made.object, name);
        yxActionValue r = callNative(context.get(), fn, made.object, {integer(1)}, &left);
        EXPECT_EQ(r.type, VALUE_BOOLEAN) << name;
        // The refusal is a real boolean false, so the type is checked first and the value after
        // it.
        EXPECT_EQ(r.boolean, 0) << name;
        EXPECT_EQ(left, 0u) << name;
    }
    // call and apply run the function they are called on (here the Object constructor).
    for (const char *name : {"call", "apply"}) {
        size_t left = 99;
        yxActionValue fn = get(object.object, name);
        ASSERT_EQ(fn.type, VALUE_FUNCTION) << name;
        EXPECT_EQ(callNative(context.get(), fn, object.object, {integer(1)}, &left).type,
                  VALUE_OBJECT);
        EXPECT_EQ(left, 0u);
    }
}

TEST(Globals, RegisterClassHoldsTheClassForTheExport) {
    ScriptState state;
    yxPlayer *player = state.player();
    player->movie = yxMovie_new(nullptr);
    // The export is needed first: a class can be registered just for a name that the movie
    // exports, as the "Nothing" case below shows.
    yxMovie_addExport(player->movie, 5, "Ball");
    ContextHolder context(player, state.global());
    yxActionValue registerClass = get(state.globalMember("Object").object, "registerClass");
    yxFunctionObject *cls = yxActionObject_newNativeFunction(state.script(), nativeNothing, 0);
    // Registers under "ball" while the export is called "Ball", so the name has to match in any
    // case.
    callNative(context.get(), registerClass, nullptr, {str("ball"), yxActionValue_object(cls)});
    yxActionObject *found = nullptr;
    ASSERT_EQ(yxMovie_findExport(player->movie, "Ball", nullptr, &found), 1);
    EXPECT_EQ(found, cls);
    // One reference is the test's and one is held for the registration. The pointer that
    // findExport gave back adds none, so it must not be released.
    EXPECT_EQ(cls->refcount, 2);
    // Registering another class for the name lets go of the first; unknown names hold nothing.
    yxFunctionObject *next = yxActionObject_newNativeFunction(state.script(), nativeNothing, 0);
    yxPlayer_registerClass(player, "BALL", next);
    // Back to the test's own reference: "BALL" named the same export, and its new class replaced
    // the old one.
    EXPECT_EQ(cls->refcount, 1);
    yxPlayer_registerClass(player, "Nothing", cls);
    EXPECT_EQ(cls->refcount, 1);
    yxActionObject_release(cls);
    yxActionObject_release(next); // still alive: the player holds it
    yxMovie_findExport(player->movie, "Ball", nullptr, &found);
    EXPECT_EQ(found, next);
    // The registration's reference is the last one left, since the test gave up its own two steps
    // earlier.
    EXPECT_EQ(next->refcount, 1);
    // The test made the movie and destroys it itself. The pointer is cleared right after, so
    // nothing can reach the freed movie through the player.
    yxMovie_destroy(player->movie);
    player->movie = nullptr;
}

TEST(Heap, TheSweepFreesCyclesWhenThePlayerGoes) {
    // Declared before the state, so it is destroyed after it. The probe writes to it when the heap
    // is swept.
    bool gone = false;
    ScriptState state;
    yxFunctionObject *f = yxActionObject_newScriptFunction(state.script(), nullptr, 0, {});
    yxActionObject *proto = yxActionObject_prototypeOf(f); // f <-> proto
    // The probe is the witness. It is held by the prototype alone, so it can't go before the cycle
    // of function and prototype does.
    yxPropertyTable_add(&proto->properties, "probe",
                        yxActionValue_adoptObject(newProbe(state.script(), &gone)), 0);
    // Two objects holding each other, one also in a register.
    yxActionObject *a = yxActionObject_new(state.script());
    yxActionObject *b = yxActionObject_new(state.script());
    set(a, "b", yxActionValue_object(b));
    set(b, "a", yxActionValue_object(a));
    // A register is another holder outside the heap, so the tear-down has to deal with a value
    // there that still refers to a swept object.
    state.script()->registers[3] = yxActionValue_object(a);
    yxActionObject_release(a);
    yxActionObject_release(b);
    yxActionObject_release(f);
    // The test has no references left, yet nothing was freed: each object here is still held by
    // another one of its cycle.
    EXPECT_FALSE(gone);
    EXPECT_GT(state.script()->heap.nObjects, 0);
    // Called directly instead of leaving it to the end of the state, so that the results can be
    // checked while the player still exists.
    yx_destroyActionGlobals(state.player());
    EXPECT_TRUE(gone);
    EXPECT_EQ(state.player()->script, nullptr);
    EXPECT_EQ(yx_activeScript(), nullptr);
}

// Each player's objects join its own state's heap, whichever player was made last, and one
// player's tear-down leaves the other's objects (and prototypes) as they are.
TEST(Heap, ObjectsJoinTheHeapOfTheirPlayersState) {
    // Runs both orders of tear-down, since a mix-up between the two heaps could show in just one
    // of them.
    for (const bool firstGoesFirst : {true, false}) {
        // Made with new, so that the loop can choose which state is deleted first; local objects
        // would go in a fixed order.
        auto *first = new ScriptState;
        auto *second = new ScriptState;
        yxActionState *firstState = first->script();
        yxActionState *secondState = second->script();
        bool firstGone = false, secondGone = false;
        Probe *p = newProbe(firstState, &firstGone); // made after the second player
        Probe *q = newProbe(secondState, &secondGone);
        EXPECT_EQ(p->heap, &firstState->heap);
        EXPECT_EQ(p->proto, firstState->heap.rootPrototype);
        EXPECT_EQ(q->heap, &secondState->heap);
        // A native called through the first player's context makes its objects there too.
        {
            // The inner block ends the context and the value made in it before either player is
            // deleted.
            ContextHolder context(first->player(), nullptr);
            const yxActionValue made =
                callNative(context.get(), first->globalMember("Object"), nullptr, {});
            ASSERT_TRUE(made.isObjectLike());
            EXPECT_EQ(made.object->heap, &firstState->heap);
            EXPECT_EQ(made.object->proto, firstState->heap.rootPrototype);
        }
        set(p, "x", integer(1));
        set(q, "x", integer(2));
        ScriptState *staying = firstGoesFirst ? second : first;
        Probe *kept = firstGoesFirst ? q : p;
        // A reference and not a copy, as the flag is read again after the second deletion has
        // changed it.
        bool &keptGone = firstGoesFirst ? secondGone : firstGone;
        // The probes are never released here. Each still has its first reference, so it is its own
        // state's tear-down that has to destroy it.
        delete (firstGoesFirst ? first : second);
        EXPECT_TRUE(firstGoesFirst ? firstGone : secondGone);
        EXPECT_FALSE(keptGone);
        EXPECT_EQ(kept->heap, &staying->script()->heap);
        EXPECT_EQ(kept->proto, staying->script()->heap.rootPrototype);
        // Reads through the prototype's operations after the other state is gone: q holds 2 and p
        // holds 1.
        EXPECT_EQ(intMember(kept, "x"), firstGoesFirst ? 2 : 1);
        delete staying;
        EXPECT_TRUE(keptGone);
    }
}

// A block run on one player while another player was made later: what its script makes
// (new Object() through that player's global Object) is in the running player's heap with
// its prototypes, so the other player's tear-down cannot free it.
TEST(Heap, ABlockMakesItsObjectsInItsOwnPlayersHeap) {
    auto *owner = new ScriptState;
    auto *later = new ScriptState;
    ActionWriter code;
    // Pushes the variable's name first, then the argument count 0 and the class name for new. The
    // new object takes the place of those two, above "made", which is the order the assignment
    // needs.
    code.pushString("made").pushInt(0).pushString("Object").op(ACTION_NEWOBJECT);
    code.op(ACTION_SETVARIABLE);
    yxActionObject *target = yxActionObject_new(owner->script());
    // With target as the object the block runs on, the variable becomes a member of it, where the
    // test can read it.
    yx_runActionBlock(owner->player(),
                      decodeAction(owner->script(), nullptr, code.bytes().data(), code.size()),
                      target);
    yxActionValue made = get(target, "made");
    ASSERT_EQ(made.type, VALUE_OBJECT);
    EXPECT_EQ(made.object->heap, &owner->script()->heap);
    EXPECT_EQ(made.object->proto, owner->script()->heap.rootPrototype);
    // The state made last goes first, while the object and its prototype are still in use below.
    delete later;
    set(made.object, "x", integer(5));
    EXPECT_EQ(intMember(made.object, "x"), 5);
    // Released by hand, as the variable itself lasts until the end of the test, after its owner's
    // heap is gone.
    yxActionValue_release(made);
    yxActionObject_release(target);
    delete owner;
    EXPECT_EQ(yx_activeScript(), nullptr);
}

TEST(Heap, ObjectsMadeWithoutAPlayerAreCountedOnly) {
    // A precondition on the tests before this one: with a player's state still active, this would
    // not be the case without a player.
    ASSERT_EQ(yx_activeScript(), nullptr);
    bool gone = false;
    Probe *p = newProbe(nullptr, &gone);
    // Without a heap no sweep will ever find this object, so the release below is what frees it.
    EXPECT_EQ(p->heap, nullptr);
    yxActionObject_release(p);
    EXPECT_TRUE(gone);
}

} // namespace
