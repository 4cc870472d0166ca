// ImportAssets: libraries written as files beside the importing movie, read as movies of their
// own; their exported characters end up in the importer's dictionary, refused names and broken
// libraries are warnings and the importer reads on.
#include "load_test_support.h"

#include "swf_import_writer.h"
#include "test_temp_root.h"
#include "yx_block_parser.h"
#include "yx_character.h"
#include "yx_library.h"
#include "yx_movie.h"
#include "yx_movie_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A private folder the movies are written into, removed with them.
class Folder {
public:
    Folder() : path_(makeTempFolder("tansy-import")) {}
    ~Folder() { removeTree(path_); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &path() const { return path_; }
    std::string write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        const std::string file = path_ + "/" + name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }
    void makeFolder(const std::string &name) const { mkdir((path_ + "/" + name).c_str(), 0700); }

private:
    std::string path_;
};

SwfWriter shapeDefinition(int id) {
    SwfWriter body;
    body.u16(id).rect(0, 200, 0, 200).styleCount(0).styleCount(0).ub(4, 0).ub(4, 0).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE, body);
}

// A library defining shape 5 exported as "box", followed by the blocks given.
std::vector<uint8_t> boxLibrary(const SwfWriter &more = SwfWriter{}) {
    SwfWriter blocks;
    blocks.raw(shapeDefinition(5)).raw(swfExportAssets({{5, "box"}})).raw(more);
    return movieWith(blocks);
}

SwfWriter background(uint32_t rgb) {
    return SwfWriter().block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(rgb));
}

// A movie (read from memory, in the folder) importing as the blocks say, with a background
// colour after them to show the importer read on.
struct Importer {
    Importer(const Folder &folder, const SwfWriter &imports) : stream(movieFor(imports)) {
        stream->folder = folder.path();
        result = readMovie(stream);
    }
    static std::vector<uint8_t> movieFor(const SwfWriter &imports) {
        SwfWriter blocks;
        blocks.raw(imports).raw(background(0x123456));
        return movieWith(blocks);
    }
    const yxImport *import(int i) const { return yxInputStream_getImport(stream, i); }
    yxCharacter *character(int id) const { return yxMovie_getCharacter(stream->movie, id); }
    bool readOn() const { return result == 0 && stream->backgroundColor == 0x123456FFu; }
    int warnings(const std::string &text) const {
        int n = 0;
        for (const std::string &w : messages.warnings)
            n += w.find(text) != std::string::npos;
        return n;
    }

    MessageCapture messages;
    TestStream stream;
    int result = -1;
};

yxCharacter *libraryCharacter(const yxImport *import, int id) {
    return import && import->library ? yxMovie_getCharacter(import->library->movie, id) : nullptr;
}

} // namespace

TEST(ImportAssets, ASharedShapeIsTheLibrarysOwnCharacterUnderTheImportersId) {
    Folder folder;
    folder.write("lib.swf", boxLibrary());
    Importer m(folder, swfImportAssets("lib.swf", {{9, "BOX"}})); // names ignore case
    ASSERT_TRUE(m.readOn());
    EXPECT_TRUE(m.messages.warnings.empty());
    ASSERT_EQ(yxInputStream_getImportCount(m.stream), 1);
    const yxImport *import = m.import(0);
    EXPECT_TRUE(import->loaded);
    EXPECT_EQ(import->path, folder.path() + "/lib.swf");
    ASSERT_EQ(import->symbols.size(), 1u);
    EXPECT_TRUE(import->symbols[0].found);
    ASSERT_NE(m.character(9), nullptr);
    EXPECT_EQ(m.character(9), libraryCharacter(import, 5));
    EXPECT_EQ(m.character(9)->type, CHARACTER_SHAPE);
    EXPECT_TRUE(yxDictionary_isBorrowed(yxMovie_getDictionary(m.stream->movie), 9));
    // The importer's scripts find it by the name too.
    yxCharacter *exported = nullptr;
    EXPECT_EQ(yxMovie_findExport(m.stream->movie, "box", &exported, nullptr), 1);
    EXPECT_EQ(exported, m.character(9));
    // The library was read one file deeper, in its own folder, with the importer's decoder.
    EXPECT_EQ(import->library->fileDepth, 1);
    EXPECT_EQ(import->library->folder, folder.path());
}

