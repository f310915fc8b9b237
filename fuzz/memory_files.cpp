/*
 * Keeps a small file system in two vectors, one of tree nodes and one of open descriptors, and
 * offers it through a table of functions shaped like system calls. A call turns its descriptor and
 * path into a node index by walking folder maps, then reads or changes that node, reporting
 * failure through errno as the system does. Nodes refer to each other by index, with the root at
 * index 0, so the reset function must run before the first use of the tree. The setup and
 * inspection functions at the end go through the same walking code, so their paths resolve as
 * those of the calls do. All of this is plain global state without locking.
 */
#include "fuzz/memory_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::fuzz {
namespace {

enum class Kind { File, Folder, Link };

// A node's index in `nodes` is its identity: folder entries, descriptors and inode numbers all
// build on it. Nodes are not removed one by one, so an index stays valid until the tree is reset,
// and an unlinked or replaced file can still be read through a descriptor opened earlier.
struct Node {
    Kind kind = Kind::File;
    mode_t mode = 0600;
    uid_t owner = 0;
    gid_t group = 0;
    // The root is its own parent, which keeps ".." at the root from leaving the tree.
    int parent = 0;                      // a folder's folder
    std::string bytes;                   // a file's contents, a link's target
    // std::less<> lets find() take a string_view, so Walk can look up a part of a path without
    // building a string for it.
    std::map<std::string, int, std::less<>> entries;  // a folder's names
    long changed = 0;                    // the time of the last change, as a count
};

// One open descriptor. Two opens of the same file have separate offsets but share the node's
// bytes; a node of -1 marks a closed slot.
struct Open {
    int node = -1;
    off_t offset = 0;
};

// A descriptor is this base plus its slot in `opened`: slot 2 is 16777216 + 2 = 16777218.
constexpr int kFirstDescriptor = 1 << 24;
constexpr int kMostLinks = 40;

std::vector<Node> nodes;
std::vector<Open> opened;
// A reset does not set this back, so a node made after it never carries a change count seen
// before, even though node indexes start again at 0.
long ticks = 0;

void Touch(Node &node) { node.changed = ++ticks; }

// Returns the new node's index. The push_back may move the whole vector, so a reference into
// `nodes` taken before this call must not be used after it; callers index `nodes` again instead.
int NewNode(Kind kind, mode_t mode, int parent) {
    Node node;
    node.kind = kind;
    // Only the permission, set-id and sticky bits are stored; the file type is added from `kind`
    // in Describe.
    node.mode = mode & 07777;
    node.owner = geteuid();
    node.group = getegid();
    node.parent = parent;
    node.changed = ++ticks;
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size() - 1);
}

// Sets errno and gives the failing result in one statement: Fail for calls that return a number,
// Refuse for those that return a bool.
int Fail(int error) {
    errno = error;
    return -1;
}
bool Refuse(int error) {
    errno = error;
    return false;
}

Open *Opened(int fd) {
    // For an fd below the base the subtraction wraps to a huge value; the test of fd itself comes
    // first below, so that index is not used.
    const size_t index = static_cast<size_t>(fd) - kFirstDescriptor;
    if (fd < kFirstDescriptor || index >= opened.size() || opened[index].node < 0) return nullptr;
    return &opened[index];
}

int FolderOfDescriptor(int fd) {
    // The tree has no working directory: relative paths given with AT_FDCWD start at the root.
    if (fd == AT_FDCWD) return 0;
    const Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    if (nodes[static_cast<size_t>(open->node)].kind != Kind::Folder) return Fail(ENOTDIR);
    return open->node;
}

// Where `path` leads from folder `from`: the folder that holds its last
// name and that name (empty for "/"). False with errno set when a folder on
// the way is missing or is not one.
bool Walk(int from, const std::string &path, int hops, int *folder, std::string *last);

// Follows `node` while it is a link; -1 with errno set when that fails.
int Follow(int node, int folder, int hops) {
    // A relative target is resolved from the folder holding the link, so `folder` moves along with
    // `node` at each step. Walk does not follow the last name of a target, which is why a chain of
    // links is unrolled here; a link to itself goes round until the hop limit gives ELOOP.
    while (node >= 0 && nodes[static_cast<size_t>(node)].kind == Kind::Link) {
        if (++hops > kMostLinks) return Fail(ELOOP);
        int holder = 0;
        std::string name;
        if (!Walk(folder, nodes[static_cast<size_t>(node)].bytes, hops, &holder, &name)) return -1;
        // The target ended at a folder without a last name, as "/" or ".." do, so that folder is
        // the result and there is no entry to look up.
        if (name.empty()) return holder;
        const auto &entries = nodes[static_cast<size_t>(holder)].entries;
        const auto found = entries.find(name);
        if (found == entries.end()) return Fail(ENOENT);
        node = found->second;
        folder = holder;
    }
    return node;
}

