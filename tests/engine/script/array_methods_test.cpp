// The Array methods join, slice, splice, shift, unshift, concat, sort and sortOn (tables against
// small arrays with missing elements and negative indices, every sort flag), compare functions
// that loop forever or throw, and Function.prototype.call and apply with this and arguments.
#include "script_state.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_array_object.h"
#include "yx_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<yxActionValue>;

yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }
yxActionValue str(const std::string &s) { return yxActionValue_string(s); }
// Stands for a gap in the value lists below: arrayOf stores nothing for it, so the array's length
// counts the place while no element exists there.
yxActionValue undef() { return yxActionValue_undefined(); }

// Runs one Array method per call on an array built from a plain list and compares texts. arrayOf
// builds the array, callOn runs the method on it, and show turns both the result and the changed
// array into one line, so that a table row can state a whole outcome as two strings.
class ArrayMethodTable : public ::testing::Test {
protected:
    // Must stay declared before context, whose initializer takes the player and the global object
    // from it. Members are destroyed in reverse order, so the context also goes away first.
    ScriptState state;
    ContextHolder context{state.player(), state.global()};

    // Takes the method from the Array prototype and not from self, so that a test can run it with
    // a `this` that is no array. The tests that pass left set it to 99 first and expect 0, which
    // shows both that it was written and that no argument stayed behind.
    yxActionValue callOn(yxActionObject *self, const char *method, const Values &args,
                         size_t *left = nullptr) {
        // The lookup runs with no context, since no script is executing at this point.
        yxActionValue fn =
            yxActionObject_getMember(nullptr, yx_arrayPrototype(state.script()), method);
        EXPECT_EQ(fn.type, VALUE_FUNCTION) << method;
        return callNative(context.get(), fn, self, args, left);
    }
    // An array of the values; an undefined one is a missing element (nothing stored there).
    yxArrayObject *arrayOf(const Values &values) {
        // The length is set up front instead of growing with the elements, so gaps count even at
        // the end. For {1, undefined, 3} the length is 3 with elements at 0 and 2 only.
        yxArrayObject *a = yxArray_new(state.script(), static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); i++)
            if (values[i].type != VALUE_UNDEFINED) yxArray_set(a, static_cast<int>(i), values[i]);
        // The caller owns the array and gives it back with yxActionObject_release.
        return a;
    }
    // "[e0,e1|n]" for an array of length n (missing elements read "-"), else the value's text.
    std::string show(const yxActionValue &v) {
        // Everything that is not an array, plain objects included, takes the text path below.
        const yxArrayObject *a = v.type == VALUE_OBJECT ? yxArray_cast(v.object) : nullptr;
        if (!a) return yxActionValue_toString(context.get(), v);
        std::string text = "[";
        // Walks the length and not the stored elements, so that gaps at the end show too: a length
        // of 3 with elements at 0 and 1 gives "[1,3,-|3]".
        for (int i = 0; i < a->length; i++) {
            const yxActionValue e = yxArray_get(a, i);
            if (i > 0) text += ',';
            // An element that is itself an array is printed by its own text, without brackets. An
            // undefined that was really stored also reads "-", so this text cannot tell it from a
            // gap.
            text += e.type == VALUE_UNDEFINED ? "-" : yxActionValue_toString(context.get(), e);
        }
        return text + "|" + std::to_string(a->length) + "]";
    }
};

