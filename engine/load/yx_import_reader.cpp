// ImportAssets: loading the named library beside the movie and taking the characters it exports
// into the importer's dictionary.
#include "yx_library.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_movie_files.h"
#include "yx_timeline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream's own file, as a device and inode: from its record in the importer's imports, or
// for the movie a host opened from its open file; false when it cannot be known (a compressed
// movie read from memory, a pipe, a memory buffer).
bool fileIdentity(const yxInputStream *s, uint64_t *device, uint64_t *inode) {
    if (s->importer) {
        for (const yxImport *import : s->importer->imports) {
            if (import->library != s) continue;
            *device = import->device;
            *inode = import->inode;
            return true;
        }
        return false;
    }
    struct stat status {};
    if (!s->file || fstat(fileno(s->file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    *device = static_cast<uint64_t>(status.st_dev);
    *inode = static_cast<uint64_t>(status.st_ino);
    return true;
}

// "the library imports itself" when the file is the importer's own, "..." when it is being
// imported further up the chain, null otherwise.
const char *cycleReason(const yxInputStream *importer, const yxImport *import) {
    for (const yxInputStream *s = importer; s; s = s->importer) {
        uint64_t device = 0, inode = 0;
        if (!fileIdentity(s, &device, &inode)) continue;
        if (device != import->device || inode != import->inode) continue;
        if (s != importer) return "the library is already being imported further up the chain";
        return s->importer ? "the library imports itself" : "the movie imports itself";
    }
    return nullptr;
}

yxInputStream *topStream(yxInputStream *s) {
    while (s->importer)
        s = s->importer;
    return s;
}

// Opens the file for reading without waiting on it (a named pipe would block) and without
// reading anything but a regular file; null with *why set otherwise.
FILE *openLibrary(yxImport *import, std::string *why) {
    const int fd = open(import->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        *why = "not a regular file";
        return nullptr;
    }
    import->device = static_cast<uint64_t>(status.st_dev);
    import->inode = static_cast<uint64_t>(status.st_ino);
    FILE *file = fdopen(fd, "rb");
    if (!file) {
        *why = std::strerror(errno);
        close(fd);
    }
    return file;
}

// Refuses or fails the import with a warning naming the file.
void skipImport(yxImport *import, const std::string &why) {
    yx_warning("Import of \"%s\" skipped: %s", import->name.c_str(), why.c_str());
    import->problem = why;
}

// Reads the library the import names; false (with the warning given) when nothing was loaded.
bool loadLibrary(yxInputStream *s, yxImport *import) {
    std::string why;
    if (!yx_resolveMovieFile(s->folder, import->name, &import->path, &why)) {
        import->path.clear();
        skipImport(import, why);
        return false;
    }
    if (s->fileDepth + 1 > MAX_MOVIE_FILE_DEPTH) {
        skipImport(import,
                   "files nested more than " + std::to_string(MAX_MOVIE_FILE_DEPTH) + " deep");
        return false;
    }
    yxInputStream *top = topStream(s);
    if (top->librariesLoaded >= MAX_IMPORTED_LIBRARIES) {
        skipImport(import, "more than " + std::to_string(MAX_IMPORTED_LIBRARIES) +
                               " libraries under one movie");
        return false;
    }
    FILE *file = openLibrary(import, &why);
    if (!file) {
        skipImport(import, why);
        return false;
    }
    if (const char *cycle = cycleReason(s, import)) {
        fclose(file);
        skipImport(import, cycle);
        return false;
    }
    top->librariesLoaded++;

    yxInputStream *library = yxInputStream_newFile(file);
    library->folder = yx_movieFolderOf(import->path);
    library->fileDepth = s->fileDepth + 1;
    library->importer = s;
    yxInputStream_setActionDecoder(library, s->actionDecoder, s->actionDecoderData);
    import->library = library;
    const int result = readMovie(library);
    fclose(file);
    library->file = nullptr; // read through: nothing reads the source again
    if (result != 0) {
        const char *damage = yxInputStream_getDamage(library);
        skipImport(import, std::string("the library cannot be read") +
                               (damage ? std::string(": ") + damage : std::string()));
        import->library = nullptr;
        yxInputStream_destroy(library);
        return false;
    }
    if (const char *damage = yxInputStream_getDamage(library)) {
        yx_warning("Import of \"%s\": the library is damaged: %s", import->name.c_str(), damage);
        import->problem = damage;
    }
    import->loaded = true;
    return true;
}

// Takes each named export of the library into the importer's dictionary under the import's id.
void takeSymbols(yxMovie *movie, yxImport *import) {
    const yxMovie *libraryMovie = yxInputStream_getMovie(import->library);
    for (yxImportedSymbol &symbol : import->symbols) {
        yxCharacter *character = nullptr;
        if (!yxMovie_findExport(libraryMovie, symbol.name, &character, nullptr)) {
            yx_warning("Import of \"%s\": the library exports no \"%s\"", import->name.c_str(),
                       symbol.name.c_str());
            continue;
        }
        if (!character) {
            yx_warning("Import of \"%s\": the library exports \"%s\" but defines no character "
                       "for it",
                       import->name.c_str(), symbol.name.c_str());
            continue;
        }
        symbol.found = true;
        yxDictionary_borrow(yxMovie_getDictionary(movie), symbol.id, character);
        // The importer's scripts attach it by the name, as they would one of their own.
        yxMovie_addExport(movie, symbol.id, symbol.name);
        if (character->type == CHARACTER_MOVIECLIP && movie->timeline &&
            !movie->timeline->frames.empty())
            movie->timeline->frames.back().importedSprites.push_back(
                static_cast<yxMovie *>(character));
    }
}

} // namespace

void readImportAssets(yxMovie *movie, yxInputStream *s, int) {
    auto *import = new yxImport;
    s->imports.push_back(import);
    import->name = yxInputStream_readString(s);
    const int count = yxInputStream_readUInt16(s);
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        yxImportedSymbol symbol;
        symbol.id = yxInputStream_readUInt16(s);
        symbol.name = yxInputStream_readString(s);
        if (symbol.id < 0) break; // cut off by the block end
        import->symbols.push_back(std::move(symbol));
    }
    if (loadLibrary(s, import)) takeSymbols(movie, import);
}

void yx_releaseImports(yxInputStream *s) {
    for (yxImport *import : s->imports) {
        yxInputStream_destroy(import->library);
        delete import;
    }
    s->imports.clear();
}

int yxInputStream_getImportCount(const yxInputStream *s) {
    return s ? static_cast<int>(s->imports.size()) : 0;
}

const yxImport *yxInputStream_getImport(const yxInputStream *s, int index) {
    if (!s || index < 0 || index >= static_cast<int>(s->imports.size())) return nullptr;
    return s->imports[index];
}
