// Writing movies, running programs and reading their figures, for the playing benchmarks.
#include "play_bench_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// A new temporary file holding the bytes; its path, or empty.
std::string writeTemporary(const std::vector<uint8_t> &bytes, const char *program,
                           const char *tag) {
    const char *folder = getenv("TMPDIR");
    std::string path =
        std::string(folder && *folder ? folder : "/tmp") + "/" + program + "_" + tag + "_XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (close(fd) != 0 || !ok) {
        unlink(name.data());
        return "";
    }
    return name.data();
}

// The bytes written to FOLDER/name; its path, or empty.
std::string writeKept(const std::vector<uint8_t> &bytes, const char *folder, const char *name) {
    const std::string path = std::string(folder) + "/" + name;
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return "";
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok ? path : "";
}

// Runs the program (no shell) and returns what it printed on standard output; ok is false when
// it could not be started or did not end with status 0.
std::string runProgram(const std::vector<std::string> &args, bool &ok) {
    ok = false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    if (spawned != 0) return out;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// The number after "label: " at the start of a line of the output, or NAN.
double figure(const std::string &out, const std::string &label) {
    const std::string key = label + ": ";
    size_t at = out.compare(0, key.size(), key) == 0 ? 0 : out.find("\n" + key);
    if (at == std::string::npos) return NAN;
    if (at > 0 || out[0] == '\n') at += 1;
    return std::strtod(out.c_str() + at + key.size(), nullptr);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? NAN : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