// Goes through the path one name at a time, following links in all but the last name, which need
// not exist. For "/a/b/../c", `at` goes from the root to a, to b, back to a, and the result is
// folder a with the name "c".
bool Walk(int from, const std::string &path, int hops, int *folder, std::string *last) {
    if (path.empty()) return Refuse(ENOENT);
    int at = path[0] == '/' ? 0 : from;
    size_t start = 0;
    for (;;) {
        while (start < path.size() && path[start] == '/') ++start;
        // find() gives npos when no "/" is left; min turns that into the end of the path.
        const size_t end = std::min(path.find('/', start), path.size());
        std::string_view name = std::string_view(path).substr(start, end - start);
        size_t next = end;
        while (next < path.size() && path[next] == '/') ++next;
        // Slashes after the name were skipped already, so "/a/" ends here with the name "a", just
        // as "/a" does.
        if (next == path.size()) {
            // The last name; a trailing "/" asks for a folder, which the
            // callers here never do.
            if (name == ".") name = {};
            if (name == "..") {
                // The folder reached is itself the answer, so the name is left empty; callers take
                // an empty name to mean the folder.
                at = nodes[static_cast<size_t>(at)].parent;
                name = {};
            }
            *folder = at;
            *last = name;
            return true;
        }
        if (name == "..") {
            at = nodes[static_cast<size_t>(at)].parent;
        } else if (name != "." && !name.empty()) {
            const auto &entries = nodes[static_cast<size_t>(at)].entries;
            const auto found = entries.find(name);
            if (found == entries.end()) return Refuse(ENOENT);
            // The hop count is handed on, so links met inside the target of another link count
            // towards the same limit.
            const int node = Follow(found->second, at, hops);
            if (node < 0) return false;
            if (nodes[static_cast<size_t>(node)].kind != Kind::Folder) return Refuse(ENOTDIR);
            at = node;
        }
        start = next;
    }
}

// The entry `path` names from `from`, the last link followed or not; -1
// with errno set (ENOENT when only the last name is missing, with *folder
// and *last telling where it would go).
int Lookup(int from, const std::string &path, bool follow, int *folder, std::string *last) {
    if (!Walk(from, path, 0, folder, last)) return -1;
    if (last->empty()) return *folder;
    const auto &entries = nodes[static_cast<size_t>(*folder)].entries;
    const auto found = entries.find(*last);
    if (found == entries.end()) return Fail(ENOENT);
    // Even when the link is followed, *folder and *last still tell where the link itself stands,
    // not its target.
    return follow ? Follow(found->second, *folder, 0) : found->second;
}

// Lookup from the folder descriptor `at` stands for (AT_FDCWD: "/").
int LookupAt(int at, const char *path, bool follow, int *folder, std::string *last) {
    const int from = FolderOfDescriptor(at);
    return from < 0 ? -1 : Lookup(from, path, follow, folder, last);
}
int LookupAt(int at, const char *path, bool follow) {
    int folder = 0;
    std::string last;
    return LookupAt(at, path, follow, &folder, &last);
}

int Describe(int node, struct stat *status) {
    const Node &n = nodes[static_cast<size_t>(node)];
    std::memset(status, 0, sizeof *status);
    const mode_t type = n.kind == Kind::File ? S_IFREG : n.kind == Kind::Folder ? S_IFDIR : S_IFLNK;
    status->st_mode = type | n.mode;
    status->st_uid = n.owner;
    status->st_gid = n.group;
    status->st_nlink = 1;
    status->st_dev = 1;
    // One is added so that the root, at index 0, does not get inode number 0.
    status->st_ino = static_cast<ino_t>(node + 1);
    status->st_size = static_cast<off_t>(n.kind == Kind::Folder ? 0 : n.bytes.size());
    // Both times carry the change counter rather than a clock, so a change of mode or owner moves
    // the modification time too.
    status->st_mtim.tv_sec = n.changed;
    status->st_ctim.tv_sec = n.changed;
    return 0;
}

int NewDescriptor(int node) {
    // A new descriptor takes the slot after the last one; closed slots in the middle are not
    // filled, unlike the system's choice of the lowest free number.
    opened.push_back({node, 0});
    return kFirstDescriptor + static_cast<int>(opened.size() - 1);
}

