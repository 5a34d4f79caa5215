// velmora describe NAME: what a session writer needs to know of a plug-in,
// read from its library and resource file: its kind, a tool's mode bar and
// help line as it sets them up, and every dialog with each item's number,
// kind and label, the items that start grey (seen by running the plug-in on
// an empty drawing with every dialog cancelled), and the pop-up menus'
// entries.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

// The program's "describe" command: args after the word; returns the exit status.
int DescribeMain(const std::vector<std::string>& args, const std::string& defaultPlugInDir, std::ostream& out,
                 std::ostream& err);

}  // namespace standin
