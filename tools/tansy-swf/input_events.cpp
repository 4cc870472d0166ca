/*
 * Turns a JSON array of input events into small records while the parser is still running.
 * readInputEvents gives the parser a callback into Reader, which checks and converts each event
 * object when it closes and then has the parser discard it. Key fields go through the two code
 * lookups, which are also open to other callers. Content errors leave the parser as a Malformed
 * exception, syntax errors as the library's own, and both end as one line on standard error.
 * Reader's index and in-list flag tell which event an error belongs to.
 */
#include "input_events.h"

#include "input_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

using json = nlohmann::json;

namespace {

// Both tables are searched from the top for an exact, case-sensitive match. Two names may share a
// code, as Enter and Return do with 13.
struct NamedKey {
    const char *name;
    int code;
};

// Flash key codes of the keys without a character of their own.
const NamedKey NAMED_KEYS[] = {
    {"Backspace", 8}, {"Tab", 9},       {"Enter", 13},    {"Return", 13},      {"Shift", 16},
    {"Control", 17},  {"Alt", 18},      {"CapsLock", 20}, {"Escape", 27},      {"Space", 32},
    {"PageUp", 33},   {"PageDown", 34}, {"End", 35},      {"Home", 36},        {"Left", 37},
    {"Up", 38},       {"Right", 39},    {"Down", 40},     {"Insert", 45},      {"Delete", 46},
    {"F1", 112},      {"F2", 113},      {"F3", 114},      {"F4", 115},         {"F5", 116},
    {"F6", 117},      {"F7", 118},      {"F8", 119},      {"F9", 120},         {"F10", 121},
    {"F11", 122},     {"F12", 123},     {"NumLock", 144}, {"ScrollLock", 145},
};

// The unshifted punctuation keys of a US keyboard and their Flash key codes.
const NamedKey PUNCTUATION_KEYS[] = {
    {";", 186}, {"=", 187}, {",", 188},  {"-", 189}, {".", 190}, {"/", 191},
    {"`", 192}, {"[", 219}, {"\\", 220}, {"]", 221}, {"'", 222},
};

// A malformed file: what is wrong, said of the event at index (or of the file when it holds
// no list at all).
struct Malformed {
    bool hasEvent;
    // Counts from 0 and means something only when hasEvent is true.
    size_t index;
    std::string what;
};

// A text of the file as it may be shown on one line: quoted, control characters escaped.
std::string quoted(const std::string &text) { return json(text).dump(); }

// "a number", "an object", ... for the kind of a JSON value.
std::string kindOf(const json &value) {
    const std::string name = value.type_name();
    // The empty test comes first because strchr also finds the terminating zero, so an empty name
    // would count as starting with a vowel.
    const bool vowel = !name.empty() && strchr("aeiou", name[0]);
    return std::string(vowel ? "an " : "a ") + name;
}

class Reader {
public:
    // The list is held by reference and filled during the parse, so it has to outlive the reader.
    Reader(std::string path, size_t waitLimit, InputEventList &list)
        : path_(std::move(path)), waitLimit_(waitLimit), list_(list) {}

    // The parser's callback: every event object is taken as it ends and then dropped from
    // the document, so only one event's JSON is held at a time.
    bool onParse(int depth, json::parse_event_t event, json &parsed) {
        using Event = json::parse_event_t;
        // The outermost value is reported at depth 0, each element of the list at depth 1, and an
        // event's keys and fields at 2 or more.
        if (depth == 0) {
            if (event == Event::array_start) inList_ = true;
            if (event == Event::array_end) inList_ = false; // what follows is no event
            if (event == Event::object_start) throw noList("an object");
            if (event == Event::value) throw noList(kindOf(parsed));
            return true;
        }
        if (depth != 1) return true; // inside an event: kept until the event ends
        // At array_start the parser has no value to hand over yet, so the kind is spelled out; a
        // plain value is already in parsed and can be named by kindOf.
        if (event == Event::array_start) throw Malformed{true, index_, "an array, not an event"};
        if (event == Event::value) throw Malformed{true, index_, kindOf(parsed) + ", not an event"};
        if (event == Event::object_end) {
            take(parsed);
            // Raised only after take returns, so an error thrown there carries this event's index.
            // Skipped events count too, which keeps the number equal to the position in the file.
            ++index_;
            return false;
        }
        return true;
    }

    // Whether the parser is between the list's brackets.
    bool inList() const { return inList_; }
    size_t index() const { return index_; }

private:
    std::string path_;
    size_t waitLimit_;
    InputEventList &list_;
    bool inList_ = false;
    size_t index_ = 0; // of the event being read
    size_t waits_ = 0;
    std::unordered_set<std::string> warnedKinds_;

    static Malformed noList(const std::string &kind) {
        return Malformed{false, 0, "holds " + kind + ", not a list of events (a JSON array)"};
    }

    Malformed bad(const std::string &what) const { return Malformed{true, index_, what}; }

    void keep(const InputEvent &event) {
        // The test comes before the count is raised, so the last permitted Wait is itself kept.
        // With a limit of 2, Wait, MouseMove, Wait, MouseDown keeps the first three; a limit of 0
        // keeps nothing.
        if (waits_ < waitLimit_) list_.events.push_back(event);
        if (event.kind == InputKind::Wait) ++waits_;
    }

