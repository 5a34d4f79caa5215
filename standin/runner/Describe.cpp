#include "standin/runner/Describe.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/callbacks/PlugInRegistry.h"
#include "standin/runner/Isolated.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/ItemLabel.h"
#include "standin/toolbox/Resources.h"

namespace standin {

namespace {

const char kUsage[] =
    "usage: velmora describe [--plugins DIR] [--time-limit S] NAME...\n"
    "  NAME           a plug-in in the plug-in folder (NAME.so and NAME.rsrc.json); default folder: plugins/\n"
    "                 beside this program\n"
    "  --time-limit S seconds a plug-in may take to be described before it is stopped (default 120)\n";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Menu items tried on an empty drawing to see the dialogs open.
constexpr int16_t kItemsTried = 12;
constexpr size_t kAnswersQueued = 64;

// Every dialog the next action opens is cancelled as it opens and every
// question answered no, so each closes as the plug-in set it up.
void CancelEverything(Host& host) {
    for (size_t i = 0; i < kAnswersQueued; ++i) {
        host.User().confirms.push_back(false);
        host.Dialogs().Cancel(0);
    }
}

// Each dialog as it first opened in the runs so far: which items start grey.
using FirstLooks = std::map<int16_t, DialogSnapshot>;
void KeepFirstLooks(Host& host, FirstLooks& looks) {
    for (const DialogSnapshot& d : host.Dialogs().history) looks.emplace(d.id, d);
}

// What one run showed the user, in a few words: the dialogs it opened and
// the alerts it posted, then what main returned.
std::string Outcome(const Transcript& t, size_t from, int32_t result) {
    std::string said;
    for (size_t i = from; i < t.seen.size(); ++i) {
        const Seen& s = t.seen[i];
        std::string one;
        if (s.kind == Seen::Dialog && s.index == kSeenDialogShown)
            one = "dialog " + std::to_string(s.list) + " " + Quote(s.text);
        else if (s.kind == Seen::Message && i > from && t.seen[i - 1].kind == Seen::Dialog &&
                 t.seen[i - 1].list == s.list)
            said += " saying " + Quote(s.text);  // a message dialog's first words tell the items apart
        else if (s.kind == Seen::NoteAlert || s.kind == Seen::StopAlert)
            one = std::string(s.kind == Seen::NoteAlert ? "note " : "stop ") + Quote(s.text);
        else if (s.kind == Seen::Confirm) one = "confirmation " + Quote(s.text);
        else if (s.kind == Seen::ButtonAlert) one = "alert " + Quote(s.text);
        if (!one.empty()) said += (said.empty() ? "" : ", ") + one;
    }
    return (said.empty() ? "nothing shown" : said) + "; returns " + std::to_string(result);
}

// A menu command run on an empty drawing, each item once with everything
// cancelled; nothing the runs do is kept. `items` gets what each item did.
FirstLooks TryMenu(Host& host, PlugIn& p, std::vector<std::string>& items) {
    FirstLooks looks;
    p.CallMenu(kMenuActionCreate);
    for (int16_t item = 1; item <= kItemsTried; ++item) {
        CancelEverything(host);
        const size_t from = host.Transcript().seen.size();
        const int32_t result = p.RunMenu(item);
        items.push_back(Outcome(host.Transcript(), from, result));
        host.User().Disarm();
    }
    KeepFirstLooks(host, looks);
    p.CallMenu(kMenuActionDispose);
    return looks;
}

// The menu items, from 1: one line when every item ran alike (the command
// reads no item number), else a line per run of alike items.
void DescribeMenuItems(const std::vector<std::string>& items, std::ostream& out) {
    out << "menu items (each run on an empty drawing, every dialog cancelled):";
    if (std::all_of(items.begin(), items.end(), [&](const std::string& s) { return s == items.front(); })) {
        out << " items 1 to " << items.size() << " alike: " << items.front() << "\n";
        return;
    }
    out << "\n";
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && items[j] == items[i]) ++j;
        if (j - i == 1) out << "  item " << i + 1;
        else out << "  items " << i + 1 << " to " << j;
        out << ": " << items[i] << "\n";
        i = j;
    }
}

