// Output files written whole or not at all: each is written to a temporary
// file made exclusively (never through a link planted under its name) in
// the folder it is to go to, and all are renamed into place only once every
// one of them is complete. A set not committed leaves no temporary behind.
// The files of a set share one folder. Commit holds an exclusive lock
// (flock) on that folder while it checks the names and renames, so two sets
// committed there at once go in one after the other, never mixed; a reader
// that takes a shared lock on the folder reads one whole set.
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
    // Removes `path` with the set (an output this run does not make, left
    // by an earlier one).
    void Remove(const std::string& path) { fStaged.push_back(Staged{path, ""}); }
    // Renames every temporary into place; false with `error` when one fails.
    // A folder under any of the set's names fails it before anything is
    // replaced; `Replaced` says whether a failure came after some were.
    bool Commit(std::string& error);
    bool Replaced() const { return fReplaced; }

private:
    struct Staged {
        std::string path, temporary;  // no temporary: removed
        int held = -1;  // holds the temporary's lock until it is renamed or removed
    };
    bool fReplaced = false;
    std::vector<Staged> fStaged;

    void Discard();
    void Release();  // lets go of the temporaries' locks
};

// Holds the lock that commits take on a folder while it lives. Taken again
// in the same process (a commit inside it) it is shared, not waited for.
class OutputFolderLock {
public:
    explicit OutputFolderLock(const std::string& dir);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

private:
    std::string fKey;
};

// Removes the temporaries in `dir` that a run killed before it could remove
// them left behind (".NAME.XXXXXX" for an output NAME that `ours` accepts):
// a live set holds a lock on each of its temporaries, which these lack.
void RemoveStaleTemporaries(const std::string& dir, const std::function<bool(const std::string&)>& ours);

}  // namespace standin
