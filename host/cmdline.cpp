#include "host/cmdline.hpp"

#include "platform/platform.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace qz::host {

std::vector<std::string> splitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool inWord = false;    // a word has started (an empty quoted stretch "" is a word too)
    bool quoted = false;    // inside a quoted stretch
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                args.push_back(std::move(current));
                current.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            std::size_t run = 0;
            while (i < n && line[i] == '\\') {
                ++run;
                ++i;
            }
            if (i < n && line[i] == '"') {
                // Before a double quote: each pair is one backslash; an odd one escapes the quote.
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < n && line[i + 1] == '"') {
                // Two double quotes inside a quoted stretch: one literal double quote.
                current.push_back('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    if (inWord) args.push_back(std::move(current));
    return args;
}

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args = splitWindowsCommandLine(platform::narrow(GetCommandLineW()));
    if (!args.empty()) args.erase(args.begin());
    return args;
#else
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
#endif
}

}  // namespace qz::host