// Negative positions count from the end. On the five numbers slice(-3, -1) runs from 5 - 3 = 2 up
// to but not including 5 - 1 = 4 and gives 3 and 4. splice(-4, 1, "x") starts at 1, takes out the
// 2 and puts "x" in its place, so the length stays 5. Positions beyond either end are cut to the
// array, and a negative delete count removes nothing.
TEST_F(ArrayMethodTable, ListMethodsGiveTheirResultsAndLeaveTheArray) {
    const Values five = {integer(1), integer(2), integer(3), integer(4), integer(5)};
    // Its middle element is a gap. join prints it as "undefined", while slice, splice, unshift and
    // concat must carry it along as a gap.
    const Values holes = {integer(1), undef(), integer(3)};
    // Each row gives the start array, the call, the text of the returned value and the text of the
    // array afterwards. The last one separates methods that only read (join, slice, concat) from
    // those that change the array. An undefined separator for join counts as none given, but 0 is
    // a real one: "1" "0" "2" "0" and so on gives "102030405".
    const struct {
        Values array;
        const char *method;
        Values args;
        const char *result;
        const char *after;
    } cases[] = {
        {five, "join", {}, "1,2,3,4,5", "[1,2,3,4,5|5]"},
        {five, "join", {str(" - ")}, "1 - 2 - 3 - 4 - 5", "[1,2,3,4,5|5]"},
        {five, "join", {undef()}, "1,2,3,4,5", "[1,2,3,4,5|5]"},
        {five, "join", {integer(0)}, "102030405", "[1,2,3,4,5|5]"},
        {holes, "join", {str("+")}, "1+undefined+3", "[1,-,3|3]"},
        {{}, "join", {}, "", "[|0]"},
        {five, "slice", {integer(1), integer(3)}, "[2,3|2]", "[1,2,3,4,5|5]"},
        {five, "slice", {integer(-2)}, "[4,5|2]", "[1,2,3,4,5|5]"},
        {five, "slice", {integer(-3), integer(-1)}, "[3,4|2]", "[1,2,3,4,5|5]"},
        {five, "slice", {}, "[1,2,3,4,5|5]", "[1,2,3,4,5|5]"},
        {five, "slice", {integer(3), integer(1)}, "[|0]", "[1,2,3,4,5|5]"},
        {five, "slice", {integer(-10), integer(2)}, "[1,2|2]", "[1,2,3,4,5|5]"},
        {five, "slice", {integer(2), integer(99)}, "[3,4,5|3]", "[1,2,3,4,5|5]"},
        {holes, "slice", {integer(0)}, "[1,-,3|3]", "[1,-,3|3]"},
        {five, "splice", {integer(1), integer(2)}, "[2,3|2]", "[1,4,5|3]"},
        {five, "splice", {integer(-2)}, "[4,5|2]", "[1,2,3|3]"},
        {five, "splice", {integer(1), integer(0), str("a"), str("b")}, "[|0]", "[1,a,b,2,3,4,5|7]"},
        {five, "splice", {integer(-4), integer(1), str("x")}, "[2|1]", "[1,x,3,4,5|5]"},
        {five, "splice", {integer(10), integer(1), str("z")}, "[|0]", "[1,2,3,4,5,z|6]"},
        {five, "splice", {integer(2), integer(-3)}, "[|0]", "[1,2,3,4,5|5]"},
        {five, "splice", {}, "undefined", "[1,2,3,4,5|5]"},
        {holes, "splice", {integer(0), integer(1)}, "[1|1]", "[-,3|2]"},
        {five, "shift", {}, "1", "[2,3,4,5|4]"},
        {{}, "shift", {}, "undefined", "[|0]"},
        {{undef(), integer(2)}, "shift", {}, "undefined", "[2|1]"},
        {five, "unshift", {str("a"), str("b")}, "7", "[a,b,1,2,3,4,5|7]"},
        {holes, "unshift", {integer(0)}, "4", "[0,1,-,3|4]"},
        {five, "unshift", {}, "5", "[1,2,3,4,5|5]"},
        {{integer(1)}, "concat", {integer(2), str("x")}, "[1,2,x|3]", "[1|1]"},
        {holes, "concat", {}, "[1,-,3|3]", "[1,-,3|3]"},
    };
    for (const auto &c : cases) {
        // A fresh array for each row, because splice, shift and unshift change it in place and the
        // next row expects the full list again.
        yxArrayObject *a = arrayOf(c.array);
        size_t left = 99;
        const yxActionValue result = callOn(a, c.method, c.args, &left);
        EXPECT_EQ(show(result), c.result) << c.method << " " << show(yxActionValue_object(a));
        EXPECT_EQ(show(yxActionValue_object(a)), c.after) << c.method;
        EXPECT_EQ(left, 0u) << c.method;
        yxActionObject_release(a);
    }
}