    void take(const json &object) {
        const auto type = object.find("type");
        if (type == object.end()) throw bad("no \"type\"");
        if (!type->is_string()) throw bad("\"type\" is " + kindOf(*type) + ", not a text");
        const std::string &kind = type->get_ref<const std::string &>();
        InputEvent event;
        if (kind == "Wait") {
            event.kind = InputKind::Wait;
        } else if (kind == "MouseMove" || kind == "MouseDown" || kind == "MouseUp") {
            event.kind = kind == "MouseMove"   ? InputKind::MouseMove
                         : kind == "MouseDown" ? InputKind::MouseDown
                                               : InputKind::MouseUp;
            readPosition(object, kind, event);
        } else if (kind == "KeyDown" || kind == "KeyUp") {
            event.kind = kind == "KeyDown" ? InputKind::KeyDown : InputKind::KeyUp;
            event.key = readKey(object, kind);
        } else {
            // Returns before keep, so a skipped event leaves no record and does not touch the Wait
            // count.
            skip(kind);
            return;
        }
        keep(event);
    }

    void readPosition(const json &object, const std::string &kind, InputEvent &event) const {
        const auto pos = object.find("pos");
        // The order matters: each test makes the next one valid, and the elements are indexed only
        // once the array is known to hold exactly two. Integers and fractions both pass.
        if (pos == object.end() || !pos->is_array() || pos->size() != 2 || !(*pos)[0].is_number() ||
            !(*pos)[1].is_number())
            throw bad(kind + " needs \"pos\": [x, y], two numbers");
        event.x = (*pos)[0].get<double>();
        event.y = (*pos)[1].get<double>();
    }

    // A plain text is looked up only among the named keys, so "a" is refused while {"Char": "a"}
    // gives 65.
    int readKey(const json &object, const std::string &kind) const {
        const auto key = object.find("key");
        if (key != object.end() && key->is_string()) {
            const std::string &name = key->get_ref<const std::string &>();
            const int code = namedKeyCode(name);
            if (code < 0) throw bad("unknown key " + quoted(name));
            return code;
        }
        if (key != object.end() && key->is_object()) {
            const auto character = key->find("Char");
            if (character != key->end() && character->is_string()) {
                const std::string &text = character->get_ref<const std::string &>();
                const int code = charKeyCode(text);
                if (code < 0) throw bad("no key code for the character " + quoted(text));
                return code;
            }
        }
        // Reached when "key" is absent, is neither text nor object, or is an object without a text
        // under "Char".
        throw bad(kind + " needs \"key\": a key name or {\"Char\": \"a\"}");
    }

    void skip(const std::string &kind) {
        ++list_.skipped;
        // insert reports false for a kind seen before, so the count above rises every time but the
        // warning appears once.
        if (!warnedKinds_.insert(kind).second) return;
        fprintf(stderr,
                "warning: %s: event %zu: %s events are skipped (the engine has no use for "
                "them)\n",
                path_.c_str(), index_, quoted(kind).c_str());
    }
};

// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string parseMessage(const char *what) {
    const char *end = strstr(what, "] ");
    return end ? end + 2 : what;
}

} // namespace

int namedKeyCode(const std::string &name) {
    for (const NamedKey &key : NAMED_KEYS)
        if (name == key.name) return key.code;
    return -1;
}

int charKeyCode(const std::string &character) {
    // The size is in bytes, so a character outside ASCII, two bytes or more in UTF-8, is turned
    // away here along with empty text.
    if (character.size() != 1) return -1;
    const char c = character[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return c;
    for (const NamedKey &key : PUNCTUATION_KEYS)
        if (character == key.name) return key.code;
    return -1;
}

// On failure the list may already hold the events that came before the bad one, so callers should
// use it only when this returns true.
bool readInputEvents(const std::string &path, size_t waitLimit, InputEventList &list) {
    FILE *file = openMovieInput(path.c_str());
    if (!file) return false;
    Reader reader(path, waitLimit, list);
    bool ok = false;
    try {
        // What is left is the empty list: every event was dropped as it ended.
        const json rest =
            json::parse(file, [&reader](int depth, json::parse_event_t event, json &parsed) {
                return reader.onParse(depth, event, parsed);
            });
        (void)rest;
        ok = true;
    } catch (const Malformed &error) {
        if (error.hasEvent)
            fprintf(stderr, "tansy-swf: %s: event %zu: %s\n", path.c_str(), error.index,
                    error.what.c_str());
        else
            fprintf(stderr, "tansy-swf: %s: %s\n", path.c_str(), error.what.c_str());
    } catch (const json::exception &error) {
        const std::string message = parseMessage(error.what());
        // Between the brackets the index names the event being read, or the next one if the last
        // has just ended.
        if (reader.inList())
            fprintf(stderr, "tansy-swf: %s: event %zu: bad JSON: %s\n", path.c_str(),
                    reader.index(), message.c_str());
        else
            fprintf(stderr, "tansy-swf: %s: bad JSON: %s\n", path.c_str(), message.c_str());
    }
    // Must be asked before fclose. When the parse has already failed its line has been written, so
    // testing ok avoids a second one.
    if (ferror(file) && ok) {
        fprintf(stderr, "tansy-swf: cannot read %s: %s\n", path.c_str(), strerror(errno));
        ok = false;
    }
    fclose(file);
    return ok;
}
