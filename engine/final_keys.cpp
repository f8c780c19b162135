#include "engine/final_keys.hpp"

namespace qz::engine {

std::vector<std::string> formatPlaces(const std::vector<double>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (double v : values) out.push_back(scoring::formatPlace(v));
    return out;
}

std::vector<double> parsePlaces(const std::vector<std::string>& words) {
    std::vector<double> out;
    out.reserve(words.size());
    for (const auto& w : words) {
        double v = 0;
        if (!scoring::parsePlace(w, v)) v = 0;
        out.push_back(v);
    }
    return out;
}

namespace {

// A word the interpreter's lists write as it is: not empty, no character that quotes, no '#'.
bool plainWord(std::string_view w) {
    if (w.empty() || w.front() == '#') return false;
    for (char ch : w)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '.' || ch == '-' ||
              ch == '+' || ch == '_'))
            return false;
    return true;
}

}  // namespace

std::string formatTabulation(const scoring::Tabulation& tab, const scoring::Couples& couples) {
    // Plain words (the usual couple numbers, counts and sums): each item is its three words
    // joined by blanks in braces, the items joined by blanks, as the list command writes them.
    std::string out;
    bool plain = true;
    for (const auto& e : tab) {
        const std::string& couple = couples.at(e.couple);
        const std::string count = std::to_string(e.count), sum = scoring::formatPlace(e.sum);
        if (!plainWord(couple) || !plainWord(count) || !plainWord(sum)) {
            plain = false;
            break;
        }
        if (!out.empty()) out += ' ';
        out += '{';
        out += couple;
        out += ' ';
        out += count;
        out += ' ';
        out += sum;
        out += '}';
    }
    if (plain) return out;
    std::vector<std::string> items;
    items.reserve(tab.size());
    for (const auto& e : tab) {
        items.push_back(tcl::joinList({couples.at(e.couple), std::to_string(e.count),
                                       scoring::formatPlace(e.sum)}));
    }
    return tcl::joinList(items);
}

}  // namespace qz::engine