// An array given as an argument is opened, but an array inside that one is not: [1].concat([7, [8,
// 9]], 6) has four elements and not five.
TEST_F(ArrayMethodTable, ConcatSpreadsArraysOneLevel) {
    yxArrayObject *a = arrayOf({integer(1)});
    yxArrayObject *inner = arrayOf({integer(8), integer(9)});
    yxArrayObject *outer = arrayOf({integer(7), yxActionValue_object(inner)});
    const yxActionValue result = callOn(a, "concat", {yxActionValue_object(outer), integer(6)});
    // An assertion that ends the test, since the lines below read result.object.
    ASSERT_EQ(result.type, VALUE_OBJECT);
    EXPECT_EQ(yxArray_length(result.object), 4); // 1, 7, [8, 9], 6
    // Compares the pointers: the nested array is shared with the result and not copied.
    EXPECT_EQ(yxArray_get(result.object, 2).object, static_cast<yxActionObject *>(inner));
    for (yxArrayObject *o : {a, inner, outer})
        yxActionObject_release(o);
}

// The flags are bits that add up: 1 ignores case, 2 sorts descending, 4 demands distinct elements,
// 8 returns indices and 16 compares as numbers. So 24 is 16 + 8: 10, 9, 1, 100 gives the indices
// 2, 1, 0, 3, and the array keeps its order. With 26 the order is descending as well, giving 3, 0,
// 1, 2.
TEST_F(ArrayMethodTable, SortWithEachFlag) {
    // The capital tells the two text orders apart: by character code "C" comes before "a", and
    // without regard to case it comes after "b".
    const Values letters = {str("b"), str("a"), str("C")};
    // Chosen so that text and number order differ: as text "100" sorts before "9", as numbers
    // after it.
    const Values numbers = {integer(10), integer(9), integer(1), integer(100)};
    // Where the elements are sorted in place, result and after are equal. They differ when indices
    // are returned, and when flag 4 finds two equal elements: then the result is 0 and the array
    // is left alone. Equality follows the other flags, so "a" and "A" collide under 5 = 4 + 1.
    // Gaps go to the end with and without the numeric flag, and the length still counts them.
    const struct {
        Values array;
        Values args;
        const char *result;
        const char *after;
    } cases[] = {
        {letters, {}, "[C,a,b|3]", "[C,a,b|3]"},
        {letters, {integer(1)}, "[a,b,C|3]", "[a,b,C|3]"},
        {letters, {integer(2)}, "[b,a,C|3]", "[b,a,C|3]"},
        {letters, {integer(3)}, "[C,b,a|3]", "[C,b,a|3]"},
        {numbers, {}, "[1,10,100,9|4]", "[1,10,100,9|4]"},
        {numbers, {integer(16)}, "[1,9,10,100|4]", "[1,9,10,100|4]"},
        {numbers, {integer(18)}, "[100,10,9,1|4]", "[100,10,9,1|4]"},
        {{integer(3), undef(), integer(1)}, {}, "[1,3,-|3]", "[1,3,-|3]"},
        {{integer(3), undef(), integer(1)}, {integer(16)}, "[1,3,-|3]", "[1,3,-|3]"},
        {{integer(1), integer(2), integer(2)}, {integer(4)}, "0", "[1,2,2|3]"},
        {{str("a"), str("A")}, {integer(5)}, "0", "[a,A|2]"},
        {{integer(3), integer(1), integer(2)}, {integer(4)}, "[1,2,3|3]", "[1,2,3|3]"},
        {{str("c"), str("a"), str("b")}, {integer(8)}, "[1,2,0|3]", "[c,a,b|3]"},
        {numbers, {integer(24)}, "[2,1,0,3|4]", "[10,9,1,100|4]"},
        {numbers, {integer(26)}, "[3,0,1,2|4]", "[10,9,1,100|4]"},
        {{}, {}, "[|0]", "[|0]"},
    };
    for (const auto &c : cases) {
        yxArrayObject *a = arrayOf(c.array);
        size_t left = 99;
        const yxActionValue result = callOn(a, "sort", c.args, &left);
        EXPECT_EQ(show(result), c.result) << show(yxActionValue_object(a));
        EXPECT_EQ(show(yxActionValue_object(a)), c.after);
        EXPECT_EQ(left, 0u);
        yxActionObject_release(a);
    }
}

