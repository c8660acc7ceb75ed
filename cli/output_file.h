#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace quorvane::cli {

// The file of -o, saved the way a careful editor saves a file. The art goes
// into a temporary file beside it (a short hidden name, so that any legal
// file name works), which replaces the file in one rename once complete: no
// reader sees half of it, and a run that fails or generates nothing leaves
// the earlier file as it was. The new file keeps the replaced one's
// permission bits, and its owner and group where the user may set them. A
// symbolic link is followed and its target replaced; the link stays. A hard
// link is not: the name given gets the new file, the other names keep the
// old one.
//
// SIGINT, SIGTERM and SIGHUP remove the temporary file before the command
// dies of them. There is one OutputFile at a time.
class OutputFile {
public:
    // Checks that the file may be replaced (the user could write it, and
    // could replace it in its folder) and creates the temporary file;
    // nothing, with the reason in `problem`, when not.
    static std::optional<OutputFile> create(const std::string& path, std::string& problem);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Removes the temporary file unless it was put in place.
    ~OutputFile();

    int descriptor() const { return descriptor_; }
    // Puts the written temporary file in place, on disk before its name
    // changes; throws IoFailure when it cannot.
    void commit();

private:
    OutputFile(std::string path, int folder, std::string name, std::string temporary, int descriptor);

    std::string path_;       // as the user gave it, for messages
    int folder_;             // the folder the file is replaced in
    std::string name_;       // the file's name there, links followed
    std::string temporary_;  // the temporary file's name there; empty once put in place
    int descriptor_;
};

}  // namespace quorvane::cli