int OpenAt(int at, const char *path, int flags, mode_t mode) {
    const int from = FolderOfDescriptor(at);
    if (from < 0) return -1;
    int folder = 0;
    std::string last;
    if (!Walk(from, path, 0, &folder, &last)) return -1;
    int node = 0;
    if (last.empty()) {
        node = folder;
    } else {
        auto &entries = nodes[static_cast<size_t>(folder)].entries;
        const auto found = entries.find(last);
        if (found == entries.end()) {
            if ((flags & O_CREAT) == 0) return Fail(ENOENT);
            // Group and other write bits are dropped, as under a umask of 022: a mode of 0666
            // gives a file of 0644.
            node = NewNode(Kind::File, mode & ~mode_t{022}, folder);
            // The folder is indexed afresh because NewNode may have moved the nodes, leaving
            // `entries` dangling.
            nodes[static_cast<size_t>(folder)].entries[last] = node;
            Touch(nodes[static_cast<size_t>(folder)]);
            return NewDescriptor(node);
        }
        // Tested before any link is followed, so under O_EXCL a link at that name counts as
        // existing, whatever it points to.
        if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return Fail(EEXIST);
        node = found->second;
        if (nodes[static_cast<size_t>(node)].kind == Kind::Link) {
            if ((flags & O_NOFOLLOW) != 0) return Fail(ELOOP);
            // A link to nothing fails (the system would make its target
            // under O_CREAT, which the library never asks for).
            node = Follow(node, folder, 0);
            if (node < 0) return -1;
        }
    }
    Node &n = nodes[static_cast<size_t>(node)];
    // From here `node` is no link: it is the entry itself or what the link led to, so the kind
    // tests apply to the final target.
    if ((flags & O_DIRECTORY) != 0 && n.kind != Kind::Folder) return Fail(ENOTDIR);
    if (n.kind == Kind::Folder && (flags & O_ACCMODE) != O_RDONLY) return Fail(EISDIR);
    if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY) {
        n.bytes.clear();
        Touch(n);
    }
    return NewDescriptor(node);
}

int Status(int fd, struct stat *status) {
    const Open *open = Opened(fd);
    return open == nullptr ? Fail(EBADF) : Describe(open->node, status);
}

int StatusAt(int at, const char *path, struct stat *status, int flags) {
    const int node = LookupAt(at, path, (flags & AT_SYMLINK_NOFOLLOW) == 0);
    return node < 0 ? -1 : Describe(node, status);
}

ssize_t ReadLinkAt(int at, const char *path, char *buffer, size_t capacity) {
    const int node = LookupAt(at, path, false);
    if (node < 0) return -1;
    const Node &n = nodes[static_cast<size_t>(node)];
    if (n.kind != Kind::Link) return Fail(EINVAL);
    // The target is cut to the buffer and gets no terminating NUL, as with readlink; the caller
    // must use the returned length.
    const size_t length = std::min(capacity, n.bytes.size());
    std::memcpy(buffer, n.bytes.data(), length);
    return static_cast<ssize_t>(length);
}

int MakeFolderAt(int at, const char *path, mode_t mode) {
    const int from = FolderOfDescriptor(at);
    if (from < 0) return -1;
    int folder = 0;
    std::string last;
    if (!Walk(from, path, 0, &folder, &last)) return -1;
    auto &entries = nodes[static_cast<size_t>(folder)].entries;
    if (last.empty() || entries.count(last) != 0) return Fail(EEXIST);
    const int node = NewNode(Kind::Folder, mode & ~mode_t{022}, folder);
    // Indexed again since NewNode may have moved the nodes.
    nodes[static_cast<size_t>(folder)].entries[last] = node;
    Touch(nodes[static_cast<size_t>(folder)]);
    return 0;
}

// Leaves the descriptor's own offset alone, as pread does. With 10 bytes in the file, asking for
// 16 at offset 8 returns 2, and asking at offset 10 returns 0 for the end.
ssize_t ReadAt(int fd, void *buffer, size_t count, off_t offset) {
    const Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    const Node &n = nodes[static_cast<size_t>(open->node)];
    if (n.kind == Kind::Folder) return Fail(EISDIR);
    const size_t from = static_cast<size_t>(offset);
    if (from >= n.bytes.size()) return 0;
    const size_t length = std::min(count, n.bytes.size() - from);
    std::memcpy(buffer, n.bytes.data() + from, length);
    return static_cast<ssize_t>(length);
}

