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

std::string formatTabulation(const scoring::Tabulation& tab, const scoring::Couples& couples) {
    std::vector<std::string> items;
    items.reserve(tab.size());
    for (const auto& e : tab) {
        items.push_back(tcl::joinList({couples.at(e.couple), std::to_string(e.count),
                                       scoring::formatPlace(e.sum)}));
    }
    return tcl::joinList(items);
}

}  // namespace qz::engine