// Ties keep the order the records were put in, also when descending: Al/4 stands before cy/4 under
// 16 and under 18, so a descending sort is not the ascending list read backwards. Without the
// numeric flag ages compare as text, which puts 12 and 30 before 4.
TEST_F(ArrayMethodTable, SortOnOrdersObjectsByTheirFields) {
    // (name, age) records; the result is shown as the names in order.
    const struct {
        const char *name;
        int age;
    } people[] = {{"bo", 30}, {"Al", 4}, {"bo", 12}, {"cy", 4}};
    Values objects;
    for (const auto &p : people) {
        yxActionObject *o = yxActionObject_new(state.script());
        yxActionObject_setMember(nullptr, o, "name", str(p.name));
        yxActionObject_setMember(nullptr, o, "age", integer(p.age));
        // The value takes o over, so nothing here releases it. The field lists below are
        // different: the test releases those itself.
        objects.push_back(yxActionValue_adoptObject(o));
    }
    objects.push_back(integer(7)); // no object: its fields are undefined
    // The first field decides and the second one only breaks ties, here between the two records
    // named "bo".
    yxArrayObject *fields = arrayOf({str("name"), str("age")});
    // Per-field flags: name as it is, age numeric descending; name descending, age numeric; a
    // list of another length than the fields leaves every field at 0.
    yxArrayObject *nameUpAgeDown = arrayOf({integer(0), integer(16 | 2)});
    yxArrayObject *nameDownAgeUp = arrayOf({integer(2), integer(16)});
    // Its single entry would sort by number and descending if it were used. The row with it must
    // give the same order as the row without flags.
    yxArrayObject *tooShort = arrayOf({integer(16 | 2)});
    const struct {
        Values args;
        const char *order; // names, "?" for the number
    } cases[] = {
        {{str("age"), integer(16)}, "Al/4 cy/4 bo/12 bo/30 ?"},
        {{str("age"), integer(18)}, "? bo/30 bo/12 Al/4 cy/4"},
        {{str("age")}, "bo/12 bo/30 Al/4 cy/4 ?"},
        {{str("name")}, "Al/4 bo/30 bo/12 cy/4 ?"},
        {{yxActionValue_object(fields)}, "Al/4 bo/12 bo/30 cy/4 ?"},
        {{yxActionValue_object(fields), yxActionValue_object(nameUpAgeDown)},
         "Al/4 bo/30 bo/12 cy/4 ?"},
        {{yxActionValue_object(fields), yxActionValue_object(nameDownAgeUp)},
         "? cy/4 bo/12 bo/30 Al/4"},
        {{yxActionValue_object(fields), yxActionValue_object(tooShort)}, "Al/4 bo/12 bo/30 cy/4 ?"},
    };
    // Every row sorts its own array, but the record objects in it are shared between rows, which
    // works because sorting only reads their fields.
    for (const auto &c : cases) {
        yxArrayObject *a = arrayOf(objects);
        const yxActionValue result = callOn(a, "sortOn", c.args);
        // sortOn hands back the very array it sorted and not a copy.
        EXPECT_EQ(result.object, static_cast<yxActionObject *>(a));
        std::string order;
        for (int i = 0; i < a->length; i++) {
            const yxActionValue e = yxArray_get(a, i);
            if (i > 0) order += ' ';
            // The number 7 has no name or age to print. It sorts last in ascending rows and first
            // where the leading field is descending.
            if (e.type != VALUE_OBJECT) {
                order += '?';
                continue;
            }
            order += yxActionValue_toString(nullptr,
                                            yxActionObject_getMember(nullptr, e.object, "name"));
            order += '/';
            order +=
                yxActionValue_toString(nullptr, yxActionObject_getMember(nullptr, e.object, "age"));
        }
        EXPECT_EQ(order, c.order);
        yxActionObject_release(a);
    }
    yxArrayObject *a = arrayOf(objects);
    // Two records have the age 4, so the demand for distinct keys fails and the result is the
    // number 0.
    const yxActionValue unique = callOn(a, "sortOn", {str("age"), integer(4 | 16)});
    EXPECT_EQ(show(unique), "0");
    yxActionObject_release(a);
    // Released only after the last row, because the table's arguments refer to these lists.
    for (yxArrayObject *list : {fields, nameUpAgeDown, nameDownAgeUp, tooShort})
        yxActionObject_release(list);
}

