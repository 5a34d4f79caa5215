// Drawings compared as the host's undo and the allocation sweep see them.
#pragma once

#include <set>
#include <string>

namespace standin {

class Host;

// A drawing file's text with what neither undo nor a refused action is
// held to left out: the class list (a plug-in may add classes before it
// knows whether it can go on, and nothing takes them back), the current
// layer, and, given the layer names of the drawing before, an empty layer
// made since. With withData false the drawing's own data objects (a
// plug-in's stored records, which the host's undo does not cover) go too.
std::string ComparableDrawing(const std::string& drawingText, const std::set<std::string>* layersBefore,
                              bool withData);

// The names of the layers in a drawing file's text.
std::set<std::string> LayerNames(const std::string& drawingText);

// Where two texts part: the first line that differs, as "line N: A became B".
std::string FirstDifference(const std::string& a, const std::string& b);

}  // namespace standin
