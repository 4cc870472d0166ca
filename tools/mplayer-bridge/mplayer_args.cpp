/*
 * Builds MPlayer's command line in one pass over the window's arguments, replacing or extending
 * the video option values as they are met and noting which were seen, so that the missing ones can
 * be added afterwards. A separate splitter turns a blank-separated string into the words that are
 * appended last.
 */
#include "mplayer_args.h"

std::vector<std::string> mplayer_arguments(const std::vector<std::string> &argv,
                                           const std::string &mplayer, const std::string &fifo,
                                           const std::vector<std::string> &extra) {
    const std::string video_out = "yuv4mpeg:file=" + fifo;
    std::vector<std::string> args = {mplayer};
    if (argv.size() > 1) args.push_back(argv[1]);
    bool have_vo = false;
    bool have_vf = false;
    for (size_t i = 2; i < argv.size(); ++i) {
        const std::string &arg = argv[i];
        args.push_back(arg);
        if (i + 1 >= argv.size()) continue;
        if (arg == "-vo") {
            args.push_back(video_out);
            have_vo = true;
            // Steps over the window's own value, which video_out has just replaced.
            ++i;
        } else if (arg == "-vf") {
            args.push_back("eq2," + argv[i + 1]);
            have_vf = true;
            ++i;
        }
    }
    if (!have_vf) {
        args.push_back("-vf");
        args.push_back("eq2");
    }
    if (!have_vo) {
        args.push_back("-vo");
        args.push_back(video_out);
    }
    args.push_back("-nolirc");
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<std::string> split_options(const char *text) {
    std::vector<std::string> words;
    if (!text) return words;
    std::string word;
    for (const char *p = text;; ++p) {
        // The terminating null counts as a separator, so the last word is stored before the loop
        // ends. Runs of blanks add nothing: "-ao  null" gives "-ao" and "null".
        if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
    return words;
}