ssize_t Write(int fd, const void *bytes, size_t count) {
    Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    Node &n = nodes[static_cast<size_t>(open->node)];
    if (n.kind == Kind::Folder) return Fail(EISDIR);
    const size_t at = static_cast<size_t>(open->offset);
    // Grows the file only when the write passes its end, so bytes beyond a write in the middle
    // survive. If another open truncated the file, the gap fills with zeros: at offset 5 in an
    // empty file, 3 bytes make a size of 8 with five zeros in front.
    if (n.bytes.size() < at + count) n.bytes.resize(at + count);
    std::memcpy(n.bytes.data() + at, bytes, count);
    open->offset += static_cast<off_t>(count);
    Touch(n);
    return static_cast<ssize_t>(count);
}

int Sync(int fd) { return Opened(fd) == nullptr ? Fail(EBADF) : 0; }

// Plain renames only: the library asks for no flags.
int RenameAt(int fromAt, const char *from, int toAt, const char *to, unsigned flags) {
    if (flags != 0) return Fail(EINVAL);
    const int fromStart = FolderOfDescriptor(fromAt);
    const int toStart = FolderOfDescriptor(toAt);
    if (fromStart < 0 || toStart < 0) return -1;
    int fromFolder = 0;
    std::string fromName;
    // The last link is not followed, so renaming a link moves the link and not its target.
    const int node = Lookup(fromStart, from, false, &fromFolder, &fromName);
    if (node < 0) return -1;
    int toFolder = 0;
    std::string toName;
    if (!Walk(toStart, to, 0, &toFolder, &toName)) return -1;
    if (fromName.empty() || toName.empty()) return Fail(EBUSY);
    auto &target = nodes[static_cast<size_t>(toFolder)].entries;
    const auto replaced = target.find(toName);
    // Both paths name the same entry. Returning here leaves the tree and its change counts as they
    // were; going on would only remove the name and put it back.
    if (replaced != target.end() && replaced->second == node) return 0;
    if (replaced != target.end()) {
        const Kind kind = nodes[static_cast<size_t>(replaced->second)].kind;
        const Kind moved = nodes[static_cast<size_t>(node)].kind;
        // As in the system's rename, a folder may replace only an empty folder, and anything else
        // only something that is not a folder. These tests come before the first change, so a
        // refused rename leaves both folders untouched.
        if (kind == Kind::Folder && moved != Kind::Folder) return Fail(EISDIR);
        if (kind != Kind::Folder && moved == Kind::Folder) return Fail(ENOTDIR);
        if (kind == Kind::Folder && !nodes[static_cast<size_t>(replaced->second)].entries.empty())
            return Fail(ENOTEMPTY);
    }
    nodes[static_cast<size_t>(fromFolder)].entries.erase(fromName);
    // If the name was taken, its entry now points to the moved node; the replaced node loses its
    // name but stays in `nodes` for descriptors still open on it.
    nodes[static_cast<size_t>(toFolder)].entries[toName] = node;
    // Keeps ".." from a moved folder leading to its new place.
    nodes[static_cast<size_t>(node)].parent = toFolder;
    Touch(nodes[static_cast<size_t>(fromFolder)]);
    Touch(nodes[static_cast<size_t>(toFolder)]);
    return 0;
}

int UnlinkAt(int at, const char *path, int flags) {
    int folder = 0;
    std::string last;
    const int node = LookupAt(at, path, false, &folder, &last);
    if (node < 0) return -1;
    if (last.empty()) return Fail(EBUSY);
    const Node &n = nodes[static_cast<size_t>(node)];
    const bool isFolder = n.kind == Kind::Folder;
    // The flag must match the kind: a folder without AT_REMOVEDIR gives EISDIR, and a file or link
    // with it gives ENOTDIR.
    if (isFolder != ((flags & AT_REMOVEDIR) != 0)) return Fail(isFolder ? EISDIR : ENOTDIR);
    if (isFolder && !n.entries.empty()) return Fail(ENOTEMPTY);
    // Only the name goes; the node and its bytes remain until the reset.
    nodes[static_cast<size_t>(folder)].entries.erase(last);
    Touch(nodes[static_cast<size_t>(folder)]);
    return 0;
}

int ChangeOwner(int fd, uid_t owner, gid_t group) {
    const Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    Node &n = nodes[static_cast<size_t>(open->node)];
    // An id of -1 means leave this one as it is, as with fchown.
    if (owner != static_cast<uid_t>(-1)) n.owner = owner;
    if (group != static_cast<gid_t>(-1)) n.group = group;
    Touch(n);
    return 0;
}

