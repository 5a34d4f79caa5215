#include "standin/Describe.h"

#include <sys/stat.h>

#include <ostream>

#include "standin/Host.h"
#include "standin/ItemLabel.h"
#include "standin/PlugIn.h"
#include "standin/PlugInRegistry.h"
#include "standin/Resources.h"

namespace standin {

namespace {

const char kUsage[] =
    "usage: velmora describe [--plugins DIR] NAME...\n"
    "  NAME   a plug-in in the plug-in folder (NAME.so and NAME.rsrc.json); default folder: plugins/\n"
    "         beside this program\n";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A tool as the user first meets it: chosen, then put away again.
void DescribeTool(Host& host, PlugIn& p, std::ostream& out) {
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
    p.PutAway();
    p.CallTool(kToolFree);
}

void DescribeDialogs(const PlugIn& p, const std::string& dir, std::ostream& out) {
    const Resources& res = p.Res();
    for (const auto& [id, d] : res.dialogs) {
        out << "dialog " << id << " " << Quote(d.title) << ": " << d.items.size() << " item(s)\n";
        for (const DialogItemRes& it : d.items) {
            out << "  item " << it.number << " (" << ItemKindName(it.kind) << ")";
            std::string label = ItemLabel(d.items, it, [](const DialogItemRes& x) { return x.text; });
            if (it.kind == DialogItemRes::StaticText || it.kind == DialogItemRes::EditText) {
                if (!it.text.empty()) out << ": " << Quote(it.text);
                if (it.kind == DialogItemRes::EditText && !label.empty()) out << ", labelled " << Quote(label);
            } else if (!label.empty()) {
                out << ": " << Quote(label);
            }
            if (it.kind == DialogItemRes::PopUp) {
                out << ", menu " << it.menu;
                const std::vector<std::string>* m = res.Menu(it.menu);
                if (!m || m->empty()) {
                    out << ", entries filled in at run time";
                    std::string tables = dir + "/" + p.Name() + "Tables";
                    if (IsFolder(tables)) out << " (from the size tables in " << tables << ", docs/size-tables.md)";
                } else {
                    for (size_t e = 0; e < m->size(); ++e) out << "\n      entry " << e + 1 << ": " << Quote((*m)[e]);
                }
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
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return 0;
        }
        if (args[i] == "--plugins" && i + 1 < args.size()) dir = args[++i];
        else if (!args[i].empty() && args[i][0] == '-') {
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
        Host host;
        PlugIn* p = host.PlugIns().Load(dir + "/" + name + ".so");
        if (!p) {
            err << "velmora describe: " << name << ": " << host.PlugIns().loadError << "\n";
            status = 1;
            continue;
        }
        const bool tool = p->Kind() == kPlugInKindTool;
        out << name << ": " << (tool ? "tool" : "menu command") << " (" << p->Path() << ")\n";
        if (tool) DescribeTool(host, *p, out);
        DescribeDialogs(*p, dir, out);
        if (names.size() > 1) out << "\n";
    }
    return status;
}

}  // namespace standin
