#include "commenting/kind_menu.h"

#include <cstring>

#include "commenting/block_walk.h"
#include "host/menu_records.h"
#include "host/open_from.h"
#include "plugin/entry_points.h"
#include "plugin/host_state.h"
#include "settings/comment_kinds.h"

namespace {

const char kMenuTitle[] = "Quillet";
const char kLabelSeparator[] = " ... ";

char *Append(char *to, const char *text) {
    const size_t length = std::strlen(text);
    std::memcpy(to, text, length + 1);
    return to + length;
}

}  // namespace

void BuildKindMenuLabel(int32_t kindNumber, char *text) {
    CommentKind kind;
    if (!LoadCommentKind(kindNumber, &kind)) return;
    // Two markers of at most 24 bytes and the separator: at most 53
    // bytes, well inside an item's text.
    Append(Append(Append(text, kind.BeginMarker), kLabelSeparator), kind.EndMarker);
}

void ShowKindMenu() {
    FarMenuItemEx items[kCommentKindCount];
    std::memset(items, 0, sizeof items);
    for (int32_t kindNumber = 0; kindNumber < kCommentKindCount; ++kindNumber)
        BuildKindMenuLabel(kindNumber, items[kindNumber].Text);

    const int chosen = HostServices.Menu(HostServices.ModuleNumber, -1, -1, 0,
                                         FMENU_WRAPMODE | FMENU_USEEXT, kMenuTitle, nullptr,
                                         nullptr, nullptr, nullptr, items, kCommentKindCount);

    // The chosen kind is read afresh; a negative result (menu left) or one
    // past the last item is no kind.
    CommentKind kind;
    if (LoadCommentKind(chosen, &kind)) CommentSelectedBlock(&kind);
}

void *HOSTAPI OpenPlugin(int OpenFrom, int /*Item*/) {
    if (OpenFrom == OPEN_EDITOR && PluginIsBound()) ShowKindMenu();
    return InvalidHandleValue();
}