TEST(ImportAssets, ANameTheLibraryDoesNotExportIsAWarningAndTheOthersComeIn) {
    Folder folder;
    folder.write("lib.swf", boxLibrary());
    Importer m(folder, swfImportAssets("lib.swf", {{3, "nope"}, {4, "box"}}));
    ASSERT_TRUE(m.readOn());
    EXPECT_EQ(m.warnings("Import of \"lib.swf\": the library exports no \"nope\""), 1);
    const yxImport *import = m.import(0);
    EXPECT_FALSE(import->symbols[0].found);
    EXPECT_TRUE(import->symbols[1].found);
    EXPECT_EQ(m.character(3), nullptr);
    EXPECT_EQ(m.character(4), libraryCharacter(import, 5));
}

// Names refused, and files that cannot be read: one warning naming the file and the reason, no
// library, nothing in the dictionary, the importer reads on.
struct SkippedCase {
    const char *name; // the name the block gives ("ABS" becomes the absolute path of lib.swf)
    const char *reason;
};

class SkippedImport : public ::testing::TestWithParam<SkippedCase> {};

TEST_P(SkippedImport, WarnsNamingTheFileAndTheReasonAndLoadsNothing) {
    Folder folder;
    folder.makeFolder("movie");
    folder.write("outside.swf", boxLibrary()); // a real file, one folder up from the movie
    folder.write("movie/lib.swf", boxLibrary());
    folder.makeFolder("movie/sub.swf");
    mkfifo((folder.path() + "/movie/pipe.swf").c_str(), 0600); // reading it would block
    folder.write("movie/empty.swf", {});
    std::string name = GetParam().name;
    if (name == "ABS") name = folder.path() + "/movie/lib.swf";

    MessageCapture messages;
    TestStream stream(Importer::movieFor(swfImportAssets(name, {{9, "box"}})));
    stream->folder = folder.path() + "/movie";
    ASSERT_EQ(readMovie(stream), 0);
    EXPECT_EQ(stream->backgroundColor, 0x123456FFu);
    const std::string expected = "Import of \"" + name + "\" skipped: " + GetParam().reason;
    int found = 0;
    for (const std::string &w : messages.warnings)
        found += w.find(expected) != std::string::npos;
    EXPECT_EQ(found, 1) << expected;
    const yxImport *import = yxInputStream_getImport(stream, 0);
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->loaded);
    EXPECT_EQ(import->library, nullptr);
    EXPECT_EQ(yxMovie_getCharacter(stream->movie, 9), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkippedImport,
    ::testing::Values(SkippedCase{"../outside.swf", "a name leaving the movie's folder"},
                      SkippedCase{"sub/../../outside.swf", "a name leaving the movie's folder"},
                      SkippedCase{"ABS", "an absolute name"},
                      SkippedCase{"http://example.com/lib.swf", "a URL"},
                      SkippedCase{"missing.swf", "no such file"},
                      SkippedCase{"sub.swf", "not a regular file"},
                      SkippedCase{"pipe.swf", "not a regular file"},
                      SkippedCase{"empty.swf", "the library cannot be read"}));

TEST(ImportAssets, AMovieWithoutAFolderImportsNothing) {
    MessageCapture messages;
    TestStream stream(Importer::movieFor(swfImportAssets("lib.swf", {{9, "box"}})));
    ASSERT_EQ(readMovie(stream), 0);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find("the movie has no folder"), std::string::npos);
}

TEST(ImportAssets, ALibraryImportingItselfIsRefusedAndStillGivesItsExports) {
    Folder folder;
    folder.write("lib.swf", boxLibrary(swfImportAssets("lib.swf", {{7, "box"}})));
    Importer m(folder, swfImportAssets("lib.swf", {{9, "box"}}));
    ASSERT_TRUE(m.readOn());
    EXPECT_EQ(m.warnings("Import of \"lib.swf\" skipped: the library imports itself"), 1);
    EXPECT_EQ(m.warnings("skipped"), 1);
    EXPECT_EQ(m.character(9), libraryCharacter(m.import(0), 5));
    EXPECT_EQ(yxInputStream_getImportCount(m.import(0)->library), 1);
}