// What an item shows as the dialog opens: an edit's or static text's text, a
// check box's or radio button's setting, a pop-up's entry.
std::string StartingValue(const DialogSnapshot& d, const DialogItemState& at) {
    switch (at.kind) {
        case DialogItemRes::EditText:
        case DialogItemRes::StaticText: return Quote(d.Shown(at.number));
        case DialogItemRes::CheckBox:
        case DialogItemRes::Radio: return at.value ? "on" : "off";
        case DialogItemRes::PopUp:
            return at.hasPopUp ? "entry " + std::to_string(at.choice) + " " + Quote(d.ChoiceText(at.number)) : "";
        default: break;
    }
    return at.hasPopUp ? "entry " + std::to_string(at.choice) + " " + Quote(d.ChoiceText(at.number)) : "";
}

// A tool as the user first meets it: chosen, clicked once at the origin
// with everything cancelled, then put away again.
FirstLooks DescribeTool(Host& host, PlugIn& p, std::ostream& out) {
    p.CallTool(kToolInitialize);
    p.Choose();
    const std::vector<ModeGroup>& bar = host.ToolBar().modeBar;
    out << "mode bar: " << (bar.empty() ? "none" : std::to_string(bar.size()) + " group(s)") << "\n";
    for (size_t g = 0; g < bar.size(); ++g) {
        const ModeGroup& m = bar[g];
        out << "  group " << g + 1 << ": ";
        if (m.radio) out << "radio, " << m.count << " choices, starts at " << m.value;
        else out << "button";
        if (!m.enabled) out << ", grey";
        if (!m.icons.empty()) {
            out << "; icons";
            for (int16_t i : m.icons) out << " " << i;
        }
        out << "\n";
    }
    if (!host.ToolBar().helpLine.empty()) out << "help line: " << Quote(host.ToolBar().helpLine) << "\n";
    CancelEverything(host);
    p.Click(CoordPt(0, 0));
    host.User().Disarm();
    FirstLooks looks;
    KeepFirstLooks(host, looks);
    p.PutAway();
    p.CallTool(kToolFree);
    return looks;
}

void DescribeDialogs(const PlugIn& p, const std::string& dir, const FirstLooks& looks, std::ostream& out) {
    const Resources& res = p.Res();
    for (const auto& [id, d] : res.dialogs) {
        out << "dialog " << id << " " << Quote(d.title) << ": " << d.items.size() << " item(s)";
        auto seen = looks.find(id);
        const DialogSnapshot* first = seen == looks.end() ? nullptr : &seen->second;
        // Which items start grey is the plug-in's doing, seen only by running it.
        if (!first) out << "; not opened on an empty drawing, so which items start grey is not known";
        out << "\n";
        for (const DialogItemRes& it : d.items) {
            out << "  item " << it.number << " (" << ItemKindName(it.kind) << ")";
            std::string label = ItemLabel(d.items, it, [](const DialogItemRes& x) { return x.text; });
            if (it.kind == DialogItemRes::StaticText || it.kind == DialogItemRes::EditText) {
                if (!it.text.empty()) out << ": " << Quote(it.text);
                if (!label.empty()) out << ", labelled " << Quote(label);
            } else if (!label.empty()) {
                out << ": " << Quote(label);
            }
            if (first && first->Item(it.number)) {
                const DialogItemState& at = *first->Item(it.number);
                // A static text's own words are its value unless the plug-in put others.
                const std::string value = StartingValue(*first, at);
                if (!value.empty() && (it.kind != DialogItemRes::StaticText || first->Shown(it.number) != it.text))
                    out << ", starts " << value;
                if (at.hidden) out << ", starts hidden";
                else if (!at.Usable()) out << ", starts grey";
            }
            if (it.kind == DialogItemRes::PopUp) {
                out << ", menu " << it.menu;
                const std::vector<std::string>* m = res.Menu(it.menu);
                // Entries the plug-in put in place of the resource's (a size
                // table's rows for a placeholder) are what the user chooses from.
                const DialogItemState* shown = first ? first->Item(it.number) : nullptr;
                if (shown && !shown->hasPopUp) shown = nullptr;
                const bool runTime = !m || m->empty() || (shown && shown->entries != *m);
                const std::vector<std::string>* entries = runTime && shown ? &shown->entries : runTime ? nullptr : m;
                if (runTime) {
                    out << ", entries filled in at run time";
                    std::string tables = dir + "/" + p.Name() + "Tables";
                    if (IsFolder(tables)) out << " (from the size tables in " << tables << ", docs/size-tables.md)";
                    if (entries && !entries->empty()) out << "; on an empty drawing:";
                }
                if (entries)
                    for (size_t e = 0; e < entries->size(); ++e)
                        out << "\n      entry " << e + 1 << ": " << Quote((*entries)[e]);
            }
            out << "\n";
        }
    }
}

}  // namespace

