#pragma once
// The files of one text read as one stream of bytes, the way sed joins
// them: a file whose last line has no line break gets one when another
// file's bytes follow. The text is read in passes: the first finds how long
// each file is; each later pass reads exactly those bytes again and throws
// when a file changed meanwhile. Standard input (read from where it stands),
// a FIFO or a device is kept in an unnamed file in $TMPDIR first.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "editor/streaming/byte_source.h"

namespace quillet::app {

class InputFiles final : public streaming::ByteSource {
public:
    // Opens `path` ("-" is standard input) and adds it; throws CommandError.
    void AddPath(const std::string &path);
    // Adds a regular file opened elsewhere, read from offset 0 (not owned).
    void AddOpened(int fd, const struct stat &status, const std::string &name);

    // Starts the next pass from the first byte.
    void Rewind();
    size_t Read(char *into, size_t size) override;
    // On the first pass: a regular file's bytes counted in parallel, each
    // thread reading a stretch of its own with pread.
    bool CountRest(streaming::LineBreaks &rest, uint64_t limit) override;
    // On a pass after the first: copy_file_range or sendfile, else reads.
    Copy CopyRest(int fd, char &last) override;

private:
    struct Piece {
        posix::UniqueFd owned;
        int fd = -1;
        std::string name;
        struct stat status {};
        bool kept = false;  // a copy of the input, which nothing else changes
        uint64_t length = 0;
    };
    // Reads from the current piece; 0 at its end.
    size_t ReadPiece(Piece &piece, char *into, size_t size);
    void CheckUnchanged(const Piece &piece) const;
    // Counts the current piece from offset_ to its end, which offset_ becomes.
    streaming::LineBreaks CountPiece(const Piece &piece, uint64_t limit);
    // Copies the rest of the current piece to `fd`; false on a write error.
    bool CopyPiece(Piece &piece, int fd);

    std::vector<Piece> pieces_;
    bool measured_ = false;  // a pass has found every length
    size_t piece_ = 0;
    uint64_t offset_ = 0;
    bool anyOut_ = false;  // a byte was handed out this pass
    char lastOut_ = '\0';
};

}  // namespace quillet::app
