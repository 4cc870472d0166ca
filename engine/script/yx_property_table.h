// An object's own properties: 31 buckets of singly linked entries, names compared ignoring ASCII
// case. Adding always puts a new entry at the head of its bucket, so an added name hides an older
// entry of the same name until it is removed (locals rely on this); setting replaces the first
// match. Enumeration walks the buckets from 30 down to 0, each from head to tail.
#pragma once

#include "yx_action_value.h"

#include <cstdint>
#include <string>
#include <vector>

enum {
    PROP_READONLY = 1,  // writes through yxPropertyTable_set are ignored
    PROP_PERMANENT = 2, // yxPropertyTable_remove leaves it in place
    PROP_DONTENUM = 4,  // not listed by enumeration
};

constexpr int PROPERTY_BUCKETS = 31;

struct yxProperty {
    yxProperty *next = nullptr;
    uint32_t hash = 0;
    std::string name;
    yxActionValue value;
    int flags = 0;
};

struct yxPropertyTable {
    yxProperty *buckets[PROPERTY_BUCKETS] = {};
    int nEntries = 0;

    yxPropertyTable() = default;
    yxPropertyTable(const yxPropertyTable &) = delete;
    yxPropertyTable &operator=(const yxPropertyTable &) = delete;
    ~yxPropertyTable(); // frees every entry (releasing its value)
};

// The case-folding hash of a name (32-bit, as the enumeration order depends on it).
uint32_t yxProperty_hash(const char *name);

// A name whose hash was worked out when its byte code was decoded. While the scope lasts,
// hashing that very buffer gives the stored hash without reading the text again; every other
// name is hashed as usual. The buffer must stay alive and unchanged for the scope (an op's name
// while the op runs), so the same address always means the same text. Scopes nest.
class yxKnownName {
public:
    yxKnownName(const char *text, uint32_t hash);
    ~yxKnownName();
    yxKnownName(const yxKnownName &) = delete;
    yxKnownName &operator=(const yxKnownName &) = delete;

private:
    const char *previousText_;
    uint32_t previousHash_;
};

// The first matching entry, or null.
yxProperty *yxPropertyTable_lookup(const yxPropertyTable *table, const char *name);
// A copy of the first matching value, or undefined when absent.
yxActionValue yxPropertyTable_find(const yxPropertyTable *table, const char *name);
// Inserts a new entry at the head of its bucket (even when the name exists); the value is copied.
yxProperty *yxPropertyTable_add(yxPropertyTable *table, const char *name,
                                const yxActionValue &value, int flags);
// Replaces the first match's value (ignored when read-only), or adds with flags 0.
void yxPropertyTable_set(yxPropertyTable *table, const char *name, const yxActionValue &value);
// Unlinks and frees the first match unless it is permanent.
void yxPropertyTable_remove(yxPropertyTable *table, const char *name);
// Unlinks and frees that entry of the table (permanent or not); nothing when it is not there.
void yxPropertyTable_removeEntry(yxPropertyTable *table, const yxProperty *entry);
// Unlinks and frees every entry, permanent ones included (the table's object is going away).
void yxPropertyTable_clear(yxPropertyTable *table);
// The enumerable names in enumeration order.
std::vector<std::string> yxPropertyTable_names(const yxPropertyTable *table);
// Calls f(entry) for every entry in enumeration order (non-enumerable ones included).
template <typename F> void yxPropertyTable_forEach(const yxPropertyTable *table, F f) {
    for (int b = PROPERTY_BUCKETS - 1; b >= 0; b--)
        for (yxProperty *p = table->buckets[b]; p; p = p->next)
            f(p);
}
