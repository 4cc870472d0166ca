#include "action_seeds.h"

#include "action_writer.h"
#include "yx_action.h"
#include "yx_movieclip_object.h"

#include <initializer_list>

namespace {

using W = ActionWriter;
using namespace actions;

// Sizes of the branch records: code, 16-bit length, 16-bit offset.
const int BRANCH_BYTES = 5;

W nullValue() {
    W w;
    w.pushNull();
    return w;
}
W undefinedValue() {
    W w;
    w.pushUndefined();
    return w;
}
W boolValue(bool b) {
    W w;
    w.pushBool(b);
    return w;
}
W registerValue(uint8_t r) {
    W w;
    w.pushRegister(r);
    return w;
}
W var(const std::string &name) { return seq({str(name), op(ACTION_GETVARIABLE)}); }
W setVar(const std::string &name, const W &value) {
    return seq({str(name), value, op(ACTION_SETVARIABLE)});
}
W trace(const W &value) { return seq({value, op(ACTION_TRACE)}); }
// b OP a, with b pushed first.
W binary(const W &b, uint8_t code, const W &a) { return seq({b, a, op(code)}); }
W add(const W &b, const W &a) { return binary(b, ACTION_ADD2, a); }
W less(const W &b, const W &a) { return binary(b, ACTION_LESS2, a); }
// name = name + 1
W increment(const std::string &name) { return setVar(name, add(var(name), num(1))); }

W args(const std::vector<W> &values) {
    W w;
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        w.raw(*it);
    w.pushInt(static_cast<int32_t>(values.size()));
    return w;
}
W call(const std::string &name, const std::vector<W> &values = {}) {
    return seq({args(values), str(name), op(ACTION_CALLFUNCTION)});
}
W method(const W &object, const std::string &name, const std::vector<W> &values = {}) {
    return seq({args(values), object, str(name), op(ACTION_CALLMETHOD)});
}
W construct(const std::string &name, const std::vector<W> &values = {}) {
    return seq({args(values), str(name), op(ACTION_NEWOBJECT)});
}
W member(const W &object, const std::string &name) {
    return seq({object, str(name), op(ACTION_GETMEMBER)});
}
W setMember(const W &object, const std::string &name, const W &value) {
    return seq({object, str(name), value, op(ACTION_SETMEMBER)});
}
W returns(const W &value) { return seq({value, op(ACTION_RETURN)}); }
// A function value (anonymous) or a definition on the target (named).
W function(const std::string &name, const std::vector<std::string> &params, const W &body) {
    W w;
    w.defineFunction(name, params, body);
    return w;
}

// while (cond) { body }
W whileLoop(const W &cond, const W &body) {
    W w;
    w.raw(cond).op(ACTION_NOT).ifTrue(static_cast<int16_t>(body.size() + BRANCH_BYTES));
    w.raw(body);
    w.jump(static_cast<int16_t>(-(cond.size() + 1 + BRANCH_BYTES + body.size() + BRANCH_BYTES)));
    return w;
}
// for (name = 0; name < count; name++) { body }
W countLoop(const std::string &name, int32_t count, const W &body) {
    return seq({setVar(name, num(0)),
                whileLoop(less(var(name), num(count)), seq({body, increment(name)}))});
}
// if (cond) { then } else { otherwise }
W ifThen(const W &cond, const W &then, const W &otherwise = W()) {
    const int skip = static_cast<int>(then.size()) + (otherwise.size() ? BRANCH_BYTES : 0);
    W w;
    w.raw(cond).op(ACTION_NOT).ifTrue(static_cast<int16_t>(skip)).raw(then);
    if (otherwise.size()) w.jump(static_cast<int16_t>(otherwise.size())).raw(otherwise);
    return w;
}
// with (object) { body }
W withBody(const W &object, const W &body) {
    W w;
    w.raw(object).with(static_cast<uint16_t>(body.size())).raw(body);
    return w;
}
// setProperty(target, index, value) and getProperty(target, index)
W setProperty(const std::string &target, int index, const W &value) {
    return seq({str(target), num(index), value, op(ACTION_SETPROPERTY)});
}
W getProperty(const std::string &target, const W &index) {
    return seq({str(target), index, op(ACTION_GETPROPERTY)});
}
// for (k in object) { body }: Enumerate2, then names until the null that ends them.
W forIn(const W &object, const std::string &name, const W &body) {
    W loopBody = seq({setVar(name, registerValue(0)), body});
    W test;
    test.storeRegister(0).pushNull().op(ACTION_EQUALS2);
    W w = seq({object, op(ACTION_ENUMERATE2)});
    w.raw(test).ifTrue(static_cast<int16_t>(loopBody.size() + BRANCH_BYTES)).raw(loopBody);
    w.jump(static_cast<int16_t>(-(test.size() + BRANCH_BYTES + loopBody.size() + BRANCH_BYTES)));
    return w;
}

W ended(W w) {
    w.end();
    return w;
}

// function P(v) { this.x = v; }  P.prototype.get = function () { return this.x; };
W classP() {
    return seq({function("P", {"v"}, setMember(var("this"), "x", var("v"))),
                setMember(member(var("P"), "prototype"), "get",
                          function("", {}, returns(member(var("this"), "x"))))});
}

std::vector<ActionSeed> scripts() {
    std::vector<ActionSeed> all;
    auto input = [&](const char *name, const W &script) {
        all.push_back({std::string("script_") + name, ended(script).bytes()});
    };

    // trace("hello");
    input("trace", trace(str("hello")));
    // for (i = 0; i < 10; i++) trace(i);
    input("count_loop", countLoop("i", 10, trace(var("i"))));
    // s = ""; for (i = 0; i < 5; i++) for (j = 0; j < i; j++) s = s + j; trace(s);
    input("nested_loops",
          seq({setVar("s", str("")),
               countLoop(
                   "i", 5,
                   seq({setVar("j", num(0)),
                        whileLoop(less(var("j"), var("i")),
                                  seq({setVar("s", add(var("s"), var("j"))), increment("j")}))})),
               trace(var("s"))}));
    // x = 3; if (x > 2) trace("big"); else trace("small");
    input("if_else", seq({setVar("x", num(3)), ifThen(binary(var("x"), ACTION_GREATER, num(2)),
                                                      trace(str("big")), trace(str("small")))}));
    // function add(a, b) { return a + b; } trace(add(2, 3)); trace(add("a")); trace(add(1,2,3));
    input("function_call",
          seq({function("add", {"a", "b"}, returns(add(var("a"), var("b")))),
               trace(call("add", {num(2), num(3)})), trace(call("add", {str("a")})),
               trace(call("add", {num(1), num(2), num(3)})), trace(call("missing", {num(1)}))}));
    // function fact(n) { if (n < 2) return 1; return n * fact(n - 1); } trace(fact(6));
    input(
        "recursion",
        seq({function(
                 "fact", {"n"},
                 seq({ifThen(less(var("n"), num(2)), returns(num(1))),
                      returns(binary(var("n"), ACTION_MULTIPLY,
                                     call("fact", {binary(var("n"), ACTION_SUBTRACT, num(1))})))})),
             trace(call("fact", {num(6)}))}));
    // function r() { return r(); } r();
    input("endless_recursion", seq({function("r", {}, returns(call("r"))), call("r")}));
    // while (true) {}
    input("endless_loop", whileLoop(boolValue(true), W()));
    // function f() { return arguments.length + ":" + arguments[1] + arguments.callee; }
    // trace(f(1, 2, 3));
    input("arguments",
          seq({function("f", {},
                        returns(add(add(add(member(var("arguments"), "length"), str(":")),
                                        seq({var("arguments"), num(1), op(ACTION_GETMEMBER)})),
                                    member(var("arguments"), "callee")))),
               trace(call("f", {num(1), num(2), num(3)}))}));
    // o = new Object(); o.x = 1; with (o) { trace(x); x = 2; var v = 3; } trace(o.x); trace(v);
    // with (5) { trace(x); } with (undefined) { trace("skipped"); }
    input("with",
          seq({setVar("o", construct("Object")), setMember(var("o"), "x", num(1)),
               withBody(var("o"), seq({trace(var("x")), setVar("x", num(2)),
                                       seq({str("v"), num(3), op(ACTION_DEFINELOCAL)})})),
               trace(member(var("o"), "x")), trace(var("v")), withBody(num(5), trace(var("x"))),
               withBody(undefinedValue(), trace(str("skipped")))}));
    // function g(o) { with (o) { return x; } return "after"; } trace(g({x: 7}));
    input("with_return",
          seq({function("g", {"o"},
                        seq({withBody(var("o"), returns(var("x"))), returns(str("after"))})),
               trace(call("g", {seq({str("x"), num(7), num(1), op(ACTION_INITOBJECT)})}))}));
    // Slash paths: /:score = 5; trace(/:score); a/:v = 1; trace(/a:v); trace(a/b/c:d);
    // trace(../:v); /a = 3 (no colon); trace(/); trace(_root.a._name); trace(_level0);
    input("slash_paths",
          seq({setVar("/:score", num(5)), trace(var("/:score")), setVar("a/:v", num(1)),
               trace(var("/a:v")), trace(var("a/b/c:d")), trace(var("../:v")), setVar("/a", num(3)),
               trace(var("/")), trace(var(":")), trace(var("/a/")),
               trace(member(member(var("_root"), "a"), "_name")), trace(var("_level0")),
               trace(var("_global")), trace(member(var("a"), ".."))}));
    // tellTarget("a") { play(); stop(); nextFrame(); prevFrame(); } tellTarget("/nowhere") {}
    input("set_target", [] {
        W w;
        w.setTarget("a").op(ACTION_PLAY).op(ACTION_STOP).op(ACTION_NEXTFRAME);
        w.op(ACTION_PREVFRAME).setTarget("").pushString("/a").op(ACTION_SETTARGET2);
        w.raw(trace(var("_name"))).setTarget("/nowhere").raw(trace(var("_name"))).setTarget("");
        return w;
    }());
    // setProperty("a", _x, 10.4); trace(getProperty("a", _x));
    // for (i = 0; i < 23; i++) { trace(getProperty("a", i)); setProperty("a", i, 50); }
    input("clip_properties",
          seq({setProperty("a", PROPERTY_X, dbl(10.4)), trace(getProperty("a", num(PROPERTY_X))),
               countLoop("i", 23,
                         seq({trace(getProperty("a", var("i"))),
                              seq({str("a"), var("i"), num(50), op(ACTION_SETPROPERTY)})}))}));
    // trace(a._currentframe); a.gotoAndStop(2); trace(a._currentframe); a._alpha = 50;
    // trace(_root.a._alpha); trace(a); trace(a.getBounds().xMax); trace(a.hitTest(a));
    // a._width = 0; a._rotation = 45; trace(a._xmouse);
    input("clip_members",
          seq({trace(member(var("a"), "_currentframe")), method(var("a"), "gotoAndStop", {num(2)}),
               trace(member(var("a"), "_currentframe")), setMember(var("a"), "_alpha", num(50)),
               trace(member(member(var("_root"), "a"), "_alpha")), trace(var("a")),
               trace(member(method(var("a"), "getBounds"), "xMax")),
               trace(method(var("a"), "hitTest", {var("a")})),
               trace(method(var("a"), "hitTest", {num(1), num(2), op(ACTION_NOT)})),
               setMember(var("a"), "_width", num(0)), setMember(var("a"), "_rotation", num(45)),
               trace(member(var("a"), "_xmouse")), setMember(var("a"), "_name", str("renamed")),
               trace(member(var("a"), "_name"))}));
    // o = {a: 1, b: "two"}; for (k in o) trace(k + "=" + o[k]); for (k in 5) trace(k);
    input("object_literal", seq({setVar("o", seq({str("a"), num(1), str("b"), str("two"), num(2),
                                                  op(ACTION_INITOBJECT)})),
                                 forIn(var("o"), "k",
                                       trace(add(add(var("k"), str("=")),
                                                 seq({var("o"), var("k"), op(ACTION_GETMEMBER)})))),
                                 forIn(num(5), "k", trace(var("k")))}));
    // arr = [1, 2, 3]; trace(arr.length); arr.push(4); trace(arr.join("-")); arr[10] = "x";
    // trace(arr.length); trace(arr.reverse()); trace(new Array(5).length); arr.sort();
    input("arrays",
          seq({setVar("arr", seq({num(3), num(2), num(1), num(3), op(ACTION_INITARRAY)})),
               trace(member(var("arr"), "length")), method(var("arr"), "push", {num(4)}),
               trace(method(var("arr"), "join", {str("-")})),
               seq({var("arr"), num(10), str("x"), op(ACTION_SETMEMBER)}),
               trace(member(var("arr"), "length")), trace(method(var("arr"), "reverse")),
               trace(member(construct("Array", {num(5)}), "length")), method(var("arr"), "sort"),
               trace(method(var("arr"), "slice", {num(1), num(-1)})),
               trace(method(var("arr"), "splice", {num(1), num(2), str("y")})),
               trace(method(var("arr"), "concat", {var("arr")}))}));
    // s = "Hello"; trace(s.length); trace(s.substr(1, 3)); trace(s.charAt(1));
    // trace(s.indexOf("l")); trace(s.toUpperCase()); trace(s.split("l")); trace("ab".length);
    input(
        "string_methods",
        seq({setVar("s", str("Hello")), trace(member(var("s"), "length")),
             trace(method(var("s"), "substr", {num(1), num(3)})),
             trace(method(var("s"), "charAt", {num(1)})),
             trace(method(var("s"), "indexOf", {str("l")})), trace(method(var("s"), "toUpperCase")),
             trace(method(var("s"), "split", {str("l")})), trace(member(str("ab"), "length")),
             trace(method(var("s"), "substring", {num(-3), num(200)})),
             trace(method(var("s"), "lastIndexOf", {str("l"), num(-1)})),
             trace(method(str(""), "charCodeAt", {num(5)}))}));
    // SWF 4 string ops: substring(s, 2, 2), length(s), chr(65), ord("A"), s add "!",
    // "a" eq "a", "a" lt "b", substring(s, -1, 100), mbsubstring ...
    input("string_ops", seq({setVar("s", str("Hello")),
                             trace(seq({var("s"), num(2), num(2), op(ACTION_STRINGEXTRACT)})),
                             trace(seq({var("s"), num(-1), num(100), op(ACTION_STRINGEXTRACT)})),
                             trace(seq({var("s"), num(99), num(1), op(ACTION_STRINGEXTRACT)})),
                             trace(seq({var("s"), op(ACTION_STRINGLENGTH)})),
                             trace(seq({num(65), op(ACTION_ASCIITOCHAR)})),
                             trace(seq({num(0), op(ACTION_ASCIITOCHAR)})),
                             trace(seq({str("A"), op(ACTION_CHARTOASCII)})),
                             trace(seq({str(""), op(ACTION_CHARTOASCII)})),
                             trace(binary(var("s"), ACTION_STRINGADD, str("!"))),
                             trace(binary(str("a"), ACTION_STRINGEQUALS, str("a"))),
                             trace(binary(str("a"), ACTION_STRINGLESS, str("b"))),
                             trace(seq({var("s"), op(ACTION_MBSTRINGLENGTH)})),
                             trace(seq({var("s"), num(1), num(1), op(ACTION_MBSTRINGEXTRACT)})),
                             trace(seq({str("A"), op(ACTION_MBCHARTOASCII)})),
                             trace(seq({num(66), op(ACTION_MBASCIITOCHAR)}))}));
    // Number edge cases: 1/0, -1/0, 0/0, 0.1 + 0.2, 1e-7, 2147483647 + 1, -2147483648 % -1,
    // 5 % 0, 1 << 40, -1 >>> 0, -8 >> 40, int("0x1F"), Number("12abc"), random(0), random(-5)
    input("numbers", seq({trace(binary(num(1), ACTION_DIVIDE, num(0))),
                          trace(binary(num(-1), ACTION_DIVIDE, num(0))),
                          trace(binary(num(0), ACTION_DIVIDE, num(0))),
                          trace(add(dbl(0.1), dbl(0.2))),
                          trace(dbl(1e-7)),
                          trace(add(num(2147483647), num(1))),
                          trace(binary(num(2147483647), ACTION_MULTIPLY, num(2))),
                          trace(binary(num(-2147483647 - 1), ACTION_MODULO, num(-1))),
                          trace(binary(num(5), ACTION_MODULO, num(0))),
                          trace(binary(dbl(1e300), ACTION_MODULO, dbl(-1e300))),
                          trace(binary(num(1), ACTION_BITLSHIFT, num(40))),
                          trace(binary(num(-1), ACTION_BITURSHIFT, num(0))),
                          trace(binary(num(-8), ACTION_BITRSHIFT, num(40))),
                          trace(binary(dbl(1e20), ACTION_BITAND, num(-1))),
                          trace(seq({str("0x1F"), op(ACTION_TOINTEGER)})),
                          trace(seq({str("12abc"), op(ACTION_TONUMBER)})),
                          trace(seq({dbl(-1.5), op(ACTION_TOINTEGER)})),
                          trace(seq({dbl(1e300), op(ACTION_TOINTEGER)})),
                          trace(seq({num(2147483647), op(ACTION_INCREMENT)})),
                          trace(seq({num(0), op(ACTION_RANDOMNUMBER)})),
                          trace(seq({num(-5), op(ACTION_RANDOMNUMBER)})),
                          trace(seq({op(ACTION_GETTIME), num(0), op(ACTION_GREATER)}))}));
    // Comparisons: 1 < "x", "a" < "b", undefined == null, null === null, 1 == "1",
    // NaN == NaN, "10" < "9", 1 === "1", true == 1
    input("comparisons", seq({trace(less(num(1), str("x"))), trace(less(str("a"), str("b"))),
                              trace(binary(undefinedValue(), ACTION_EQUALS2, nullValue())),
                              trace(binary(nullValue(), ACTION_STRICTEQUALS, nullValue())),
                              trace(binary(num(1), ACTION_EQUALS2, str("1"))),
                              trace(binary(binary(num(0), ACTION_DIVIDE, num(0)), ACTION_EQUALS,
                                           binary(num(0), ACTION_DIVIDE, num(0)))),
                              trace(less(str("10"), str("9"))),
                              trace(binary(num(1), ACTION_STRICTEQUALS, str("1"))),
                              trace(binary(boolValue(true), ACTION_EQUALS2, num(1))),
                              trace(binary(num(2), ACTION_LESS, str("3"))),
                              trace(binary(str("b"), ACTION_GREATER, str("a")))}));
    // function P(v) { this.x = v; } P.prototype.get = function () { return this.x; };
    // item = new P(3); trace(item.get()); trace(item.__proto__ == P.prototype);
    // trace(P.prototype.constructor == P); trace(new Nothing(1).x);   (names ignore case:
    // a variable p would be the function P)
    input("prototypes", seq({classP(), setVar("item", construct("P", {num(3)})),
                             trace(method(var("item"), "get")),
                             trace(binary(member(var("item"), "__proto__"), ACTION_EQUALS2,
                                          member(var("P"), "prototype"))),
                             trace(binary(member(member(var("P"), "prototype"), "constructor"),
                                          ACTION_EQUALS2, var("P"))),
                             trace(member(construct("Nothing", {num(1)}), "x"))}));
    // function Q(w) { super(w); this.y = 1; } Q.prototype.__proto__ = P.prototype;
    // sub = new Q(4); trace(sub.get() + sub.y); super(); (outside a constructor)
    input("super_chain",
          seq({classP(),
               function("Q", {"w"},
                        seq({call("super", {var("w")}), op(ACTION_POP),
                             setMember(var("this"), "y", num(1))})),
               setMember(member(var("Q"), "prototype"), "__proto__", member(var("P"), "prototype")),
               setVar("sub", construct("Q", {num(4)})),
               trace(add(method(var("sub"), "get"), member(var("sub"), "y"))), call("super")}));
    // a = {}; b = {}; a.__proto__ = b; b.__proto__ = a; trace(a.missing); a.missing = 1;
    // trace(b.missing); a.f(); new a.f();
    input(
        "proto_loop",
        seq({setVar("a", construct("Object")), setVar("b", construct("Object")),
             setMember(var("a"), "__proto__", var("b")), setMember(var("b"), "__proto__", var("a")),
             trace(member(var("a"), "missing")), setMember(var("a"), "missing", num(1)),
             trace(member(var("b"), "missing")), method(var("a"), "f"),
             seq({num(0), var("a"), str("f"), op(ACTION_NEWMETHOD)}), trace(var("a"))}));
    // o = new Object(); o.toString = function () { return "O!"; }; trace(o + ""); trace(o);
    // o.toString = function () { return this + "."; }; trace(o);   (toString calls itself)
    input("to_string", seq({setVar("o", construct("Object")),
                            setMember(var("o"), "toString", function("", {}, returns(str("O!")))),
                            trace(add(var("o"), str(""))), trace(var("o")),
                            setMember(var("o"), "toString",
                                      function("", {}, returns(add(var("this"), str("."))))),
                            trace(var("o"))}));
    // Registers: push 7; r3 = top; pop; trace(r3); r255 = top of an empty stack; trace(r200);
    input("registers", [] {
        W w;
        w.pushInt(7).storeRegister(3).storeRegister(4).op(ACTION_POP).pushRegister(3);
        w.op(ACTION_TRACE).storeRegister(255).pushRegister(200).op(ACTION_TRACE);
        w.op(ACTION_POP).op(ACTION_POP);
        return w;
    }());
    // Constant pools: trace(c0); trace(c5) (past the pool); a second pool replaces the first.
    input("constant_pool", [] {
        W w;
        w.constantPool({"hello", "i", "arguments"}).pushConstant(0).op(ACTION_TRACE);
        w.pushConstant(5).op(ACTION_TRACE);
        w.constantPool({"second"}).pushConstant(0).op(ACTION_TRACE).pushConstant(2);
        w.push({W::constantEntry(0), W::intEntry(1), W::stringEntry("x"), W::constantEntry(9)});
        w.raw(trace(W()));
        return w;
    }());
    // 300 constants pushed by their 16-bit index; f = DefineFunction2 (a in r3, b) with this,
    // arguments and _root preloaded, storing r4; f(1, 2) and o.f(3); g suppresses this.
    input("function2_registers", [] {
        W w;
        std::vector<std::string> pool;
        for (int i = 0; i < 300; i++)
            pool.push_back("k" + std::to_string(i));
        w.constantPool(pool).pushConstant16(299).op(ACTION_TRACE);
        w.push({W::constant16Entry(256), W::intEntry(1), W::constant16Entry(400)});
        W body = seq({trace(registerValue(3)), trace(var("b")),
                      trace(member(registerValue(2), "length")),
                      trace(member(registerValue(1), "x")), num(9)});
        body.storeRegister(4).op(ACTION_POP).raw(returns(add(registerValue(4), var("b"))));
        w.defineFunction2("f", 5, 0x0045, {{3, "a"}, {0, "b"}}, body);
        w.defineFunction2(
            "g", 2, 0x000A, {{7, "p"}},
            seq({trace(var("this")), trace(var("arguments")), trace(registerValue(7))}));
        w.raw(trace(call("f", {num(1), num(2)})));
        w.raw(seq({str("o"), construct("Object"), op(ACTION_SETVARIABLE)}));
        w.raw(setMember(var("o"), "f", var("f")));
        w.raw(trace(method(var("o"), "f", {num(3)}))).raw(trace(call("g", {num(5)})));
        return w;
    }());
    // try { h(); } catch (e in r1) { trace(r1); } finally { trace("f"); } with h throwing
    // through a nested call, try/finally around an uncaught throw, and nested statements.
    input("try_throw", [] {
        W w;
        w.raw(function("h", {}, seq({trace(str("h")), str("thrown"), op(ACTION_THROW)})));
        w.raw(function("k", {}, seq({call("h"), op(ACTION_POP)})));
        W inner;
        inner.tryBlock(2, seq({call("k"), op(ACTION_POP)}), W(), trace(str("inner finally")), "e");
        w.tryBlock(3, inner, trace(registerValue(1)), trace(str("f")), "", 1);
        w.tryBlock(1, seq({num(1), op(ACTION_THROW)}), trace(var("e")), W(), "e");
        w.tryBlock(2, seq({str("last"), op(ACTION_THROW)}), W(), trace(str("finally")), "e");
        w.raw(trace(str("not reached")));
        return w;
    }());
    // gotoAndStop(1); gotoAndPlay("start"); gotoAndPlay("2"); gotoAndStop("a:1");
    // call("1"); call("a:2"); call("nolabel"); play(); stop(); ifFrameLoaded(100) {2 ops}
    input("frames", [] {
        W w;
        w.gotoFrame(0).gotoLabel("start").pushString("2").gotoFrame2(true);
        w.pushString("a:1").gotoFrame2(false).pushNull().gotoFrame2(true);
        w.pushString("1").op(ACTION_CALL).pushString("a:2").op(ACTION_CALL);
        w.pushString("nolabel").op(ACTION_CALL).op(ACTION_PLAY).op(ACTION_STOP);
        w.waitForFrame(100, 2).raw(trace(str("skipped"))).raw(trace(str("after")));
        w.gotoFrame(60000).op(ACTION_PLAY);
        return w;
    }());
    // duplicateMovieClip("a", "a2", 5); trace(a2._name); removeMovieClip("a2"); trace(a2);
    // a.duplicateMovieClip("a3", 6); attachMovie("clip", "c", 7, {v: 1}); trace(c.v);
    // a.swapDepths(7); startDrag("a", true, 0, 0, 10, 10); stopDrag();
    input("clips", seq({str("a"),
                        str("a2"),
                        num(5),
                        op(ACTION_CLONESPRITE),
                        trace(member(var("a2"), "_name")),
                        str("a2"),
                        op(ACTION_REMOVESPRITE),
                        trace(var("a2")),
                        method(var("a"), "duplicateMovieClip", {str("a3"), num(6)}),
                        method(var("this"), "attachMovie",
                               {str("clip"), str("c"), num(7),
                                seq({str("v"), num(1), num(1), op(ACTION_INITOBJECT)})}),
                        trace(member(var("c"), "v")),
                        method(var("a"), "swapDepths", {num(7)}),
                        num(0),
                        num(0),
                        num(10),
                        num(10),
                        boolValue(true),
                        boolValue(true),
                        str("a"),
                        op(ACTION_STARTDRAG),
                        op(ACTION_ENDDRAG),
                        method(var("a"), "startDrag", {num(1)}),
                        method(var("a"), "stopDrag"),
                        method(var("a"), "removeMovieClip"),
                        method(var("this"), "createEmptyMovieClip", {str("e"), num(9)})}));
    // Math.floor(2.5); Math.max(1, 2); d = new Date(); c = new Color("a");
    // c.setRGB(0xff0000); trace(c.getRGB()); trace(Key.isDown(32)); trace(typeof Key);
    // trace(String(5)); Object.registerClass("clip", P);
    input("builtins",
          seq({trace(method(var("Math"), "floor", {dbl(2.5)})),
               trace(method(var("Math"), "max", {num(1), num(2)})),
               trace(method(var("Math"), "sqrt", {num(-1)})), setVar("d", construct("Date")),
               trace(method(var("d"), "getTime")), setVar("c", construct("Color", {var("a")})),
               method(var("c"), "setRGB", {num(0xff0000)}), trace(method(var("c"), "getRGB")),
               trace(method(var("Key"), "isDown", {num(32)})),
               trace(seq({var("Key"), op(ACTION_TYPEOF)})), trace(call("String", {num(5)})),
               classP(), method(var("Object"), "registerClass", {str("clip"), var("P")}),
               method(var("this"), "attachMovie", {str("clip"), str("k"), num(8)}),
               trace(method(var("k"), "get"))}));
    // o = new Object(); o.onKeyDown = function () { Key.removeListener(this); };
    // Key.addListener(o); o.onMouseDown = o.onResize = function () { trace(Stage.width);
    // Mouse.hide(); }; Mouse.addListener(o); Stage.addListener(o); Stage.scaleMode = "noScale";
    // trace(Key.getAscii());
    input("listeners",
          seq({setVar("o", construct("Object")),
               setMember(var("o"), "onKeyDown",
                         function("", {}, method(var("Key"), "removeListener", {var("this")}))),
               method(var("Key"), "addListener", {var("o")}),
               setMember(var("o"), "onMouseDown",
                         function("", {},
                                  seq({trace(member(var("Stage"), "width")),
                                       method(var("Mouse"), "hide")}))),
               setMember(var("o"), "onResize", member(var("o"), "onMouseDown")),
               method(var("Mouse"), "addListener", {var("o")}),
               method(var("Stage"), "addListener", {var("o")}),
               setMember(var("Stage"), "scaleMode", str("noScale")),
               trace(method(var("Key"), "getAscii"))}));
    // trace(Number("0x1A")); trace(new Boolean(0).valueOf()); trace(parseInt(" -ff", 16));
    // trace(parseFloat("1.5e2x")); trace(isNaN(NaN)); trace(isFinite(Infinity));
    // trace(unescape(escape("a b%u00e9"))); trace(new Number(255).toString(2));
    input("global_functions",
          seq({trace(call("Number", {str("0x1A")})),
               trace(method(construct("Boolean", {num(0)}), "valueOf")),
               trace(call("parseInt", {str(" -ff"), num(16)})),
               trace(call("parseFloat", {str("1.5e2x")})), trace(call("isNaN", {var("NaN")})),
               trace(call("isFinite", {var("Infinity")})),
               trace(call("unescape", {call("escape", {str("a b%u00e9")})})),
               trace(method(construct("Number", {num(255)}), "toString", {num(2)}))}));
    // d = new Date(2024, 1, 29, 23); d.setMonth(13); d.setUTCHours(25, 61); trace(d);
    // trace(d.getDay()); trace(d.getTimezoneOffset()); trace(Date.UTC(1e300, 0)); trace(Date());
    // trace(new Date(8.64e15).setFullYear(-300000));
    input("date",
          seq({setVar("d", construct("Date", {num(2024), num(1), num(29), num(23)})),
               method(var("d"), "setMonth", {num(13)}),
               method(var("d"), "setUTCHours", {num(25), num(61)}), trace(var("d")),
               trace(method(var("d"), "getDay")), trace(method(var("d"), "getTimezoneOffset")),
               trace(method(var("Date"), "UTC", {dbl(1e300), num(0)})), trace(call("Date")),
               trace(method(construct("Date", {dbl(8.64e15)}), "setFullYear", {num(-300000)}))}));
    // id = setInterval(function (a) { trace(a); clearInterval(id); }, 0, "t");
    // setInterval(o, "m", 10); o.addProperty("x", function () { return this.x; }, null);
    // trace(o.x); o.watch("w", function (n, o, v) { return v; }); o.w = 1; o.unwatch("w");
    // ASSetPropFlags(o, "x,w", 7, 0); ASSetPropFlags(o, null, 0, 7);
    input("object_timers",
          seq({setVar("o", construct("Object")),
               setVar("id",
                      call("setInterval",
                           {function("", {"a"},
                                     seq({trace(var("a")), call("clearInterval", {var("id")})})),
                            num(0), str("t")})),
               call("setInterval", {var("o"), str("m"), num(10)}),
               method(var("o"), "addProperty",
                      {str("x"), function("", {}, returns(member(var("this"), "x"))), nullValue()}),
               trace(member(var("o"), "x")),
               method(var("o"), "watch",
                      {str("w"), function("", {"n", "p", "v"}, returns(var("v")))}),
               setMember(var("o"), "w", num(1)), method(var("o"), "unwatch", {str("w")}),
               call("ASSetPropFlags", {var("o"), str("x,w"), num(7), num(0)}),
               call("ASSetPropFlags", {var("o"), nullValue(), num(0), num(7)})}));
    // function f(x) { var y = x; var z; trace(this.x); trace(y); return z; }
    // x = "outer"; f("inner"); trace(x); trace(y); delete y; delete o.x;
    input("locals",
          seq({function("f", {"x"},
                        seq({str("y"), var("x"), op(ACTION_DEFINELOCAL), str("z"),
                             op(ACTION_DEFINELOCAL2), trace(member(var("this"), "x")),
                             trace(var("y")), returns(var("z"))})),
               setVar("x", str("outer")), trace(call("f", {str("inner")})), trace(var("x")),
               trace(var("y")), str("y"), op(ACTION_DELETE2), var("o"), str("x"), op(ACTION_DELETE),
               str("top"), num(1), op(ACTION_DEFINELOCAL), trace(var("top"))}));
    // o = new Object(); o.Maker = function () { this.v = 1; }; m = new o.Maker();
    // trace(m.v); new (o.Maker)(); new 5();
    input("new_method",
          seq({setVar("o", construct("Object")),
               setMember(var("o"), "Maker", function("", {}, setMember(var("this"), "v", num(1)))),
               setVar("m", seq({num(0), var("o"), str("Maker"), op(ACTION_NEWMETHOD)})),
               trace(member(var("m"), "v")),
               trace(seq({num(0), member(var("o"), "Maker"), str(""), op(ACTION_NEWMETHOD)})),
               trace(seq({num(0), num(5), str(""), op(ACTION_NEWMETHOD)}))}));
    // Actions that only warn or that the engine does not know.
    input("unimplemented", [] {
        W w;
        w.getUrl("http://example.invalid/", "_blank").pushString("u").pushString("t");
        w.op(ACTION_GETURL2, {0}).op(ACTION_TOGGLEQUALITY).op(ACTION_STOPSOUNDS);
        w.pushInt(1).op(ACTION_THROW).op(ACTION_CAST).op(ACTION_IMPLEMENTS);
        w.op(ACTION_INSTANCEOF).op(ACTION_EXTENDS).op(ACTION_STRINGGREATER);
        w.op(ACTION_DEFINEFUNCTION2, {'f', 0, 0, 0, 1, 0, 0, 0}).op(ACTION_TRY, {0, 0, 0, 0, 0});
        w.op(ACTION_TARGETPATH).pushString("o").op(ACTION_ENUMERATE).op(ACTION_WAITFORFRAME2);
        w.op(0x70).op(0xC0, {1, 2, 3}).op(0xFF, {});
        return w;
    }());
    // Damaged code: branches far outside the block and into a push record, a with body
    // longer than the block, a push whose length runs past its data, a function body longer
    // than what follows.
    input("damaged", [] {
        W w;
        w.jump(0).ifTrue(-1000).pushBool(true).ifTrue(3).pushString("in a push");
        w.pushInt(1).jump(1000);
        w.raw(construct("Object")).with(5000).raw(trace(str("with")));
        w.opWithLength(ACTION_PUSHDATA, 40, {0, 'a', 0, 7, 1});
        return w;
    }());
    input("damaged_function", [] {
        W w;
        w.op(ACTION_DEFINEFUNCTION, {'f', 0, 1, 0, 'x', 0, 0xFF, 0x7F});
        w.raw(trace(str("body")));
        w.op(ACTION_DEFINEFUNCTION, {'g', 0, 0xFF, 0xFF});
        return w;
    }());
    // this.onEnterFrame = function () { n = n + 1; trace(n); };
    // a.onEnterFrame = function () { trace(this._name); this.onEnterFrame = undefined; };
    input("on_enter_frame",
          seq({setMember(var("this"), "onEnterFrame",
                         function("", {}, seq({increment("n"), trace(var("n"))}))),
               setMember(
                   var("a"), "onEnterFrame",
                   function("", {},
                            seq({trace(member(var("this"), "_name")),
                                 setMember(var("this"), "onEnterFrame", undefinedValue())})))}));
    // o = {x: 1}; with (o) { with (o) { ... 24 levels ... trace(x); } }
    input("deep_with", [] {
        W body = trace(var("x"));
        for (int i = 0; i < 24; ++i)
            body = withBody(var("o"), body);
        return seq({setVar("o", seq({str("x"), num(1), num(1), op(ACTION_INITOBJECT)})), body});
    }());
    // for (i = 0; i < 100000; i++) push i;   (the stack only grows)
    input("stack_growth", countLoop("i", 100000, var("i")));
    // s = "ab"; for (i = 0; i < 16; i++) s = s + s; trace(length(s));
    input("string_growth",
          seq({setVar("s", str("ab")), countLoop("i", 16, setVar("s", add(var("s"), var("s")))),
               trace(seq({var("s"), op(ACTION_STRINGLENGTH)}))}));
    // trace(typeof x) for undefined, null, 1, 1.5, true, "s", {}, a function, a clip.
    input(
        "typeof",
        seq({trace(seq({var("nothing"), op(ACTION_TYPEOF)})),
             trace(seq({nullValue(), op(ACTION_TYPEOF)})), trace(seq({num(1), op(ACTION_TYPEOF)})),
             trace(seq({dbl(1.5), op(ACTION_TYPEOF)})), trace(seq({str("s"), op(ACTION_TYPEOF)})),
             trace(seq({construct("Object"), op(ACTION_TYPEOF)})),
             trace(seq({function("", {}, W()), op(ACTION_TYPEOF)})),
             trace(seq({var("a"), op(ACTION_TYPEOF)}))}));
    // Members of values that are no objects: 5.x = 1; trace(null.x); null.f(); (5).f();
    // trace("s".f()); undefined();
    input("primitives",
          seq({setMember(num(5), "x", num(1)), trace(member(nullValue(), "x")),
               method(nullValue(), "f"), method(num(5), "f"), trace(method(str("s"), "f")),
               call("undefined"),
               seq({num(1), num(2), op(ACTION_STACKSWAP), op(ACTION_PUSHDUPLICATE), op(ACTION_POP),
                    op(ACTION_POP), op(ACTION_POP), op(ACTION_POP)})}));
    // An empty block, and a block of one Not (decoded as pushing true).
    input("empty", W());
    input("lone_not", seq({op(ACTION_NOT), op(ACTION_TRACE)}));
    return all;
}

} // namespace

std::vector<ActionSeed> actionSeeds() { return scripts(); }
