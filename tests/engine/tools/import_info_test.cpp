// Imports through the tools: `tansy-swf info` lists each ImportAssets block with its symbols and
// whether they were found, and `tansy-swf trace` plays the imported sprites' init actions.
#include "action_writer.h"
#include "swf_import_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds two small movies in memory, writes them side by side in a temporary folder and runs the
// tool on the importing one, checking what it prints. Imports are resolved by file name at run
// time, so the library has to be on disk as lib.swf before the tool starts. One symbol is found
// and the others fail in different ways, so both tests also show that a failed import does not
// stop the rest of the movie.
std::vector<uint8_t> traceCode(const std::string &text) {
    return ActionWriter().pushString(text).op(0x26).end().bytes(); // 0x26: trace
}

// Sprite 2 with an init action tracing "library init", exported as "clip".
std::vector<uint8_t> library() {
    SwfWriter sprite;
    sprite.u16(2).u16(1).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfWriter blocks;
    blocks.block(SWF_DEFINESPRITE, sprite)
        .raw(swfExportAssets({{2, "clip"}}))
        .raw(swfDoInitAction(2, traceCode("library init")))
        .block(SWF_SHOWFRAME, {})
        .block(SWF_END, {});
    return swfMovie(SwfHeader{}, blocks);
}

// Symbols are matched by export name, not by id: "clip" is 2 in the library and becomes 9 here. No
// block places an imported symbol on the stage.
std::vector<uint8_t> importer() {
    SwfWriter blocks;
    blocks.raw(swfImportAssets("lib.swf", {{9, "clip"}, {10, "nope"}}))
        .raw(swfImportAssets("missing.swf", {{11, "x"}}))
        .raw(swfImportAssets("../up.swf", {{12, "y"}}))
        .block(SWF_DOACTION, SwfWriter().raw(traceCode("main")))
        .block(SWF_SHOWFRAME, {})
        .block(SWF_END, {});
    return swfMovie(SwfHeader{}, blocks);
}

} // namespace

TEST(ImportInfo, ListsEachImportWithItsSymbolsAndWhetherTheyWereFound) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.write("lib.swf", library());
    const std::string movie = folder.write("main.swf", importer());
    ChildResult r = tool({"info", movie});
    ASSERT_TRUE(r.exited());
    // Three of the four symbols are not found, and the status is still 0: a missing import is
    // reported, not fatal.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("imports: 3\n"
                         "  lib.swf: loaded: 9 \"clip\" found, 10 \"nope\" not found\n"
                         "  missing.swf: not loaded (no such file): 11 \"x\" not found\n"
                         "  ../up.swf: not loaded (a name leaving the movie's folder (\"..\")): "
                         "12 \"y\" not found\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("Import of \"lib.swf\": the library exports no \"nope\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Import of \"missing.swf\" skipped: no such file"), std::string::npos);
}

TEST(ImportInfo, TraceRunsTheImportedInitActionsBeforeTheFrame) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.write("lib.swf", library());
    const std::string movie = folder.write("main.swf", importer());
    ChildResult r = tool({"trace", movie, "--frames", "2"});
    ASSERT_TRUE(r.exited());
    // The exact match shows that the init action runs although the sprite is never placed, and
    // that "main" is traced once although two frames are asked for.
    EXPECT_EQ(r.out, "library init\nmain\n") << r.err;
}
