#pragma once

#include <optional>
#include <string>

namespace quorvane::cli {

// The file of -o, written through a temporary file beside it and renamed
// into place once complete: no reader sees half of it, and a run that fails
// leaves any earlier file as it was.
class OutputFile {
public:
    // Creates the temporary file; nothing, with the reason in `problem`,
    // when the path cannot be written.
    static std::optional<OutputFile> create(const std::string& path, std::string& problem);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Removes the temporary file unless it was put in place.
    ~OutputFile();

    int descriptor() const { return descriptor_; }
    // Puts the written (and closed) temporary file in place; throws
    // IoFailure when it cannot.
    void commit();

private:
    OutputFile(std::string path, std::string temporary, int descriptor);

    std::string path_, temporary_;
    int descriptor_;
};

}  // namespace quorvane::cli
