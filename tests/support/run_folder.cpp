/*
 * Sets up a temporary working folder with a link to the fake player and its script, and reads back
 * what the fake logs. The readers parse the log file afresh on each call, and the waits poll them
 * through pumpUntil, which also runs Qt events. The working directory belongs to the whole
 * process, so nested RunFolders must be destroyed in reverse order.
 */
#include "run_folder.h"

#include "test_temp_root.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// Falls back to the root folder instead of throwing when the current directory cannot be read, for
// example because it was removed.
std::string currentDir() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("/") : here.string();
}

// Replaces the file and ends non-empty text with a newline; empty text gives an empty file, which
// release() uses.
void writeFile(const std::string &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!text.empty() && text.back() != '\n') out << '\n';
}

} // namespace

RunFolder::RunFolder(const std::string &script)
    : dir(makeTempFolder("tansy-run")), previous_dir(currentDir()) {
    if (dir.empty()) throw std::runtime_error("RunFolder: cannot create a folder in " + tempBase());
    std::filesystem::create_symlink(TANSY_FAKE_MPLAYER, dir + "/mplayer");
    setScript(script);
    if (chdir(dir.c_str()) != 0) throw std::runtime_error("RunFolder: cannot enter " + dir);
}

RunFolder::~RunFolder() {
    // Leaves the folder before it is removed; the root is the fallback if the earlier directory is
    // gone.
    if (chdir(previous_dir.c_str()) != 0) (void)!chdir("/");
    removeTree(dir);
}

void RunFolder::setScript(const std::string &script) {
    writeFile(dir + "/fake_mplayer.script", script);
}

std::string RunFolder::path() const { return dir; }

std::vector<std::string> RunFolder::logLines() const {
    std::vector<std::string> lines;
    // A log that does not exist yet reads as no lines, so polling can begin before the fake
    // starts.
    std::ifstream log(dir + "/fake_mplayer.log");
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

bool RunFolder::logHas(const std::string &line) const {
    const std::vector<std::string> lines = logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void RunFolder::release(const std::string &name) { writeFile(dir + "/" + name, ""); }

std::vector<std::string> RunFolder::args() const {
    const std::vector<std::string> lines = logLines();
    auto start = std::find_if(lines.rbegin(), lines.rend(),
                              [](const std::string &l) { return l.rfind("start ", 0) == 0; });
    std::vector<std::string> result;
    if (start == lines.rend()) return result;
    // base() of the reverse iterator is the line after the last "start ", so arguments of earlier
    // starts are skipped.
    for (auto it = start.base(); it != lines.end(); ++it) {
        if (it->rfind("arg ", 0) != 0) continue;
        // The first ": " ends the prefix, so "arg 1: a: b" yields "a: b".
        const size_t colon = it->find(": ");
        if (colon != std::string::npos) result.push_back(it->substr(colon + 2));
    }
    return result;
}

std::vector<std::string> RunFolder::commands() const {
    std::vector<std::string> result;
    for (const std::string &line : logLines()) {
        if (line.rfind("cmd: ", 0) == 0) result.push_back(line.substr(5));
    }
    return result;
}

bool RunFolder::pumpUntil(const std::function<bool()> &pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pred()) return true;
        // One last check catches a condition met during the final pass.
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Keeps the loop from spinning when no events are pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Searches the whole log, so a command received before this call ends the wait at once.
bool RunFolder::waitForCommand(const std::string &cmd, int timeoutMs) {
    return pumpUntil(
        [&] {
            const std::vector<std::string> seen = commands();
            return std::find(seen.begin(), seen.end(), cmd) != seen.end();
        },
        timeoutMs);
}

bool RunFolder::waitForLogLine(const std::string &line, int timeoutMs) {
    return pumpUntil([&] { return logHas(line); }, timeoutMs);
}
