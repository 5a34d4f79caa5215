#include "standin/runner/DrawingCompare.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace standin {

std::string ComparableDrawing(const std::string& drawingText, const std::set<std::string>* layersBefore,
                              bool withData) {
    nlohmann::json j = nlohmann::json::parse(drawingText);
    j.erase("classes");
    j.erase("currentLayer");
    if (!withData) j.erase("aux");
    if (layersBefore && j.contains("layers")) {
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& l : j["layers"]) {
            bool made = l.value("type", "") == "layer" && !layersBefore->count(l.value("name", ""));
            if (!made || l.contains("members")) kept.push_back(l);
        }
        j["layers"] = kept;
    }
    return j.dump(1);
}

std::set<std::string> LayerNames(const std::string& drawingText) {
    std::set<std::string> names;
    nlohmann::json j = nlohmann::json::parse(drawingText);
    if (j.contains("layers"))
        for (const nlohmann::json& l : j["layers"])
            if (l.value("type", "") == "layer") names.insert(l.value("name", ""));
    return names;
}

namespace {

// A line of stored bytes can run to megabytes: its start says what it is.
std::string Shortened(const std::string& line) {
    const size_t kShown = 160;
    return line.size() <= kShown ? line : line.substr(0, kShown) + "...";
}

}  // namespace

std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        bool ma = static_cast<bool>(std::getline(x, la)), mb = static_cast<bool>(std::getline(y, lb));
        if (!ma && !mb) return "they differ";
        if (!ma) la = "(end)";
        if (!mb) lb = "(end)";
        if (la != lb || !ma || !mb) return "line " + std::to_string(n) + ": " + Shortened(la) + " became " + Shortened(lb);
    }
}

}  // namespace standin