int ChangeMode(int fd, mode_t mode) {
    const Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    Node &n = nodes[static_cast<size_t>(open->node)];
    n.mode = mode & 07777;
    Touch(n);
    return 0;
}

// The tree's files have no inode flags.
int NoInodeFlags(int fd, unsigned long, void *) { return Opened(fd) == nullptr ? Fail(EBADF) : Fail(ENOTTY); }

int Lock(int fd, int) { return Opened(fd) == nullptr ? Fail(EBADF) : 0; }

// An anonymous file: in no folder.
int MemoryFile(const char *, unsigned) { return NewDescriptor(NewNode(Kind::File, 0600, 0)); }

int Close(int fd) {
    Open *open = Opened(fd);
    if (open == nullptr) return Fail(EBADF);
    // The slot is marked closed first, then closed slots are dropped from the end. With slots 0, 1
    // and 2 open, closing 1 only marks it; closing 2 then removes both, and the next open gets
    // slot 1 again.
    open->node = -1;
    while (!opened.empty() && opened.back().node < 0) opened.pop_back();
    return 0;
}

// The system's table with the calls the registry library makes on files
// replaced; those it makes on no file of the tree (getrandom) stay real.
posix::SystemCalls MemoryTable() {
    posix::SystemCalls calls = posix::RealSystemCalls();
    calls.openat = OpenAt;
    calls.memfd_create = MemoryFile;
    calls.close = Close;
    calls.fstat = Status;
    calls.fstatat = StatusAt;
    calls.readlinkat = ReadLinkAt;
    calls.mkdirat = MakeFolderAt;
    calls.pread = ReadAt;
    calls.write = Write;
    calls.fsync = Sync;
    calls.ioctl = NoInodeFlags;
    calls.flock = Lock;
    calls.fchown = ChangeOwner;
    calls.fchmod = ChangeMode;
    calls.renameat2 = RenameAt;
    calls.unlinkat = UnlinkAt;
    return calls;
}

}  // namespace

const posix::SystemCalls &MemoryFiles() {
    static const posix::SystemCalls memory = MemoryTable();
    return memory;
}

// The root must be the first node made after the clear, since index 0 stands for "/" throughout.
// Clearing a vector keeps its capacity, so the next tree reuses that storage.
void ResetMemoryFiles() {
    nodes.clear();
    opened.clear();
    NewNode(Kind::Folder, 0755, 0);
}

bool MemoryMakeFolder(const std::string &path, mode_t mode) {
    if (MakeFolderAt(AT_FDCWD, path.c_str(), 0) != 0) return false;
    // MakeFolderAt would strip the write bits for group and others, so the exact mode is set
    // afterwards. The new folder is the last node because a successful MakeFolderAt adds just that
    // one.
    nodes.back().mode = mode & 07777;
    return true;
}

// The target is stored as given and not looked up, so links to nothing and loops of links can be
// set up.
bool MemoryMakeLink(const std::string &target, const std::string &path) {
    int folder = 0;
    std::string last;
    if (!Walk(0, path, 0, &folder, &last)) return false;
    auto &entries = nodes[static_cast<size_t>(folder)].entries;
    if (last.empty() || entries.count(last) != 0) return Refuse(EEXIST);
    const int node = NewNode(Kind::Link, 0777, folder);
    nodes[static_cast<size_t>(node)].bytes = target;
    nodes[static_cast<size_t>(folder)].entries[last] = node;
    return true;
}

// An existing file keeps its mode and node index and only its contents are replaced; a new one
// gets mode 0600. A link at `path` is followed, and a folder there makes the open fail.
bool MemoryWriteFile(const std::string &path, const std::string &bytes) {
    const int fd = OpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    Write(fd, bytes.data(), bytes.size());
    Close(fd);
    return true;
}

// Truncating and writing each raise the node's change count, so rewriting a file with equal bytes
// still gives a different version.
MemoryVersion MemoryVersionOf(const std::string &path) {
    const int node = LookupAt(AT_FDCWD, path.c_str(), true);
    if (node < 0) return {};
    return {node, nodes[static_cast<size_t>(node)].changed};
}

bool MemoryReadFile(const std::string &path, std::string *bytes) {
    const int node = LookupAt(AT_FDCWD, path.c_str(), true);
    if (node < 0) return false;
    // Links have been followed by now, so anything that is not a file here is a folder.
    if (nodes[static_cast<size_t>(node)].kind != Kind::File) return Refuse(EISDIR);
    *bytes = nodes[static_cast<size_t>(node)].bytes;
    return true;
}

}  // namespace quillet::fuzz
