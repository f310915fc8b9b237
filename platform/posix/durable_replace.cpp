/*
 * Carries a new file from creation to its final name: CreateNamed or CreateFresh opens it, the
 * caller writes through fd(), then Sync, Rename and SyncFolder follow in that order. The state
 * they share is name_: while it is non-empty, the destructor unlinks that name.
 */
#include "platform/posix/durable_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/system_calls.h"

namespace quillet::posix {
namespace {

// O_EXCL makes an existing name, even a dangling link, fail with EEXIST, which CreateFresh takes
// as its cue to try another.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
constexpr size_t kLongestSuffix = 64;

}  // namespace

bool FreshName(const std::string &prefix, const FreshNames &names, std::string *name) {
    unsigned char bytes[kLongestSuffix] = {};
    const size_t length = names.suffixLength < kLongestSuffix ? names.suffixLength : kLongestSuffix;
    if (Calls().getrandom(bytes, length, 0) != static_cast<ssize_t>(length)) {
        if (!names.countWithoutEntropy) return false;
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + counter++;
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, &seed, sizeof seed < length ? sizeof seed : length);
    }
    const size_t alphabet = std::strlen(names.letters);
    *name = prefix;
    // With 36 letters, byte 40 picks index 40 % 36 = 4.
    for (size_t i = 0; i < length; ++i) *name += names.letters[bytes[i] % alphabet];
    return true;
}

bool IsFreshSuffix(const char *suffix, const FreshNames &names) {
    return std::strlen(suffix) == names.suffixLength &&
           std::strspn(suffix, names.letters) == names.suffixLength;
}

DurableReplace::~DurableReplace() {
    if (named()) Calls().unlinkat(folder_, name_.c_str(), 0);
}

bool DurableReplace::CreateNamed(const std::string &name, mode_t mode) {
    fd_.Reset(Calls().openat(folder_, name.c_str(), kCreateFlags, mode));
    if (!fd_.valid()) return false;
    name_ = name;
    return true;
}

bool DurableReplace::CreateFresh(const std::string &prefix, const FreshNames &names, mode_t mode) {
    std::string name;
    for (int attempt = 0; attempt < names.attempts; ++attempt) {
        if (!FreshName(prefix, names, &name)) return false;
        if (CreateNamed(name, mode)) return true;
        // Another name helps only when this one was taken; other errors end the loop with errno as
        // openat left it.
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

int DurableReplace::Sync() const { return Calls().fsync(fd_.get()); }

int DurableReplace::Rename(const std::string &target, unsigned flags) {
    if (Calls().renameat2(folder_, name_.c_str(), folder_, target.c_str(), flags) != 0) return -1;
    // After an exchange the temporary name holds the old target, so it stays recorded and the
    // destructor removes it unless Forget is called first. A failed rename keeps the name too.
    if ((flags & RENAME_EXCHANGE) == 0) Forget();
    return 0;
}

int DurableReplace::SyncFolder() const { return Calls().fsync(folder_); }

}  // namespace quillet::posix
