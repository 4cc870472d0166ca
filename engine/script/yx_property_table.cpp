// Property tables: 31 buckets of entries hashed and compared ignoring ASCII case.
#include "yx_property_table.h"

#include <utility>

namespace {

unsigned char foldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool sameName(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size(); i++) {
        if (!b[i] || foldCase(static_cast<unsigned char>(a[i])) !=
                         foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return b[i] == '\0';
}

// The name of the innermost yxKnownName scope on this thread, with its hash.
struct KnownName {
    const char *text = nullptr;
    uint32_t hash = 0;
};
thread_local KnownName knownName;

int bucketOf(uint32_t hash) { return static_cast<int>(hash % PROPERTY_BUCKETS); }

// The link that points at the first match (the bucket head or an entry's next), or null.
yxProperty **findLink(const yxPropertyTable *table, const char *name) {
    const uint32_t hash = yxProperty_hash(name);
    auto **link = const_cast<yxProperty **>(&table->buckets[bucketOf(hash)]);
    for (; *link; link = &(*link)->next)
        if ((*link)->hash == hash && sameName((*link)->name, name)) return link;
    return nullptr;
}

} // namespace

yxPropertyTable::~yxPropertyTable() { yxPropertyTable_clear(this); }

yxKnownName::yxKnownName(const char *text, uint32_t hash)
    : previousText_(knownName.text), previousHash_(knownName.hash) {
    knownName.text = text;
    knownName.hash = hash;
}

yxKnownName::~yxKnownName() {
    knownName.text = previousText_;
    knownName.hash = previousHash_;
}

uint32_t yxProperty_hash(const char *name) {
    if (name == knownName.text && name) return knownName.hash;
    uint32_t h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; p++) {
        h = (h << 4) + foldCase(*p);
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            // The top bits are folded back with a sign-filling shift, so a hash whose top bit is
            // set spreads ones over the high byte (unlike the textbook ELF hash).
            h ^= static_cast<uint32_t>(static_cast<int32_t>(g) >> 24);
            h ^= g;
        }
    }
    return h;
}

yxProperty *yxPropertyTable_lookup(const yxPropertyTable *table, const char *name) {
    if (!table || !name) return nullptr;
    yxProperty **link = findLink(table, name);
    return link ? *link : nullptr;
}

yxActionValue yxPropertyTable_find(const yxPropertyTable *table, const char *name) {
    const yxProperty *p = yxPropertyTable_lookup(table, name);
    return p ? p->value : yxActionValue_undefined();
}

yxProperty *yxPropertyTable_add(yxPropertyTable *table, const char *name,
                                const yxActionValue &value, int flags) {
    auto *p = new yxProperty;
    p->hash = yxProperty_hash(name);
    p->name = name;
    p->value = value;
    p->flags = flags;
    yxProperty *&head = table->buckets[bucketOf(p->hash)];
    p->next = head;
    head = p;
    table->nEntries++;
    return p;
}

void yxPropertyTable_set(yxPropertyTable *table, const char *name, const yxActionValue &value) {
    if (yxProperty *p = yxPropertyTable_lookup(table, name)) {
        if (!(p->flags & PROP_READONLY)) p->value = value;
        return;
    }
    yxPropertyTable_add(table, name, value, 0);
}

void yxPropertyTable_remove(yxPropertyTable *table, const char *name) {
    if (!table || !name) return;
    yxProperty **link = findLink(table, name);
    if (!link || ((*link)->flags & PROP_PERMANENT)) return;
    yxProperty *p = *link;
    *link = p->next;
    table->nEntries--;
    // Unlinked before its value goes: releasing it may run code that looks at this table.
    delete p;
}

void yxPropertyTable_removeEntry(yxPropertyTable *table, const yxProperty *entry) {
    if (!table || !entry) return;
    for (yxProperty **link = &table->buckets[bucketOf(entry->hash)]; *link; link = &(*link)->next) {
        if (*link != entry) continue;
        yxProperty *p = *link;
        *link = p->next;
        table->nEntries--;
        delete p;
        return;
    }
}

void yxPropertyTable_clear(yxPropertyTable *table) {
    for (yxProperty *&head : table->buckets) {
        while (yxProperty *p = head) {
            head = p->next;
            table->nEntries--;
            delete p;
        }
    }
}

std::vector<std::string> yxPropertyTable_names(const yxPropertyTable *table) {
    std::vector<std::string> names;
    yxPropertyTable_forEach(table, [&](const yxProperty *p) {
        if (!(p->flags & PROP_DONTENUM)) names.push_back(p->name);
    });
    return names;
}