// Every method checks its `this` before it reads a length or an element, yet still has to use up
// both arguments: stack entries left over would be taken for operands by the calling script.
TEST_F(ArrayMethodTable, OnAnotherThisGiveUndefinedAndTakeTheirArguments) {
    yxActionObject *plain = yxActionObject_new(state.script());
    for (const char *method :
         {"join", "slice", "splice", "shift", "unshift", "concat", "sort", "sortOn"}) {
        size_t left = 99;
        EXPECT_EQ(callOn(plain, method, {integer(1), integer(2)}, &left).type, VALUE_UNDEFINED)
            << method;
        EXPECT_EQ(left, 0u) << method;
    }
    yxActionObject_release(plain);
}

// Script pieces.
ActionWriter arrayOfInts(const std::string &name, const std::vector<int> &values) {
    // The name goes on the stack first and stays under the array until the variable is set,
    // because that action takes the value from the top and the name from below it.
    ActionWriter a;
    a.pushString(name);
    // Pushes the values last to first, since the array action takes its first element from the
    // top: {3, 1, 2} is pushed as 2, 1, 3. Testing i before lowering it ends the unsigned loop at
    // 0 without wrapping round, and an empty list pushes nothing.
    for (size_t i = values.size(); i-- > 0;)
        a.pushInt(values[i]);
    a.pushInt(static_cast<int>(values.size())).op(ACTION_INITARRAY).op(ACTION_SETVARIABLE);
    return a;
}

// name.sort(compare), the result dropped.
ActionWriter sortWith(const std::string &name, const std::string &compare) {
    ActionWriter a;
    // A method call reads the stack from the top as method name, object, argument count and
    // arguments, so the code pushes them in the opposite order.
    a.pushString(compare).op(ACTION_GETVARIABLE).pushInt(1);
    a.pushString(name).op(ACTION_GETVARIABLE).pushString("sort").op(ACTION_CALLMETHOD);
    // Without this the sorted array would stay on the stack after each call.
    return a.op(ACTION_POP);
}

