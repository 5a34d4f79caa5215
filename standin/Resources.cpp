#include "standin/Resources.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace standin {

namespace {

int16_t IdOf(const std::string& key) {
    size_t used = 0;
    long v = std::stol(key, &used);
    if (used != key.size() || v < -32768 || v > 32767) throw std::runtime_error("bad resource id \"" + key + "\"");
    return static_cast<int16_t>(v);
}

DialogItemRes::Kind KindOf(const std::string& k) {
    static const std::map<std::string, DialogItemRes::Kind> kinds = {
        {"button", DialogItemRes::Button},   {"edit", DialogItemRes::EditText},
        {"check", DialogItemRes::CheckBox},  {"radio", DialogItemRes::Radio},
        {"popup", DialogItemRes::PopUp},     {"user", DialogItemRes::UserItem},
        {"static", DialogItemRes::StaticText}};
    auto it = kinds.find(k);
    if (it == kinds.end()) throw std::runtime_error("unknown dialog item kind \"" + k + "\"");
    return it->second;
}

std::vector<uint8_t> Hex(const std::string& s) {
    std::vector<uint8_t> out;
    int nib = -1;
    for (char c : s) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n') continue;
        else throw std::runtime_error("bad hex digit in record");
        if (nib < 0) nib = v;
        else { out.push_back(static_cast<uint8_t>(nib * 16 + v)); nib = -1; }
    }
    if (nib >= 0) throw std::runtime_error("odd number of hex digits in record");
    return out;
}

}  // namespace

bool Resources::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": " + e.what();
        return false;
    }
    try {
        if (j.contains("strings"))
            for (auto& [k, v] : j["strings"].items()) strings[IdOf(k)] = v.get<std::vector<std::string>>();
        if (j.contains("menus"))
            for (auto& [k, v] : j["menus"].items()) menus[IdOf(k)] = v.get<std::vector<std::string>>();
        if (j.contains("cursors"))
            for (auto& [k, v] : j["cursors"].items()) cursors[IdOf(k)] = v.get<std::string>();
        if (j.contains("records"))
            for (auto& [type, byId] : j["records"].items())
                for (auto& [k, v] : byId.items()) records[type][IdOf(k)] = Hex(v.get<std::string>());
        if (j.contains("dialogs"))
            for (auto& [k, v] : j["dialogs"].items()) {
                DialogRes d;
                d.id = IdOf(k);
                d.title = v.value("title", "");
                int16_t n = 0;
                for (auto& it : v.at("items")) {
                    DialogItemRes item;
                    item.number = static_cast<int16_t>(it.value("n", n + 1));
                    n = item.number;
                    item.kind = KindOf(it.at("kind").get<std::string>());
                    item.text = it.value("text", "");
                    item.menu = static_cast<int16_t>(it.value("menu", 0));
                    d.items.push_back(item);
                }
                dialogs[d.id] = d;
            }
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

std::string Resources::String(int16_t list, int16_t index) const {
    auto it = strings.find(list);
    if (it == strings.end() || index < 1 || static_cast<size_t>(index) > it->second.size()) return {};
    return it->second[static_cast<size_t>(index) - 1];
}

bool Resources::HasString(int16_t list, int16_t index) const {
    auto it = strings.find(list);
    return it != strings.end() && index >= 1 && static_cast<size_t>(index) <= it->second.size();
}

const DialogRes* Resources::Dialog(int16_t id) const {
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

const std::vector<std::string>* Resources::Menu(int16_t id) const {
    auto it = menus.find(id);
    return it == menus.end() ? nullptr : &it->second;
}

const std::vector<uint8_t>* Resources::Record(const std::string& type, int16_t id) const {
    auto t = records.find(type);
    if (t == records.end()) return nullptr;
    auto it = t->second.find(id);
    return it == t->second.end() ? nullptr : &it->second;
}

}  // namespace standin
