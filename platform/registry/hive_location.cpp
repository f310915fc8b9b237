/*
 * Reads the environment afresh on each call and builds the path from the first variable that names
 * a place. If that path does not fit, the call fails and later variables are not tried.
 */
#include "platform/registry/hive_location.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char *Variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool Join(char *path, size_t capacity, const char *folder, const char *rest) {
    const int length = std::snprintf(path, capacity, "%s%s", folder, rest);
    // snprintf returns the length the whole text needs, so a result equal to capacity was already
    // cut: 4096 bytes hold 4095 characters.
    return length > 0 && static_cast<size_t>(length) < capacity;
}

// The XDG rule: a relative XDG_CONFIG_HOME is ignored.
const char *ConfigHome() {
    const char *config = Variable("XDG_CONFIG_HOME");
    return config != nullptr && config[0] == '/' ? config : nullptr;
}

}  // namespace

bool HiveLocate(char *path, size_t capacity) {
    if (const char *own = Variable("QUILLET_REGISTRY")) return Join(path, capacity, own, "");
    if (const char *config = ConfigHome())
        return Join(path, capacity, config, "/quillet/registry.reg");
    if (const char *home = Variable("HOME"))
        return Join(path, capacity, home, "/.config/quillet/registry.reg");
    return false;
}