// The numbers a trace text of an array holds, sorted.
std::vector<int> sortedNumbers(const std::string &text) {
    std::vector<int> numbers;
    size_t at = 0;
    // Runs while at equals the size too, and ends once at has passed it. For "10,2" the commas are
    // found at 2 and, by the limit, at 4; then at is 5 and the loop stops. The text needs a number
    // in every place: std::stoi throws on an empty piece, so an empty text throws as well.
    while (at <= text.size()) {
        // When no comma is left, find gives npos, and the minimum turns that into the end of the
        // text.
        const size_t comma = std::min(text.find(',', at), text.size());
        numbers.push_back(std::stoi(text.substr(at, comma - at)));
        at = comma + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A positive result puts the first argument after the second. With b - a the pair (1, 10) gives 9,
// so 1 goes behind 10 and the list runs downwards.
TEST(ArraySortScript, CompareFunctionOrdersTheElements) {
    ActionWriter body; // return b - a
    body.pushString("b").op(ACTION_GETVARIABLE).pushString("a").op(ACTION_GETVARIABLE);
    // Subtracts the top of the stack from the value below it, which is why b is pushed before a.
    body.op(ACTION_SUBTRACT).op(ACTION_RETURN);
    ActionWriter a;
    a.defineFunction("down", {"a", "b"}, body);
    a.raw(arrayOfInts("list", {3, 1, 2, 10}));
    a.raw(sortWith("list", "down")).raw(traceVariable("list"));
    // With DESCENDING the compare function's order turns round.
    a.pushInt(2).pushString("down").op(ACTION_GETVARIABLE).pushInt(2);
    // The flag was pushed first and is therefore the second argument, behind the compare function;
    // the count of 2 covers both.
    a.pushString("list").op(ACTION_GETVARIABLE).pushString("sort").op(ACTION_CALLMETHOD);
    // Traces what sort returned and not the variable, so this also shows that the sorted array is
    // the result.
    a.op(ACTION_TRACE);
    // A compare function giving a boolean (true: the first goes after): return b < a.
    ActionWriter after;
    after.pushString("b").op(ACTION_GETVARIABLE).pushString("a").op(ACTION_GETVARIABLE);
    // For two equal elements b < a is false in both directions. The list below has 2 twice to
    // cover that.
    after.op(ACTION_LESS2).op(ACTION_RETURN);
    a.defineFunction("after", {"a", "b"}, after);
    a.raw(arrayOfInts("list", {3, 1, 2, 10, 2}));
    a.raw(sortWith("list", "after")).raw(traceVariable("list")).end();
    EXPECT_EQ(tracesOf(a), (Strings{"10,3,2,1", "1,2,3,10", "1,2,2,3,10"}));
}

// A broken compare function may spoil the order but must not lose or double an element, and the
// calling script has to go on after the sort.
TEST(ArraySortScript, CompareFunctionsThatLoopForeverOrThrowLeaveAPermutation) {
    // Ten different numbers, so that a lost or doubled one shows once the trace is sorted.
    const std::vector<int> values = {5, 3, 8, 1, 9, 2, 7, 4, 6, 0};
    ActionWriter forever;
    // A jump action is five bytes long and its offset counts from the action's end, so -5 leads
    // back to the jump itself.
    forever.jump(-5);
    ActionWriter thrower;
    thrower.pushString("no").op(ACTION_THROW);
    for (const ActionWriter *body : {&forever, &thrower}) {
        ActionWriter a;
        a.defineFunction("cmp", {"a", "b"}, *body);
        a.raw(arrayOfInts("list", values));
        a.raw(sortWith("list", "cmp")).raw(traceVariable("list"));
        a.raw(traceMember("list", "length")).raw(traceText("after")).end();
        // Uses a player of its own instead of tracesOf, because the warnings are needed as well as
        // the traces.
        ScriptPlayer player(scriptMovie(a));
        ASSERT_TRUE(player.prepared());
        player.cycle();
        // The third trace comes from behind the sort, so the count alone already shows that the
        // script ran on. Ending the test here protects the indexing below.
        ASSERT_EQ(player.traces().size(), 3u);
        EXPECT_EQ(sortedNumbers(player.traces()[0]),
                  (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(player.traces()[1], "10");
        EXPECT_EQ(player.traces()[2], "after");
        if (body == &forever) {
            EXPECT_GT(player.warningCount("action terminated after too many ops!"), 0);
            // The allowance ran out on the way: the sort stopped with the array as it was.
            EXPECT_EQ(player.traces()[0], "5,3,8,1,9,2,7,4,6,0");
        }
    }
}

// Both methods take `this` as their first argument. call passes the rest on one by one, and apply
// takes them out of an array.
TEST(FunctionCallApply, ThisAndArguments) {
    ActionWriter body; // trace(this.name); trace(x + y); return x * y;
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("name").op(ACTION_GETMEMBER);
    body.op(ACTION_TRACE);
    body.pushString("x").op(ACTION_GETVARIABLE).pushString("y").op(ACTION_GETVARIABLE);
    body.op(ACTION_ADD2).op(ACTION_TRACE);
    body.pushString("x").op(ACTION_GETVARIABLE).pushString("y").op(ACTION_GETVARIABLE);
    // The product is traced by the caller, so 2 and 3 give "5" from inside the function and "6"
    // from its result.
    body.op(ACTION_MULTIPLY).op(ACTION_RETURN);
    ActionWriter count; // trace(arguments.length)
    count.pushString("arguments").op(ACTION_GETVARIABLE).pushString("length");
    count.op(ACTION_GETMEMBER).op(ACTION_TRACE);

    ActionWriter a;
    a.defineFunction("f", {"x", "y"}, body).defineFunction("g", {}, count);
    a.raw(newObject("o")).raw(setMemberText("o", "name", "o"));
    // Gives the root a name, so that a call with null as `this` can be recognized in the trace.
    a.raw(setMemberText("_root", "name", "root"));
    // trace(f.call(o, 2, 3));
    a.pushInt(3).pushInt(2).pushString("o").op(ACTION_GETVARIABLE).pushInt(3);
    a.pushString("f").op(ACTION_GETVARIABLE).pushString("call").op(ACTION_CALLMETHOD);
    a.op(ACTION_TRACE);
    // trace(f.apply(o, [4, 5]));
    a.pushInt(5).pushInt(4).pushInt(2).op(ACTION_INITARRAY);
    // The array lies below o and so is the second argument; apply itself gets two arguments,
    // however many the array holds.
    a.pushString("o").op(ACTION_GETVARIABLE).pushInt(2);
    a.pushString("f").op(ACTION_GETVARIABLE).pushString("apply").op(ACTION_CALLMETHOD);
    a.op(ACTION_TRACE);
    // f.call(null, 1, 1): this is the caller's target.
    a.pushInt(1).pushInt(1).pushNull().pushInt(3);
    a.pushString("f").op(ACTION_GETVARIABLE).pushString("call").op(ACTION_CALLMETHOD);
    a.op(ACTION_POP);
    // g.call(); g.apply(o); g.apply(o, 5); g.call(o, 1, 2, 3); g.apply(o, [7, 8])
    const auto callG = [&](const char *method, ActionWriter args, int nargs) {
        // nargs counts what call or apply receives, the value for `this` included. With o, 1, 2, 3
        // it is 4, and g sees three arguments.
        a.raw(args).pushInt(nargs).pushString("g").op(ACTION_GETVARIABLE).pushString(method);
        a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    };
    ActionWriter none, onlyO, oAndFive, oAndThree, oAndArray;
    onlyO.pushString("o").op(ACTION_GETVARIABLE);
    // A second argument for apply that is no array gives the function no arguments, and the call
    // still takes place.
    oAndFive.pushInt(5).pushString("o").op(ACTION_GETVARIABLE);
    oAndThree.pushInt(3).pushInt(2).pushInt(1).pushString("o").op(ACTION_GETVARIABLE);
    oAndArray.pushInt(8).pushInt(7).pushInt(2).op(ACTION_INITARRAY);
    oAndArray.pushString("o").op(ACTION_GETVARIABLE);
    callG("call", none, 0);
    callG("apply", onlyO, 1);
    callG("apply", oAndFive, 2);
    callG("call", oAndThree, 4);
    callG("apply", oAndArray, 2);
    a.end();
    // The first six texts are three each from f.call and f.apply, then come two from the call with
    // null, whose result is dropped. The last five are the argument counts of g in the order of
    // the callG lines.
    EXPECT_EQ(tracesOf(a),
              (Strings{"o", "5", "6", "o", "9", "20", "root", "2", "0", "0", "0", "3", "2"}));
}

} // namespace

namespace {

TEST(ArraySortScript, TheFlagsAreConstantsOfTheArrayClass) {
    ActionWriter a;
    for (const char *name :
         {"CASEINSENSITIVE", "DESCENDING", "UNIQUESORT", "RETURNINDEXEDARRAY", "NUMERIC"})
        a.raw(traceMember("Array", name));
    // trace([10, 9, 100].sort(Array.NUMERIC | Array.DESCENDING));
    a.pushString("Array").op(ACTION_GETVARIABLE).pushString("NUMERIC").op(ACTION_GETMEMBER);
    // Combines the flags by their names: 16 | 2 is 18, the value the table above passes as a
    // number.
    a.pushString("Array").op(ACTION_GETVARIABLE).pushString("DESCENDING").op(ACTION_GETMEMBER);
    a.op(ACTION_BITOR).pushInt(1);
    a.pushInt(100).pushInt(9).pushInt(10).pushInt(3).op(ACTION_INITARRAY);
    // The array was never stored in a variable, so the trace can only show what sort returned.
    a.pushString("sort").op(ACTION_CALLMETHOD).op(ACTION_TRACE).end();
    EXPECT_EQ(tracesOf(a), (Strings{"1", "2", "4", "8", "16", "100,10,9"}));
}

} // namespace
