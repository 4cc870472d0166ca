// Script fragments for the tests of the built-in objects: calls by CallFunction and
// CallMethod, members, variables, function literals and a for-in loop, each written as the
// byte code a compiler makes for it.
#pragma once

#include "action_writer.h"

#include <string>
#include <vector>

namespace calls {

using Args = std::vector<ActionWriter>;

ActionWriter text(const std::string &s);
ActionWriter integer(int32_t i);
ActionWriter variable(const std::string &name);
ActionWriter call(const std::string &name, const Args &args = {}); // name(args...)
ActionWriter method(const ActionWriter &object, const std::string &name, const Args &args = {});
ActionWriter construct(const std::string &name, const Args &args = {}); // new name(args...)
ActionWriter member(const ActionWriter &object, const std::string &name);
ActionWriter setMember(const ActionWriter &object, const std::string &name,
                       const ActionWriter &value);
ActionWriter setVariable(const std::string &name, const ActionWriter &value);
ActionWriter trace(const ActionWriter &value);
ActionWriter concat(const ActionWriter &a, const ActionWriter &b); // a + b (Add2)
ActionWriter pop(const ActionWriter &value);                       // the value, dropped
// function (params) { body } as a value.
ActionWriter function(const std::vector<std::string> &params, const ActionWriter &body);
// trace(object.method()), the object a variable.
ActionWriter traceCall(const std::string &object, const std::string &method);
// for (k in object) trace(k + "=" + object[k]);
ActionWriter traceForIn(const ActionWriter &object);

} // namespace calls
