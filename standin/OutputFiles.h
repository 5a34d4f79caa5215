// Output files written whole or not at all: each is written to a temporary
// file made exclusively (never through a link planted under its name) in
// the folder it is to go to, and all are renamed into place only once every
// one of them is complete. A set not committed leaves no temporary behind.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

class OutputFiles {
public:
    OutputFiles() = default;
    ~OutputFiles();  // removes the temporaries of a set not committed
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // Writes one file's text to its temporary; false with `error` naming the
    // file and the system's reason ("No space left on device").
    bool Add(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error);
    // Renames every temporary into place; false with `error` when one fails.
    bool Commit(std::string& error);

private:
    struct Staged {
        std::string path, temporary;
    };
    std::vector<Staged> fStaged;

    void Discard();
};

}  // namespace standin