TEST(ImportAssets, ALibraryImportedFurtherUpTheChainIsRefused) {
    Folder folder;
    folder.write("a.swf", boxLibrary(swfImportAssets("b.swf", {{7, "box"}})));
    folder.write("b.swf", boxLibrary(swfImportAssets("./a.swf", {{7, "box"}})));
    Importer m(folder, swfImportAssets("a.swf", {{9, "box"}}));
    ASSERT_TRUE(m.readOn());
    EXPECT_EQ(m.warnings("Import of \"./a.swf\" skipped: the library is already being imported "
                         "further up the chain"),
              1);
    EXPECT_EQ(m.warnings("skipped"), 1);
    const yxImport *b = yxInputStream_getImport(m.import(0)->library, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->loaded);
    // b's own shape came into a's dictionary, and a's into the movie's.
    EXPECT_EQ(yxMovie_getCharacter(m.import(0)->library->movie, 7), libraryCharacter(b, 5));
    EXPECT_EQ(m.character(9), libraryCharacter(m.import(0), 5));
}

// Libraries importing libraries: l1 (one file deep) imports l2, ..., each from its own folder
// (sub/l2.swf names the file in l1's folder's sub folder, and so on); the one past the bound is
// refused, the ones above it are whole.
TEST(ImportAssets, NestingStopsAtTheDepthBound) {
    Folder folder;
    std::string at;
    for (int level = 1; level <= MAX_MOVIE_FILE_DEPTH + 1; level++) {
        if (level > 1) {
            at += "sub/";
            folder.makeFolder(at);
        }
        const std::string next = "sub/l" + std::to_string(level + 1) + ".swf";
        folder.write(at + "l" + std::to_string(level) + ".swf",
                     boxLibrary(swfImportAssets(next, {{7, "box"}})));
    }
    Importer m(folder, swfImportAssets("l1.swf", {{9, "box"}}));
    ASSERT_TRUE(m.readOn());
    const std::string bound = "files nested more than " + std::to_string(MAX_MOVIE_FILE_DEPTH);
    EXPECT_EQ(m.warnings("Import of \"sub/l" + std::to_string(MAX_MOVIE_FILE_DEPTH + 1) +
                         ".swf\" skipped: " + bound),
              1);
    EXPECT_EQ(m.warnings("skipped"), 1);
    const yxInputStream *s = m.stream;
    for (int depth = 1; depth <= MAX_MOVIE_FILE_DEPTH; depth++) {
        const yxImport *import = yxInputStream_getImport(s, 0);
        ASSERT_TRUE(import && import->loaded) << depth;
        s = import->library;
        EXPECT_EQ(s->fileDepth, depth);
    }
    EXPECT_FALSE(yxInputStream_getImport(s, 0)->loaded);
}

TEST(ImportAssets, OneMovieLoadsABoundedNumberOfLibraries) {
    Folder folder;
    folder.write("lib.swf", boxLibrary());
    SwfWriter imports;
    for (int i = 0; i < MAX_IMPORTED_LIBRARIES + 3; i++)
        imports.raw(swfImportAssets("lib.swf", {{10 + i, "box"}}));
    Importer m(folder, imports);
    ASSERT_TRUE(m.readOn());
    EXPECT_EQ(m.warnings("libraries under one movie"), 3);
    EXPECT_NE(m.character(10 + MAX_IMPORTED_LIBRARIES - 1), nullptr);
    EXPECT_EQ(m.character(10 + MAX_IMPORTED_LIBRARIES), nullptr);
}

// A library whose data ends inside a block after its exports: reported as damaged, what was
// read is used, and the importer reads on.
TEST(ImportAssets, ALibraryCutShortIsReportedAndWhatItHoldsIsUsed) {
    Folder folder;
    std::vector<uint8_t> bytes = boxLibrary(shapeDefinition(6).raw(shapeDefinition(8)));
    bytes.resize(bytes.size() - 12);
    folder.write("lib.swf", bytes);
    Importer m(folder, swfImportAssets("lib.swf", {{9, "box"}}));
    ASSERT_TRUE(m.readOn());
    EXPECT_EQ(m.warnings("Import of \"lib.swf\": the library is damaged: The data ends inside"), 1);
    EXPECT_EQ(yxInputStream_getDamage(m.stream), nullptr); // the importer itself is whole
    EXPECT_TRUE(m.import(0)->loaded);
    EXPECT_EQ(m.character(9), libraryCharacter(m.import(0), 5));
}
