// What a step changed in the drawing, in the log's words: objects made and
// deleted (counted when many), points added to or taken from an object.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace standin {

class Document;

// Looks at the drawing as it is now. The function returned, called after
// the step, adds the changes since to out; the document must outlive it.
std::function<void(std::vector<std::string>& out)> StepChanges(const Document& doc);

}  // namespace standin
