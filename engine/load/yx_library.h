// Imported libraries: an ImportAssets block names another movie file beside this one and the
// characters it exports that this movie uses under ids of its own. The library is read as a
// movie of its own (with the importer's action decoder, in its own folder, one file deeper) and
// lives as long as the importing stream; the importer's dictionary borrows its characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct yxInputStream;
struct yxMovie;

// Libraries read under one movie a host opened, counting every depth; later imports are refused
// (a file importing the same library many times cannot multiply the work without bound).
constexpr int MAX_IMPORTED_LIBRARIES = 16;

struct yxImportedSymbol {
    int id = 0;         // the id the importer uses
    std::string name;   // the name the library exports it under
    bool found = false; // the library exports the name and defines its character
};

struct yxImport {
    std::string name;    // the library's file name as the block gives it
    std::string path;    // where it was looked for; empty when the name was refused
    std::string problem; // why it was not loaded, or its damage; empty for a whole library
    bool loaded = false; // the library was read (perhaps cut short) and its exports taken
    std::vector<yxImportedSymbol> symbols;
    yxInputStream *library = nullptr; // owned; null when nothing was loaded
    uint64_t device = 0;              // the library file's identity, for the import chain
    uint64_t inode = 0;
};

// ImportAssets (SWF 5 and later): the file name, a count, then per symbol an id and a name.
// Refused names, missing or unreadable files, imports nested too deep, cycles and names the
// library does not export are warnings; the import record is kept in every case.
void readImportAssets(yxMovie *movie, yxInputStream *stream, int length);

// Destroys the stream's import records and the libraries they loaded (after its movie).
void yx_releaseImports(yxInputStream *stream);

// The stream's ImportAssets blocks in file order; null past the end.
int yxInputStream_getImportCount(const yxInputStream *stream);
const yxImport *yxInputStream_getImport(const yxInputStream *stream, int index);