int DescribeMain(const std::vector<std::string>& args, const std::string& defaultPlugInDir, std::ostream& out,
                 std::ostream& err) {
    std::string dir = defaultPlugInDir;
    std::vector<std::string> names;
    unsigned timeLimit = 120;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return 0;
        }
        if (args[i] == "--plugins" && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == "--time-limit" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            char* end = nullptr;
            const unsigned long seconds = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end || seconds < 1 || seconds > 86400) {
                err << "velmora describe: --time-limit " << v << ": a whole number of seconds from 1 to 86400\n";
                return 1;
            }
            timeLimit = static_cast<unsigned>(seconds);
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << "velmora describe: unknown argument \"" << args[i] << "\"\n" << kUsage;
            return 1;
        } else names.push_back(args[i]);
    }
    if (names.empty()) {
        err << "velmora describe: name a plug-in\n" << kUsage;
        return 1;
    }
    int status = 0;
    for (const std::string& name : names) {
        const std::string library = dir + "/" + name + ".so";
        const std::string resources = dir + "/" + name + ".rsrc.json";
        struct stat st;
        if (IsFile(library) && ::stat(resources.c_str(), &st) != 0) {
            err << "velmora describe: " << name << ": " << name << ".rsrc.json is missing\n";
            status = 1;
            continue;
        }
        // The plug-in runs in a child of its own: one that hangs, crashes or
        // ends the process is a failure with the reason, not a stuck or
        // half-written description.
        IsolatedOutcome o = RunIsolated(
            [&](const std::function<void(const std::string&)>& say) {
                Host host;
                PlugIn* p = host.PlugIns().Load(library);
                if (!p) {
                    say(host.PlugIns().loadError);
                    return 1;
                }
                std::ostringstream text;
                const bool tool = p->Kind() == kPlugInKindTool;
                text << name << ": " << (tool ? "tool" : "menu command") << " (" << p->Path() << ")\n";
                std::vector<std::string> items;
                const FirstLooks looks = tool ? DescribeTool(host, *p, text) : TryMenu(host, *p, items);
                if (!tool) DescribeMenuItems(items, text);
                DescribeDialogs(*p, dir, looks, text);
                say(text.str());
                return 0;
            },
            timeLimit);
        if (!o.finished) {
            const bool said = o.returned && o.exitCode == 1 && !o.last.empty();
            err << "velmora describe: " << name << ": " << (said ? o.last : o.Describe()) << "\n";
            status = 1;
            continue;
        }
        // What the child said, less the newline `say` added.
        out << o.said.substr(0, o.said.empty() ? 0 : o.said.size() - 1);
        if (names.size() > 1) out << "\n";
    }
    return status;
}

}  // namespace standin
