// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

// The descriptor a name of -o stands for when it names one the command
// already has: /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or
// the very file (or terminal, pipe) standard output or error is open on.
// Writing through that descriptor is what the user means: the file the
// shell opened (with >> or inside a { …; } > group) must not be replaced
// under it.
std::optional<int> ownDescriptorNamed(const std::string& path);

// The file of -o, saved the way a careful editor saves a file. The art goes
// into a temporary file beside it, which replaces the file once complete:
// no reader sees half of it, and a run that fails or generates nothing
// leaves the earlier file as it was. Where the file system allows, the
// temporary file has no name until it is put in place, so that nothing of
// it outlives a run that is killed; elsewhere it has a short hidden name,
// removed when a signal ends the command. The new file keeps the replaced
// one's permission bits, its owner and group where the user may set them,
// and its ACLs and other extended attributes where the file system lets
// them be set; what could not be kept is said on standard error. A symbolic
// link is followed and its target replaced; the link stays. A hard link is
// not: the name given gets the new file, the other names keep the old one.
//
// A file the user may write but not replace (its folder is not writable,
// or a sticky folder's file of another user, or a mount point), or could
// replace only by taking it from its owner or group, is written in place
// once all its art is made, with a note that the save was not atomic: room
// for the art is reserved first (or, where the file system cannot, the old
// bytes are kept aside to be written back), so that a full disk leaves the
// file as it was, and the signals that would end the command wait until
// the copy is over. Names of the command's own descriptors (see ownDescriptorNamed)
// and files that are no regular files (a FIFO, /dev/null, a terminal) are
// written through, as tee writes them.
//
// There is one OutputFile at a time.
class OutputFile {
public:
    // Checks that the file may be written and opens what the art goes to;
    // nothing, with the reason in `problem`, when it cannot be written.
    static std::optional<OutputFile> create(const std::string& path, std::string& problem);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Removes the temporary file unless it was put in place.
    ~OutputFile();

    int descriptor() const { return descriptor_; }
    // What writing the art to descriptor() is called in a failure's
    // message: the file, or the staging folder of a file written in place.
    std::string writingArt() const;
    // Puts the written art in place, on disk before its name changes;
    // throws IoFailure when it cannot.
    void commit();

private:
    enum class Way {
        Through,   // written straight to descriptor_
        Replace,   // a temporary file in the folder takes the file's name
        InPlace,   // the art, staged elsewhere, is copied into the file
    };
    OutputFile(std::string path, Way way, int descriptor);

    void putInPlace();
    void syncFolder() const;
    void copyIntoFile();
    int earlierBytes() const;
    void noteWhatWasNotKept() const;

    std::string path_;  // as the user gave it, for messages
    Way way_;
    int descriptor_;         // where the art is written
    int folder_ = -1;        // the folder the file is replaced in
    std::string name_;       // the file's name there, links followed
    int target_ = -1;        // for InPlace: the file itself, open for writing
    int stagingFolder_ = -1; // the folder of a named temporary file
    std::string stagingPath_;  // its path, for messages
    std::string temporary_;  // its name there; empty when it has none
    bool linked_ = false;    // the temporary file has a name (temporary_)
    std::vector<std::string> notKept_;  // what the replaced file had that the new one lacks
};

}  // namespace quorvane::cli
